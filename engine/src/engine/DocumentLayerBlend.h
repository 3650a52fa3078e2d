// Lays a board picture over the picture of a document page: the step that two-part snapshots and
// page-by-page PDF saves share.
#pragma once

#include <string>

// Blends the board picture over the document page (the page scaled to the board's size; with
// stretch false and other aspect ratios, the board first cut about its centre to the page's) and
// writes the result whole to outPath. On success the document page's file is deleted; on failure
// it is kept. Returns the blend's result: 0, -2 when a picture cannot be read or the result cannot
// be written (a picture that could be read alone is then written to outPath as it is), -3 when
// memory runs out.
int blendBoardOverDocument(const std::string& documentPath, const std::string& boardPath, const std::string& outPath,
                           bool stretch);
