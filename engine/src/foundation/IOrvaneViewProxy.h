// The host's PDF viewer as the render host sees it. The SDK session implements it and forwards each
// call to the host application's own view proxy; the render host uses no result of the PDF calls.
// Operations 2-5 and 9 are forwarded by the session but called by nobody in the engine.
#pragma once

#include <cstdint>
#include <string>

class IOrvaneViewProxy {
public:
    virtual void setOpaque(const std::string& wbId, bool opaque) = 0;
    virtual bool getOpaque(const std::string& wbId) = 0;
    virtual void operation2(const std::string& text, int64_t a, int64_t b) = 0;
    virtual void operation3(const std::string& text1, const std::string& text2) = 0;
    virtual void operation4(const std::string& text) = 0;
    virtual void operation5(const std::string& text1, int64_t a, int64_t b, const std::string& text2) = 0;
    // Asks the host to open a view of the PDF file at path for document fileId; the page sizes come
    // back later through the engine's load-complete report.
    virtual void openPdfView(const std::string& fileId, const std::string& path) = 0;
    virtual void showPdfView(const std::string& viewId) = 0;
    virtual void hidePdfView(const std::string& viewId) = 0;
    virtual void operation9(const std::string& text) = 0;
    // Scrolls the host view of fileId to page (1-based) and a vertical ratio.
    virtual void scrollPdfView(const std::string& fileId, uint32_t page, float ratio) = 0;
    // Zooms the host view and positions it by horizontal and vertical ratios.
    virtual void scalePdfView(const std::string& fileId, float zoom, float hRatio, float vRatio) = 0;
    // Asks the host to write the zero-based page as an image file at path.
    virtual void snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) = 0;
    virtual ~IOrvaneViewProxy() = default;
};
