// Demo host. Usage: zorvi_demo <output directory>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "demo-out";
  std::filesystem::create_directories(out);
  std::printf("zorvi_demo: output directory %s\n", out.string().c_str());
  return 0;
}
