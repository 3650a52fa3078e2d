// One PDF document shown by the host's PDF viewer. The controller's document record creates it
// (OrvaneCreatePdfFile) and listens through Callback; the render opens, sizes and snapshots it and
// routes the host's completion reports back to it. Calls come from the engine's work thread, host
// threads (view commands) and render threads (snapshot passes): an implementation locks for itself
// and calls its callback with no lock held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/OvGeometry.h"

class IOrvaneViewProxy;

class OrvanePdfFile {
public:
    class Callback {
    public:
        virtual void onLoaded() = 0;
        virtual void onScrolled(uint32_t page, float y) = 0;
        virtual void onSnapshoted(const std::string& path) = 0;
        virtual ~Callback() = default;
    };

    virtual void setViewProxy(IOrvaneViewProxy* proxy) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void setUrl(const std::string& path) = 0;
    virtual void scroll(float dx, float dy) = 0;
    virtual void jump(uint32_t page) = 0;
    virtual void scrollTo(uint32_t page, float y) = 0;
    virtual void scaleTo(float scale, OvPoint point) = 0;
    // Writes the current position (board units of the laid-out column) into position.
    virtual void getWbPos(float& scale, OvPoint& position) = 0;
    // Page 0 is the current page; an unknown page gives {0, 0, 0, 0}.
    virtual OvRect getPageRect(uint32_t page) = 0;
    virtual void setViewSize(float width, float height) = 0;
    virtual void setLimitSize(uint32_t width, uint32_t height) = 0;
    // Whether the document scrolls as one column of pages (true for the host viewer).
    virtual bool isContinuous() = 0;
    // Re-reads the document on platforms that render it themselves; nothing for the host viewer.
    virtual void refresh() = 0;
    virtual void snapshot(const std::string& dir) = 0;
    virtual void snapshotPage(const std::string& dir, uint32_t page) = 0;
    virtual void onSnapshoted(const std::string& path) = 0;
    virtual bool isOpened() = 0;
    virtual uint32_t getTotalPageNumber() = 0;
    virtual OvSize getPageSize() = 0;
    virtual float getTotalHeight() = 0;
    virtual void onLoadComplete(std::vector<OvSize> pageSizes) = 0;
    virtual ~OrvanePdfFile() = default;
};

// Creates the host-viewer document; the caller owns it (held in a shared_ptr).
OrvanePdfFile* OrvaneCreatePdfFile(const char* fileId, const char* path, uint32_t limitWidth,
                                   uint32_t limitHeight, OrvanePdfFile::Callback* callback);
