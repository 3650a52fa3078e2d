// Pictures the demo writes and reads back: presented frames as PNG, the snapshot JPEG decoded,
// and colour probes at points of a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top-down, width * 4 bytes each

  bool empty() const { return rgba.empty(); }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool writePng(const std::string& path, const Picture& picture);
// Empty when the file is missing or not a picture.
Picture readPicture(const std::string& path);

// A colour class a probe expects. The thresholds leave room for JPEG's error and for antialiased
// edges: a probe is taken on the line's centre.
enum class Ink { Red, Blue, NotInk };
bool looksLike(const uint8_t* rgba, Ink ink);

struct Probe {
  int x;
  int y;
  Ink ink;
  const char* what;
};
// The probes the picture fails, one line each ("" when all pass).
std::string failedProbes(const Picture& picture, const std::vector<Probe>& probes);
