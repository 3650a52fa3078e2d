// The render host's side of the input controller in tests: records the cursor reports.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "input/IOrvaneWbExternalController.h"

class RecordingInputCallback : public IOrvaneWbExternalController::Callback {
public:
    void onShapeDrawTypeChanged(OvWbDrawType) override {}
    void onTextFormatChanged(OvTextFormat) override {}
    void onFontStyleChanged(OvFontStyle) override {}
    void onFontSizeChanged(uint32_t) override {}
    void onFontColorChanged(OvColor) override {}
    void onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>>) override {}
    void onAllShapeUnselected() override {}
    void onShapeStateChanged(std::shared_ptr<IOvShapeObj>, bool) override {}
    void onForceMultistageShapeEnd() override {}
    void onSnapshotRequested(OrvaneSnapshotMode, const std::string&) override {}
    void onRoleTypeChanged(OrvaneRoleType) override {}
    void onCursorAdded(OrvaneCursor cursor) override { add(added, cursor); }
    void onCursorUpdated(OrvaneCursor cursor) override {
        add(updated, cursor);
        if (onUpdated) onUpdated();
    }
    void onCursorRemoved(orvane::UserID user) override {
        std::lock_guard<std::mutex> lock(mutex);
        removed.push_back(user);
    }
    void onRemoveAllCursor() override {}
    void onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>>, bool) override {}

    std::mutex mutex;
    std::vector<OrvaneCursor> added;
    std::vector<OrvaneCursor> updated;
    std::vector<orvane::UserID> removed;
    // Runs inside onCursorUpdated, without the mutex held.
    std::function<void()> onUpdated;

private:
    void add(std::vector<OrvaneCursor>& list, const OrvaneCursor& cursor) {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(cursor);
    }
};
