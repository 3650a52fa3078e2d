// The render host's side of the input controller in tests: records the cursor reports, the shape
// and selection reports and the shapes selected.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "input/IOrvaneWbExternalController.h"

class RecordingInputCallback : public IOrvaneWbExternalController::Callback {
public:
    void onShapeDrawTypeChanged(OvWbDrawType type) override { add(drawTypes, type); }
    void onTextFormatChanged(OvTextFormat) override {}
    void onFontStyleChanged(OvFontStyle style) override { add(fontStyles, style); }
    void onFontSizeChanged(uint32_t size) override { add(fontSizes, size); }
    void onFontColorChanged(OvColor color) override { add(fontColors, color); }
    void onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>> shapes) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            selected.push_back(shapes);
        }
        note("selected");
        if (onSelected) onSelected(shapes);
    }
    void onAllShapeUnselected() override { note("unselected"); }
    void onShapeStateChanged(std::shared_ptr<IOvShapeObj>, bool closed) override {
        note(closed ? "closed" : "opened");
    }
    void onForceMultistageShapeEnd() override { note("force-end"); }
    void onSnapshotRequested(OrvaneSnapshotMode, const std::string&) override {}
    void onRoleTypeChanged(OrvaneRoleType role) override { add(roles, role); }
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
    void onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>> shapes, bool all) override {
        add(clearReports, ClearReport{std::move(shapes), all});
        if (onClear) onClear();
    }

    std::vector<std::string> takeNotes() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        out.swap(notes);
        return out;
    }

    std::mutex mutex;
    std::vector<std::string> notes;  // the shape and selection reports, in order
    std::vector<OrvaneCursor> added;
    std::vector<OrvaneCursor> updated;
    std::vector<orvane::UserID> removed;
    std::vector<std::vector<std::shared_ptr<IOvShapeObj>>> selected;
    // The tool reports, each in order.
    std::vector<OvWbDrawType> drawTypes;
    std::vector<OvFontStyle> fontStyles;
    std::vector<uint32_t> fontSizes;
    std::vector<OvColor> fontColors;
    std::vector<OrvaneRoleType> roles;
    struct ClearReport {
        std::vector<std::shared_ptr<IOvShapeObj>> shapes;
        bool all = false;
    };
    std::vector<ClearReport> clearReports;
    // Run inside onClearCompleted without the mutex held; set before the callback is given.
    std::function<void()> onClear;
    // Run inside onShapeSelected without the mutex held; set before the callback is given.
    std::function<void(const std::vector<std::shared_ptr<IOvShapeObj>>&)> onSelected;
    // Run inside onCursorUpdated and after each shape or selection report, without the mutex
    // held; set before the callback is given to the input controller.
    std::function<void()> onUpdated;
    std::function<void(const std::string&)> onNote;

private:
    void note(const char* text) {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            notes.emplace_back(text);
            hook = onNote;
        }
        if (hook) hook(text);
    }
    template <class T>
    void add(std::vector<T>& list, T value) {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(std::move(value));
    }
};
