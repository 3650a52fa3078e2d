#pragma once
// An input controller that does nothing and answers 0: the base of test doubles that record or
// change only the few operations a test looks at.
#include "input/IOrvaneWbExternalController.h"

namespace inputtest {

class NullExternalController : public IOrvaneWbExternalController {
public:
    std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType, OvPoint) override { return nullptr; }
    int onShapeDrawInProgress(OvPoint, bool) override { return 0; }
    int onShapeDrawEnd(OvPoint) override { return 0; }
    int onShapeDrawCancel() override { return 0; }
    int onCursorPos(OvPoint, bool, OrvaneAlign) override { return 0; }
    int onCursorClear(bool) override { return 0; }
    int onLaserCheck() override { return 0; }
    int onViewClose() override { return 0; }
    int enableCursorSync(bool) override { return 0; }
    int enableLocalCursorLabel(bool) override { return 0; }
    int enableCursorSyncFinalOnly(bool) override { return 0; }
    int enableDrawSyncFinalOnly(bool) override { return 0; }
    int enableMovePosSync(bool) override { return 0; }
    int enableMultiSelect(bool) override { return 0; }
    int enableShowSelectLabel(bool) override { return 0; }
    int enableTouchScreenMode(bool) override { return 0; }
    int enableLowRefreshRate(bool) override { return 0; }
    int undo() override { return 0; }
    int redo() override { return 0; }
    void setCallback(Callback*) override {}
    void setUserInfo(orvane::UserID, std::string) override {}
    void cleanup() override {}
    int setMaxDrawDuration(uint32_t) override { return 0; }
    int setMaxPathPointNum(uint32_t) override { return 0; }
    uint32_t getActionCount() override { return 0; }
    int getUndoRedoStatus(bool&, bool&) override { return 0; }
};

}  // namespace inputtest
