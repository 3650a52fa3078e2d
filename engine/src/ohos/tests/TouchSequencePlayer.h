// Plays an arbitrary byte string as touch input to a render: touch events with up to 11 claimed
// points of any id, type and position (NaN, infinities and huge values included), tool and role
// changes and selection reports, in any order. The render's input controller, controller and
// overlay are fakes that note any value that is not finite (or a scale that is not positive) as a
// fault. Used by the fuzz harness and by the seeded random driver of the tests; no test framework.
// Its users put fuzz/ on their include path (FuzzReader.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FuzzReader.h"
#include "input/tests/NullExternalController.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"
#include "shapes/COvShapeBase.h"
#include "undo/tests/NullWbController.h"

namespace touchplay {

// Where a fault was seen; empty while none was.
struct Faults {
    std::string first;
    int count = 0;
    void note(const char* where) {
        if (count++ == 0) first = where;
    }
};

inline bool finite(OvPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finite(const OvRectRgn& r) { return finite(OvPoint{r.left, r.top}) && finite(OvPoint{r.right, r.bottom}); }

// A shape whose region reads back as last set.
class BoxShape : public COvShapeBase {
public:
    BoxShape(OvRectRgn rgn, std::string id) : COvShapeBase({{"u", "a"}, std::move(id)}, "doc0-1", {"u", "a"}), rgn_(rgn) {}
    void getType(OvWbDrawType& type) override { type = kOvDrawRect; }
    void getShapeRect(OvRectRgn& rgn) override { rgn = rgn_; }
    void setShapeRect(const OvRectRgn& rgn) override { rgn_ = rgn; }

private:
    OvRectRgn rgn_;
};

class CheckingInput : public inputtest::NullExternalController {
public:
    CheckingInput(Faults& faults, std::vector<std::shared_ptr<IOvShapeObj>> shapes)
        : faults_(faults), shapes_(std::move(shapes)) {}
    std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType, OvPoint p) override {
        check(p, "onShapeDrawStart");
        return shapes_[0];
    }
    int onShapeDrawInProgress(OvPoint p, bool) override { return check(p, "onShapeDrawInProgress"); }
    int onShapeDrawEnd(OvPoint p) override { return check(p, "onShapeDrawEnd"); }
    int onLaserDraw(OvPoint p, bool) override { return check(p, "onLaserDraw"); }
    int onEraserPosDraw(OvPoint p, bool) override { return check(p, "onEraserPosDraw"); }
    std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint p) override {
        check(p, "onShapeSelect(point)");
        return shapes_[static_cast<size_t>(++turn_) % shapes_.size()];
    }
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvPoint a, OvPoint b) override {
        check(a, "onShapeSelect(segment)");
        check(b, "onShapeSelect(segment)");
        return shapes_;
    }
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvRectRgn r) override {
        if (!finite(r)) faults_.note("onShapeSelect(region)");
        return shapes_;
    }
    int onShapeMove(OvRectRgn r, std::shared_ptr<IOvShapeObj> shape, std::shared_ptr<std::vector<OvPoint>>) override {
        if (!finite(r)) faults_.note("onShapeMove");
        if (shape) shape->setShapeRect(r);
        return 0;
    }
    int onShapeClip(OvPoint p) override { return check(p, "onShapeClip(point)"); }
    int onShapeClip(OvPoint p, OvPoint q) override {
        check(q, "onShapeClip(segment)");
        return check(p, "onShapeClip(segment)");
    }
    int onCursorPos(OvPoint p, bool, OrvaneAlign) override { return check(p, "onCursorPos"); }

private:
    int check(OvPoint p, const char* where) {
        if (!finite(p)) faults_.note(where);
        return 0;
    }
    Faults& faults_;
    std::vector<std::shared_ptr<IOvShapeObj>> shapes_;
    int turn_ = 0;
};

class CheckingController : public undotest::NullWbController {
public:
    explicit CheckingController(Faults& faults) : faults_(faults) {}
    OrvaneRoleType getUserRole() override { return kOrvaneRoleUser; }
    int scaleWhiteboardView(float factor, OvPoint center) override {
        if (!std::isfinite(factor) || !(factor > 0) || !finite(center)) faults_.note("scaleWhiteboardView");
        return 0;
    }

private:
    Faults& faults_;
};

class QuietOverlay : public OrvaneWbLabelRenderDelegate {
public:
    ~QuietOverlay() override { stopLaserTimer(); }
    void onDrawUpdate() override {}
    void drawCanvas() override {}
};

// Reads the bytes: mostly small coordinates, sometimes any bit pattern.
class ByteSource : public FuzzReader {
public:
    using FuzzReader::FuzzReader;
    float coordinate() {
        const uint8_t kind = byte();
        if (kind < 220) return static_cast<float>(byte()) * 2.0f + static_cast<float>(kind % 8) * 0.125f;
        return floatBits();
    }
};

// Plays the bytes as events on a render: touches, tool and role changes and selection reports
// (of the shapes `selectable` gives at that moment).
inline void playEvents(COrvaneWbRenderOhos& render, ByteSource& in,
                       const std::function<std::vector<std::shared_ptr<IOvShapeObj>>()>& selectable) {
    while (!in.empty()) {
        const uint8_t op = in.byte() % 10;
        if (op < 7) {
            OH_NativeXComponent_TouchEvent event{};
            const uint32_t claimed = in.byte() % 12;
            for (uint32_t i = 0; i < claimed && i < OH_MAX_TOUCH_POINTS_NUMBER; ++i) {
                OH_NativeXComponent_TouchPoint& p = event.touchPoints[i];
                p.id = in.byte() % 4;
                const int32_t type = in.byte() % 6;  // 4 and 5 are no type the platform names
                std::memcpy(&p.type, &type, sizeof type);
                p.x = in.coordinate();
                p.y = in.coordinate();
            }
            event.numPoints = claimed;
            render.dispatchTouchEvent(event);
        } else if (op == 7) {
            render.onShapeDrawTypeChanged(static_cast<OvWbDrawType>(in.byte() % 25));
        } else if (op == 8) {
            render.onRoleTypeChanged(static_cast<OrvaneRoleType>(in.byte() % 3));
        } else if (in.byte() % 2 == 0) {
            render.onShapeSelected(selectable());
        } else {
            render.onAllShapeUnselected();
        }
    }
}

// Plays the bytes on a fresh render of 320 x 240 over the given controller and input controller,
// with a quiet overlay.
inline void playOnRender(std::shared_ptr<IOrvaneWbController> controller,
                         std::shared_ptr<IOrvaneWbExternalController> input, const uint8_t* data, size_t size,
                         const std::function<std::vector<std::shared_ptr<IOvShapeObj>>()>& selectable) {
    QuietOverlay overlay;
    COrvaneWbRenderOhos render;
    render.setController(std::move(controller));
    render.setExternalController(std::move(input));
    render.setRenderSize(320, 240);
    render.setLabelRender(&overlay);
    ByteSource in(data, size);
    playEvents(render, in, selectable);
    render.setLabelRender(nullptr);
    render.setExternalController(nullptr);
    render.setController(nullptr);
}

// Plays the bytes on a fresh render with the checking fakes; returns the faults seen.
inline Faults play(const uint8_t* data, size_t size) {
    Faults faults;
    std::vector<std::shared_ptr<IOvShapeObj>> shapes = {std::make_shared<BoxShape>(OvRectRgn{40, 40, 120, 100}, "a"),
                                                        std::make_shared<BoxShape>(OvRectRgn{100, 80, 200, 160}, "b")};
    playOnRender(std::make_shared<CheckingController>(faults), std::make_shared<CheckingInput>(faults, shapes), data,
                 size, [&shapes] { return shapes; });
    return faults;
}

// For a fuzz harness: a fault ends the run as a crash, naming where it was seen first.
inline void trapOnFaults(const Faults& faults) {
    if (faults.count > 0) {
        std::fprintf(stderr, "a value that is not finite reached %s\n", faults.first.c_str());
        __builtin_trap();
    }
}

}  // namespace touchplay
