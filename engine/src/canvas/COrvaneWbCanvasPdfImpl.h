#pragma once
// The canvas of a page whose background is a PDF page shown by the host's viewer underneath: the
// canvas always clears to transparent black, letterboxes the board to a fixed aspect (16:9 until
// the document's aspect is given), keeps the document and the scroll position for the controller,
// and takes a snapshot's region from the PDF page's rectangle.
#include <cstdint>
#include <memory>
#include <string>

#include "canvas/COrvaneWbCanvasImpl.h"

class COrvaneWbCanvasPdfImpl : public COrvaneWbCanvasImpl {
 public:
  COrvaneWbCanvasPdfImpl(std::string pageId, std::string fileId, IOvShapeFactory* factory, OvStampManager* stamps);
  ~COrvaneWbCanvasPdfImpl() override;

  int initialize(OrvaneWbMode mode, const OrvaneWbCanvasProp& prop, CanvasCb* cb) override;
  void setCanvasProp(const OrvaneWbCanvasProp& prop) override;
  int setBgColor(OvColor color) override;
  int setWhiteboardAspectSize(OvSize size) override;
  int setWhiteboardScrollPos(uint32_t page, float position, float extra) override;
  int setPdfFile(const std::shared_ptr<OrvanePdfFile>& file) override;
  void draw(void* frame, bool drawShapes) override;
  void drawOsr(void* frame, OrvaneSnapshotMode mode, const std::string& path) override;

  using COrvaneWbCanvasImpl::getSnapshotRgn;
  // With a document, the region of that page in view pixels (also kept as the last snapshot
  // region); without one, the last snapshot region.
  OvRectRgn getSnapshotRgn(uint32_t page);
  void getScrollPos(uint32_t& page, float& position);

 private:
  void makeTransparent();
  // The page's rectangle in view pixels; false without a document.
  bool pageRegion(uint32_t page, OvRectRgn& region);

  std::shared_ptr<OrvanePdfFile> pdfFile_;
  uint32_t scrollPage_ = 0;
  float scrollPos_ = 0;
};
