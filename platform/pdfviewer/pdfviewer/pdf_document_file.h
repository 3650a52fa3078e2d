// One PDF file opened with Poppler's GLib interface, as the host application's viewer reads it:
// the page sizes, and any region of a page rendered with Cairo into RGB pixels or a JPEG file.
// A file that is not a PDF, is encrypted, is damaged, or has no pages, more pages than
// kMaxPages or a page of no usable size does not open.
//
// Not thread-safe: one document is used by one thread at a time (PdfHostViewer holds its lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv::platform {

struct PdfPageSize {
  double width = 0;   // points
  double height = 0;  // points
};

// A region of a page in points, from the page's top-left corner.
struct PdfPageRegion {
  double x = 0, y = 0, width = 0, height = 0;
};

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top-down, 3 bytes a pixel
};

class PdfDocumentFile {
 public:
  static constexpr size_t kMaxPages = 10000;
  // Largest side of a rendered picture, in pixels.
  static constexpr int kMaxPictureSide = 8192;

  // Null with a reason in error when the file does not open as a usable PDF.
  static std::unique_ptr<PdfDocumentFile> open(const std::string& path, std::string& error);
  ~PdfDocumentFile();
  PdfDocumentFile(const PdfDocumentFile&) = delete;
  PdfDocumentFile& operator=(const PdfDocumentFile&) = delete;

  const std::vector<PdfPageSize>& pageSizes() const { return pageSizes_; }
  // The region of the zero-based page scaled to width x height pixels over white; false for a
  // page or region outside the document, a size outside 1..kMaxPictureSide, or a failed render.
  bool render(uint32_t pageIndex, PdfPageRegion region, int width, int height, RgbPicture& out) const;

 private:
  struct Handle;
  PdfDocumentFile(std::unique_ptr<Handle> handle, std::vector<PdfPageSize> sizes);

  std::unique_ptr<Handle> handle_;
  std::vector<PdfPageSize> pageSizes_;
};

// Writes the picture as a baseline JPEG (quality 90) to a temporary name beside path and renames
// it into place, so a reader never sees half a file. False when it cannot be written.
bool writeJpeg(const std::string& path, const RgbPicture& picture);

}  // namespace zv::platform
