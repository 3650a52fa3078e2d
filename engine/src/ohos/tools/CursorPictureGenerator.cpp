// Build-time generator of the overlay's pictures: the five cursor pictures (24 x 24) and the laser
// pointer (40 x 40), drawn here from simple geometry, encoded as 8-bit RGBA PNGs and written as a
// C++ source that embeds their bytes. Each PNG is also written beside it for people to look at.
//   zv_cursor_picture_generator <output directory>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
  const char* name;
  int size;
  std::vector<Rgba> pixels;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{24, 24, 24, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Distance from (px, py) to the segment (ax, ay)-(bx, by); t receives the position along it (0..1).
float segmentDistance(float px, float py, float ax, float ay, float bx, float by, float& t) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  const float cx = ax + dx * t - px, cy = ay + dy * t - py;
  return std::sqrt(cx * cx + cy * cy);
}

// Fills every pixel from its centre with `shade`, then rings every opaque area with a 1-pixel
// white border so the cursor stays visible on dark pages.
Picture draw(const char* name, int size, Rgba (*shade)(float, float)) {
  Picture p{name, size, std::vector<Rgba>(static_cast<size_t>(size) * size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) p.pixels[y * size + x] = shade(x + 0.5f, y + 0.5f);
  std::vector<Rgba> ringed = p.pixels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (p.pixels[y * size + x].a != 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size && p.pixels[ny * size + nx].a == 255)
            ringed[y * size + x] = kWhite;
        }
    }
  if (size == 24) p.pixels = ringed;
  return p;
}

// Draw: a pencil lying from the bottom-left corner (its tip, the hotspot) to the top right.
Rgba pencil(float x, float y) {
  float t = 0;
  const float d = segmentDistance(x, y, 1.5f, 22.5f, 20.0f, 4.0f, t);
  if (d > 3.5f) return kClear;
  if (t < 0.22f) return d <= 3.5f * (t / 0.22f) + 0.8f ? kInk : kClear;  // sharpened tip
  if (d > 2.5f) return kInk;
  if (t > 0.85f) return Rgba{236, 110, 130, 255};  // rubber end
  return Rgba{250, 200, 40, 255};
}

// Select: a four-way move cross centred on the hotspot (12, 12).
Rgba moveCross(float x, float y) {
  const float ax = std::fabs(x - 12), ay = std::fabs(y - 12);
  const bool arm = (ax <= 1.5f && ay <= 9) || (ay <= 1.5f && ax <= 9);
  const bool head = (ay <= 9 && ay >= 6 && ax <= 9 - ay + 1.5f) || (ax <= 9 && ax >= 6 && ay <= 9 - ax + 1.5f);
  return arm || head ? kInk : kClear;
}

// Erase: an eraser block along the diagonal, its working end at the bottom-left hotspot.
Rgba eraser(float x, float y) {
  float t = 0;
  const float d = segmentDistance(x, y, 4.0f, 20.0f, 19.0f, 5.0f, t);
  if (d > 4.5f) return kClear;
  if (d > 3.5f) return kInk;
  return t < 0.35f ? Rgba{120, 150, 230, 255} : Rgba{245, 245, 245, 255};
}

// Text: a serif "T" standing on the bottom-left hotspot's line.
Rgba letterT(float x, float y) {
  const bool bar = y >= 3 && y <= 7 && x >= 4 && x <= 20;
  const bool stem = x >= 10 && x <= 14 && y >= 3 && y <= 20;
  const bool foot = y >= 18 && y <= 20 && x >= 8 && x <= 16;
  return bar || stem || foot ? kInk : kClear;
}

// Polygon: a crosshair centred on the hotspot (12, 12) inside a small diamond.
Rgba crosshair(float x, float y) {
  const float ax = std::fabs(x - 12), ay = std::fabs(y - 12);
  const bool hair = (ax <= 0.8f && ay <= 10) || (ay <= 0.8f && ax <= 10);
  const float ring = ax + ay;
  return hair || (ring >= 6 && ring <= 7.5f) ? kInk : kClear;
}

// Laser: a red dot with a white core and a soft red glow, centred.
Rgba laserDot(float x, float y) {
  const float r = std::hypot(x - 20, y - 20);
  if (r <= 4) return Rgba{255, 235, 235, 255};
  if (r <= 10) return Rgba{255, 20, 20, 255};
  if (r <= 19) return Rgba{255, 40, 40, static_cast<uint8_t>(200 * (19 - r) / 9)};
  return kClear;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

bool encode(const Picture& p, std::vector<unsigned char>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(p.size);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, p.size, p.size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  for (int y = 0; y < p.size; ++y)
    rows[y] = reinterpret_cast<png_bytep>(const_cast<Rgba*>(p.pixels.data() + static_cast<size_t>(y) * p.size));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // Order: cursor types 1 (draw) to 5 (polygon), then the laser pointer.
  const Picture pictures[] = {
      draw("cursor_draw", 24, pencil),  draw("cursor_select", 24, moveCross),  draw("cursor_erase", 24, eraser),
      draw("cursor_text", 24, letterT), draw("cursor_polygon", 24, crosshair), draw("laser_pointer", 40, laserDot),
  };
  std::ofstream source(dir + "/OrvaneCursorPictureData.cpp");
  source << "// Generated by zv_cursor_picture_generator: PNG bytes of the overlay's pictures.\n"
            "#include \"ohos/OrvaneCursorPictureData.h\"\n\nnamespace {\n";
  int index = 0;
  for (const Picture& p : pictures) {
    std::vector<unsigned char> bytes;
    if (!encode(p, bytes)) {
      std::fprintf(stderr, "cannot encode %s\n", p.name);
      return 1;
    }
    std::ofstream(dir + "/" + p.name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    source << "const unsigned char kPicture" << index++ << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) source << (i % 20 == 0 ? "\n    " : "") << int(bytes[i]) << ",";
    source << "\n};\n";
  }
  source << "}  // namespace\n\nOrvaneEmbeddedPicture orvaneEmbeddedPicture(int index) {\n  switch (index) {\n";
  for (int i = 0; i < index; ++i)
    source << "    case " << i << ": return {kPicture" << i << ", sizeof(kPicture" << i << ")};\n";
  source << "    default: return {nullptr, 0};\n  }\n}\n";
  return source.good() ? 0 : 1;
}
