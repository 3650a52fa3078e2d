/*
 * Writes a test PDF with Cairo's PDF surface. The surface is created at the first page's size, and
 * each page is resized, drawn with its box and text, then emitted. Success needs both the drawing
 * context and the finished surface to report no error. An empty page list returns false before any
 * file is created.
 */
#include "pdfviewer/test_pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace zv::platform {

namespace {

void setColour(cairo_t* cr, TestColour c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void drawPage(cairo_t* cr, const TestPdfPage& page) {
  setColour(cr, page.boxColour);
  cairo_rectangle(cr, page.box.x, page.box.y, page.box.width, page.box.height);
  cairo_fill(cr);
  setColour(cr, page.textColour);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 28);
  cairo_move_to(cr, 24, 48);
  cairo_show_text(cr, page.text.c_str());
}

}  // namespace

bool writeTestPdf(const std::string& path, const std::vector<TestPdfPage>& pages) {
  if (pages.empty()) return false;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pages[0].width, pages[0].height);
  cairo_t* cr = cairo_create(surface);
  for (const TestPdfPage& page : pages) {
    // Each page is resized before anything is drawn on it, so pages of different sizes come out at
    // their own dimensions.
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    drawPage(cr, page);
    cairo_show_page(cr);
  }
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing writes the rest of the file, so write errors show in the surface status only after
  // this call.
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && written;
}

}  // namespace zv::platform
