// A recording PDF object and a switchable factory for it (FakePdfFactory.cpp defines the engine's
// OrvaneCreatePdfFile in test binaries).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "documents/OrvanePdfFile.h"

class FakePdfFile : public OrvanePdfFile {
public:
    std::string id, path;
    uint32_t limitW = 0, limitH = 0;
    OrvanePdfFile::Callback* callback = nullptr;
    bool opened = false;
    uint32_t totalPages = 0;
    OvSize pageSize{0, 0};
    float totalHeight = 0;
    OvPoint wbPos{0, 0};
    // The scale getWbPos writes; none leaves the caller's value, as the host adapter does.
    std::optional<float> wbScale = 1.0f;

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    void setViewProxy(IOrvaneViewProxy*) override { record("setViewProxy"); }
    void open() override { record("open"); }
    void close() override { record("close"); }
    void setUrl(const std::string& p) override { record("setUrl " + p); }
    void scroll(float, float) override { record("scroll"); }
    void jump(uint32_t page) override { record("jump " + std::to_string(page)); }
    void scrollTo(uint32_t page, float y) override { record("scrollTo " + std::to_string(page) + " " + std::to_string(static_cast<int>(y))); }
    void scaleTo(float, OvPoint) override { record("scaleTo"); }
    void getWbPos(float& scale, OvPoint& position) override {
        record("getWbPos");
        if (wbScale) scale = *wbScale;
        position = wbPos;
    }
    OvRect getPageRect(uint32_t) override { return {}; }
    void setViewSize(float, float) override { record("setViewSize"); }
    void setLimitSize(uint32_t w, uint32_t h) override {
        record("setLimitSize " + std::to_string(w) + "x" + std::to_string(h));
    }
    bool isContinuous() override { return true; }
    void refresh() override {}
    void snapshot(const std::string&) override { record("snapshot"); }
    void snapshotPage(const std::string&, uint32_t) override { record("snapshotPage"); }
    void onSnapshoted(const std::string&) override {}
    bool isOpened() override { return opened; }
    uint32_t getTotalPageNumber() override { return totalPages; }
    OvSize getPageSize() override { return pageSize; }
    float getTotalHeight() override { return totalHeight; }
    void onLoadComplete(std::vector<OvSize>) override {}

private:
    void record(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Controls what the test binary's OrvaneCreatePdfFile does. The created objects are owned by the
// documents; `last` points at the most recent one while it lives.
struct FakePdfFactory {
    static bool fail;
    static int createdCount;
    static FakePdfFile* last;
    static void reset() {
        fail = false;
        createdCount = 0;
        last = nullptr;
    }
};
