// Test documents made at test time with Cairo's PDF surface, so no PDF file is kept in the
// repository: pages of their own sizes, each with a filled box and a line of text in colours of
// the test's choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdfviewer/pdf_document_file.h"

namespace zv::platform {

struct TestColour {
  uint8_t r = 0, g = 0, b = 0;
};

struct TestPdfPage {
  double width = 595, height = 842;  // points
  PdfPageRegion box{100, 100, 200, 150};
  TestColour boxColour{220, 30, 30};
  std::string text = "page";
  TestColour textColour{20, 40, 200};
};

// A page of the given size with a box of the given colour, the text left as it is.
inline TestPdfPage testPage(double width, double height, PdfPageRegion box, TestColour boxColour) {
  TestPdfPage page;
  page.width = width;
  page.height = height;
  page.box = box;
  page.boxColour = boxColour;
  return page;
}

// False when Cairo cannot write the file.
bool writeTestPdf(const std::string& path, const std::vector<TestPdfPage>& pages);

}  // namespace zv::platform
