#pragma once
// The page a PDF page picture is taken of, read from the picture's file name: a name containing
// "whiteboard_<document>_<page>." names that page; "whiteboard_snapshot_<n>." and names without the
// pattern name page 0 (the current page).
#include <cstdint>
#include <string>

struct PdfPageName {
  bool valid = true;   // false when the page number does not fit a 32-bit signed integer
  uint32_t page = 0;
};

PdfPageName pdfPageFromPath(const std::string& path);
