// One document of the whiteboard: its identity and creator, the ordered page ids with the current
// page, the sequence counter of new page ids, the source of its background file, the parameters of
// its pages' home position and, for a PDF document, its PDF information.
//
// The page list, current page, page count and sequence counter sit behind the page lock (a plain
// mutex) because the render thread and host calls read them while the work thread changes them.
// The lock is never held while a caller's function runs: enumPageId walks a copy, so a step may use
// the document's page operations. The view parameters, URLs, type and PDF info are changed on the
// engine's work thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/OrvaneWbModes.h"
#include "documents/OrvaneWbPdfInfo.h"
#include "drawing/OvGeometry.h"
#include "foundation/UserID.h"

class OrvaneVisionCtx;

// Kind of document: 0 ordinary (image backgrounds), 2 video, 3 PDF, 5 external. 1 and 4 are not
// produced here but are tested for beside 5.
using OrvaneWhiteboardFileType = uint32_t;
inline constexpr OrvaneWhiteboardFileType kOrvaneFileNormal = 0;
inline constexpr OrvaneWhiteboardFileType kOrvaneFileVideo = 2;
inline constexpr OrvaneWhiteboardFileType kOrvaneFilePdf = 3;
inline constexpr OrvaneWhiteboardFileType kOrvaneFileExternal = 5;

// Background file state.
inline constexpr uint32_t kOrvaneBgIdle = 0;
inline constexpr uint32_t kOrvaneBgDownloading = 1;
inline constexpr uint32_t kOrvaneBgAvailable = 2;
inline constexpr uint32_t kOrvaneBgFailed = 3;

// Page sequence numbers above this are refused (received or parsed from page ids), so the counter
// can never wrap round and hand out an id that exists already.
inline constexpr uint32_t kMaxPageSeq = 1000000000u;

class OrvaneWbFile {
public:
    OrvaneWbFile(std::string fileId, std::string name, std::string fileKey, orvane::UserID creator);
    OrvaneWbFile(const OrvaneWbFile&) = delete;
    OrvaneWbFile& operator=(const OrvaneWbFile&) = delete;

    const std::string fileId;
    std::string name;
    std::string fileKey;
    orvane::UserID creator;

    // Page operations. Results: 0, or -2 when refused (nothing changes then).
    // Inserts before position index (clamped to the list's length); an empty or existing id is refused.
    int addPage(uint32_t index, const std::string& pageId, bool select);
    // Removes the page; the current page moves with every successful deletion. The last page of a
    // document is never removed.
    int delPage(const std::string& pageId, bool selectNext);
    int selectPage(const std::string& pageId);
    // Takes over a received page list and current page. Empty lists, empty ids and repeated ids are
    // refused. When currentId is not in the list the current page stays where it was if it is still
    // listed, else the first page becomes current. Raises the sequence counter past every listed
    // "<fileId>-<n>".
    int syncPage(const std::vector<std::string>& ids, const std::string& currentId);
    // 1-based position; page count + 1 when absent.
    uint32_t toPageNum(const std::string& pageId) const;
    // The id at a 0-based position of the list, "" beyond it.
    std::string toPageID(const uint32_t& index) const;
    std::string toPageListStr() const;
    // Calls fn(data, id) for a copy of each page id, in order, without holding the page lock.
    void enumPageId(const std::function<void(void*, const std::string&)>& fn, void* data) const;

    std::string getCurPageId() const;
    uint32_t getCurPageNum() const;
    uint32_t getPageCount() const;
    std::vector<std::string> getPageIds() const;
    // The first page of a new document: replaces the first entry and makes it current.
    void setFirstPage(const std::string& pageId);
    // A PDF document's page count and current page number follow its PDF view, not its list.
    void setPdfPageState(uint32_t pageCount, uint32_t curPageNum);

    // Every page id of a document, whatever its kind, is "<fileId>-<n>" with n a decimal from 1 to
    // kMaxPageSeq written without leading zeros (as toPageID makes them). pageSeqOf returns n, or 0
    // for an id of any other form; a page id from a peer that does not belong to its own document
    // this way is refused, so no document can name another's pages.
    static uint32_t pageSeqOf(const std::string& fileId, const std::string& pageId);
    static bool isPageOf(const std::string& fileId, const std::string& pageId) { return pageSeqOf(fileId, pageId) != 0; }

    // Sequence counter of new page ids ("maxSeq").
    uint32_t getMaxSeq() const;
    // Returns the next sequence number and advances the counter; 0 when the counter is exhausted.
    uint32_t takeNextSeq();
    // A received counter never lowers the local one; values above kMaxPageSeq are refused.
    void mergeMaxSeq(uint32_t received);

    // View parameters.
    bool initViewInfo(const OvSize& size, bool enabled, bool pdf);
    void updateViewInfo(const OvSize& view, OrvaneWbScalingMode mode, bool zoomEnabled);
    void getViewInfo(OrvaneVisionCtx& ctx) const;
    void getCropSize(OvSize view, OvPoint& origin, OvSize& size) const;

    void setUrl(OrvaneWhiteboardFileType fileType, const std::string& sourceUrl, const std::string& download);
    void enableVideoDoc();
    void enableExtDoc();
    std::shared_ptr<OrvanePdfFile> createPdfFile(const std::string& prefix);

    std::string url;
    std::string localPath;
    std::string downloadUrl;
    uint32_t bgState = kOrvaneBgIdle;
    OrvaneWbPdfInfo pdfInfo;
    OvSize docSize{0, 0};
    OvPoint initOffset{0, 0};
    OvPoint initScale{1, 1};
    OvPoint minScale;
    OvPoint maxScale;
    float contentHeight = 0;
    bool viewInfoEnabled = false;
    bool viewInfoInited = false;
    bool pdfLayout = false;
    float minScaleFactor = 0;
    float maxScaleFactor = 0;
    OrvaneWhiteboardFileType type = kOrvaneFileNormal;
    // Incremented for each change of the document that is sent to the peers.
    uint32_t version = 0;

private:
    void raiseSeqPast(const std::vector<std::string>& ids);  // caller holds pageLock_

    mutable std::mutex pageLock_;
    std::string curPageId_;
    uint32_t curPageNum_ = 1;
    uint32_t pageCount_ = 1;
    uint32_t maxSeq_ = 1;
    std::vector<std::string> pageIds_{std::string()};
};
