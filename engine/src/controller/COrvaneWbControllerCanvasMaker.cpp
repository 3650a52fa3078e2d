// The concrete page canvases.
#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/COrvaneWbCanvasPdfImpl.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "factory/IOvShapeFactory.h"

// Picks the canvas class by the pdf flag. Both kinds get the page and file ids, the controller's
// shape factory as a raw pointer and the address of its stamp manager.
std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::makeCanvas(const std::string& pageId,
                                                                     const std::string& fileId, bool pdf) {
    if (pdf) return std::make_shared<COrvaneWbCanvasPdfImpl>(pageId, fileId, shapeFactory.get(), &stampManager);
    return std::make_shared<COrvaneWbCanvasImpl>(pageId, fileId, shapeFactory.get(), &stampManager);
}
