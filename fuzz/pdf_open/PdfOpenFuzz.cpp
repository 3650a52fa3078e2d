// Feeds arbitrary bytes through the host viewer's open path: the bytes become the cached file the
// viewer opens with Poppler; a file that opens has every page size checked and its first page
// rendered small, as a snapshot would.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pdfviewer/pdf_document_file.h"

namespace {

// Created on first use and removed at exit; held by a pointer so it outlives the exit handler.
const std::string& inputPath() {
  static const std::string* path = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zv_pdf_open_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* file = new std::string(tmpl + "/input.pdf");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::path(inputPath()).parent_path(), ec);
    });
    return file;
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  std::string error;
  auto document = zv::platform::PdfDocumentFile::open(inputPath(), error);
  if (!document) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  const auto& sizes = document->pageSizes();
  if (sizes.empty() || sizes.size() > zv::platform::PdfDocumentFile::kMaxPages) std::abort();
  for (const auto& page : sizes) {
    if (!(page.width > 0) || !(page.height > 0)) std::abort();
  }
  zv::platform::RgbPicture picture;
  document->render(0, {0, 0, sizes[0].width, sizes[0].height}, 32, 32, picture);
  return 0;
}
