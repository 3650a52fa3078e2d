/*
 * Gives every method shown here a body that reads none of its arguments and keeps no state: int
 * and uint32_t results are 0, shape queries return null or an empty list, and the void methods
 * return at once.
 */
#pragma once
// An input controller that does nothing and answers 0: the base of test doubles that record or
// change only the few operations a test looks at.
#include "input/IOrvaneWbExternalController.h"

namespace inputtest {

class NullExternalController : public IOrvaneWbExternalController {
public:
    // No shape is ever made, so a subclass that keeps this method must cope with null.
    std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType, OvPoint) override { return nullptr; }
    int onShapeDrawInProgress(OvPoint, bool) override { return 0; }
    int onShapeDrawEnd(OvPoint) override { return 0; }
    int onShapeDrawCancel() override { return 0; }
    // Text is neither checked nor copied, so a null pointer with a nonzero length still returns 0.
    int onTextInput(OvTextFormat, const char*, size_t, OvPoint) override { return 0; }
    int onTextDraw(OvTextFormat, const char*, size_t, OvRect) override { return 0; }
    int onImageDraw(OvOrderType, std::string, std::string, uint32_t) override { return 0; }
    int onMediaDraw(std::string, std::string, OvWbDrawType) override { return 0; }
    int onMediaUpdate(std::shared_ptr<IOvShapeObj>, OvMediaPlay) override { return 0; }
    int onLaserDraw(OvPoint, bool) override { return 0; }
    int onEraserPosDraw(OvPoint, bool) override { return 0; }
    std::shared_ptr<IOvShapeObj> onInShapeRgn(OvPoint) override { return nullptr; }
    int setAutoSelected(bool) override { return 0; }
    std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint) override { return nullptr; }
    // Both area selections return an empty list, never null.
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvPoint, OvPoint) override { return {}; }
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvRectRgn) override { return {}; }
    int onShapeUnselect() override { return 0; }
    int onShapeActionGroupBegin(OrvaneWbDrawEvent) override { return 0; }
    // The moved points pointer is ignored, so it may be null.
    int onShapeMove(OvRectRgn, std::shared_ptr<IOvShapeObj>, std::shared_ptr<std::vector<OvPoint>>) override {
        return 0;
    }
    int onShapeRemove(std::shared_ptr<IOvShapeObj>) override { return 0; }
    int onShapeRemove() override { return 0; }
    int onShapeReorder(OvOrderType, std::shared_ptr<IOvShapeObj>) override { return 0; }
    int onTextUpdate(OvTextFormat, const char*, size_t, OvRect, std::shared_ptr<IOvShapeObj>) override { return 0; }
    int onShapeActionGroupEnd(OrvaneWbDrawEvent) override { return 0; }
    int onShapeActionGroupCancel() override { return 0; }
    int onShapeCopy() override { return 0; }
    int onShapePaste(std::vector<std::shared_ptr<IOvShapeObj>>) override { return 0; }
    int onShapeClip(OvPoint) override { return 0; }
    int onShapeClip(OvPoint, OvPoint) override { return 0; }
    // Cursor calls send nothing, so no cursor ever reaches a controller.
    int onCursorPos(OvPoint, bool, OrvaneAlign) override { return 0; }
    int onCursorClear(bool) override { return 0; }
    int onLaserCheck() override { return 0; }
    int onViewClose() override { return 0; }
    // The enable switches are not stored; a later call cannot see an earlier setting.
    int enableCursorSync(bool) override { return 0; }
    int enableLocalCursorLabel(bool) override { return 0; }
    int enableCursorSyncFinalOnly(bool) override { return 0; }
    int enableDrawSyncFinalOnly(bool) override { return 0; }
    int enableMovePosSync(bool) override { return 0; }
    int enableMultiSelect(bool) override { return 0; }
    int enableShowSelectLabel(bool) override { return 0; }
    int enableTouchScreenMode(bool) override { return 0; }
    int enableLowRefreshRate(bool) override { return 0; }
    // Undo and redo report success without changing anything.
    int undo() override { return 0; }
    int redo() override { return 0; }
    // No callback is kept, so none is ever called.
    void setCallback(Callback*) override {}
    void setUserInfo(orvane::UserID, std::string) override {}
    void cleanup() override {}
    int setEraserSize(float) override { return 0; }
    int setMaxDrawDuration(uint32_t) override { return 0; }
    int setMaxPathPointNum(uint32_t) override { return 0; }
    // Always 0, even after draw calls, since no action is recorded.
    uint32_t getActionCount() override { return 0; }
    // Both flags are left exactly as the caller passed them.
    int getUndoRedoStatus(bool&, bool&) override { return 0; }
};

}  // namespace inputtest
