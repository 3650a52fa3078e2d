// Plays an arbitrary byte string (as TouchSequencePlayer reads it) through a render's touch path to
// the real input controller and controller: strokes, shapes, erasing, selections, moves, clips and
// zooms are made as a user's touches make them. Afterwards every shape on the page and the view's
// scale and offset must hold finite values (a scale also positive); anything else is a fault. The
// input controller's work loop is bound to the calling thread, so every call runs at once on it.
// Its users put fuzz/ on their include path (FuzzReader.h); no test framework.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "controller/tests/DocumentSetUpController.h"
#include "evloop/EventLoop.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "ohos/tests/TouchSequencePlayer.h"

namespace touchplay {

// The shapes of the controller's current page.
inline std::vector<std::shared_ptr<IOvShapeObj>> pageShapes(COrvaneWbControllerImpl& controller) {
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    if (auto canvas = controller.getCurrentCanvas()) {
        canvas->getShapeObjList(orvane::UserID{"admin", "admin"}, kOrvaneClearShapes, shapes);
    }
    return shapes;
}

inline void checkBoard(COrvaneWbControllerImpl& controller, Faults& faults) {
    for (const std::shared_ptr<IOvShapeObj>& shape : pageShapes(controller)) {
        OvRectRgn rgn{};
        shape->getShapeRect(rgn);
        if (!finite(rgn)) faults.note("a shape's region");
        std::vector<float> points;
        shape->getPointData(points);
        for (float v : points) {
            if (!std::isfinite(v)) {
                faults.note("a shape's points");
                break;
            }
        }
    }
    const OrvaneVisionCtx view = controller.getVisionCtx();
    if (!finite(view.offset) || !finite(view.scale) || !(view.scale.x > 0) || !(view.scale.y > 0)) {
        faults.note("the view's scale or offset");
    }
}

// Plays the bytes on a fresh render over a fresh controller and input controller; returns the
// faults seen.
inline Faults playOnRealInput(const uint8_t* data, size_t size) {
    Faults faults;
    evloop::EventLoop loop;
    if (!loop.init()) {
        faults.note("the work loop");
        return faults;
    }
    OrvaneWbCtrlConfig config;
    config.id = "wb-touch";
    config.enableZoom = true;
    auto controller = std::make_shared<DocumentSetUpController>();
    if (controller->initialize(config, nullptr, nullptr) != 0) {
        faults.note("the controller");
        return faults;
    }
    controller->setJoinInfo("ch1", "node-a");
    controller->setUserInfo(orvane::UserID{"u1", "app"}, "me");
    controller->setWhiteboardViewSize({320, 240});
    auto input = std::make_shared<COrvaneWbExternalControllerImpl>();
    if (input->initialize(&loop, controller) != 0) {
        faults.note("the input controller");
        return faults;
    }
    playOnRender(controller, input, data, size, [&controller] { return pageShapes(*controller); });
    input->cleanup();
    checkBoard(*controller, faults);
    return faults;
}

}  // namespace touchplay
