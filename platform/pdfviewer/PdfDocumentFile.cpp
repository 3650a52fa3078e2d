/*
 * Opens a PDF through Poppler's GLib interface and reads every page size when it opens, so a
 * document that exists has already passed all its checks. Handle owns the PopplerDocument
 * reference and releases it when the file object, or a failed open, drops it. render draws any
 * point region of one page into a white Cairo RGB24 surface at the requested pixel size. It then
 * unpacks Cairo's 32-bit pixels into tightly packed RGB bytes.
 */
#include "pdfviewer/pdf_document_file.h"

#include <cairo.h>
#include <glib.h>
#include <poppler.h>

#include <cmath>
#include <utility>

namespace zv::platform {

namespace {

// Rejects NaN, infinities, zero and negative values on either side.
bool usableSize(double width, double height) {
  return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

// Turns a GError into text and frees it, and returns the fallback text when there is no error.
// Poppler's encrypted-document error gets an "encrypted: " prefix, which callers and tests look
// for.
std::string takeError(GError* error, const char* fallback) {
  if (error == nullptr) return fallback;
  std::string text = error->message != nullptr ? error->message : fallback;
  if (error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED) text = "encrypted: " + text;
  g_error_free(error);
  return text;
}

}  // namespace

struct PdfDocumentFile::Handle {
  explicit Handle(PopplerDocument* d) : document(d) {}
  ~Handle() { g_object_unref(document); }
  PopplerDocument* document;
};

PdfDocumentFile::PdfDocumentFile(std::unique_ptr<Handle> handle, std::vector<PdfPageSize> sizes)
    : handle_(std::move(handle)), pageSizes_(std::move(sizes)) {}

PdfDocumentFile::~PdfDocumentFile() = default;

std::unique_ptr<PdfDocumentFile> PdfDocumentFile::open(const std::string& path, std::string& error) {
  GError* gerror = nullptr;
  // Poppler opens documents by URI. GLib refuses a relative path here, and that failure is
  // reported as the open error.
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &gerror);
  if (uri == nullptr) {
    error = takeError(gerror, "not a file path");
    return nullptr;
  }
  PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &gerror);
  g_free(uri);
  if (document == nullptr) {
    error = takeError(gerror, "not a PDF");
    return nullptr;
  }
  // The document is wrapped before any checks, so every early return below releases it.
  auto handle = std::make_unique<Handle>(document);
  const int count = poppler_document_get_n_pages(document);
  // Both an empty document and one claiming more than kMaxPages are refused, for example "page
  // count 0 outside 1..10000".
  if (count <= 0 || static_cast<size_t>(count) > kMaxPages) {
    error = "page count " + std::to_string(count) + " outside 1.." + std::to_string(kMaxPages);
    return nullptr;
  }
  std::vector<PdfPageSize> sizes;
  sizes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Returns null when the page tree holds fewer pages than the count claims; the message numbers
    // pages from 1.
    PopplerPage* page = poppler_document_get_page(document, i);
    if (page == nullptr) {
      error = "page " + std::to_string(i + 1) + " does not read";
      return nullptr;
    }
    PdfPageSize size;
    poppler_page_get_size(page, &size.width, &size.height);
    // Only the size is kept, so the page reference is released at once.
    g_object_unref(page);
    if (!usableSize(size.width, size.height)) {
      error = "page " + std::to_string(i + 1) + " has no usable size";
      return nullptr;
    }
    sizes.push_back(size);
  }
  return std::unique_ptr<PdfDocumentFile>(new PdfDocumentFile(std::move(handle), std::move(sizes)));
}

bool PdfDocumentFile::render(uint32_t pageIndex, PdfPageRegion region, int width, int height, RgbPicture& out) const {
  // Every check runs before any Cairo or Poppler work; on a false return `out` is left untouched.
  if (pageIndex >= pageSizes_.size() || width < 1 || height < 1 || width > kMaxPictureSide ||
      height > kMaxPictureSide || !usableSize(region.width, region.height) || !std::isfinite(region.x) ||
      !std::isfinite(region.y)) {
    return false;
  }
  PopplerPage* page = poppler_document_get_page(handle_->document, static_cast<int>(pageIndex));
  if (page == nullptr) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // Painted white first, so parts of the page that draw nothing come out white.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Scaling then translating maps page point (px, py) to ((px - x) * width / region.width, (py -
  // y) * height / region.height). For region {0, 0, 400, 300} drawn at 200 x 150, point (50, 100)
  // lands on pixel (25, 50).
  cairo_scale(cr, width / region.width, height / region.height);
  cairo_translate(cr, -region.x, -region.y);
  poppler_page_render(page, cr);
  // Status is read before the context is destroyed, since it is the context that records a failed
  // render.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  g_object_unref(page);
  // The surface is flushed before its pixel memory is read directly.
  cairo_surface_flush(surface);
  if (drawn) {
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      // CAIRO_FORMAT_RGB24 keeps each pixel as a native-endian 32-bit 0x00RRGGBB.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      uint8_t* dst = &out.rgb[static_cast<size_t>(y) * width * 3];
      for (int x = 0; x < width; ++x) {
        // Shifts pick out red, green and blue from 0x00RRGGBB: 0x00DC1E1E gives 220, 30, 30.
        dst[x * 3] = static_cast<uint8_t>(row[x] >> 16);
        dst[x * 3 + 1] = static_cast<uint8_t>(row[x] >> 8);
        dst[x * 3 + 2] = static_cast<uint8_t>(row[x]);
      }
    }
  }
  cairo_surface_destroy(surface);
  return drawn;
}

}  // namespace zv::platform
