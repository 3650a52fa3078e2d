// The controller's table of pending picture downloads. URLs come from peers, so the table joins
// every request for a picture already being fetched to that one download and refuses new ones
// beyond a fixed number, which keeps a flood of slow URLs from stalling everyone's pictures.
//
// The table is shared by the controller and by the completions the download helper holds. A
// completion that runs after the controller is gone still stores the picture in the resource
// cache (which belongs to the SDK engine and outlives the whiteboards) and touches nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "drawing/OvShapeID.h"
#include "foundation/CallbackSlot.h"
#include "drawing/OvShapeObjInfo.h"
#include "foundation/UserID.h"
#include "resources/OrvaneCacheMgr.h"

class COrvaneWbControllerImpl;
class IOrvaneWbCanvas;
class IOvShapeObj;

// Distinct pictures being downloaded at once; a request beyond it fails at once.
inline constexpr size_t kMaxPendingDownloads = 64;
// Shapes waiting for one picture; a later shape beyond it is refused like a full table.
inline constexpr size_t kMaxDownloadWaiters = 256;
// Error text of a refused request.
inline constexpr const char* kDownloadsBusyText = "too many pending downloads";
inline constexpr const char* kNotWebAddressText = "not a web address";

// Download priorities: the largest starts first.
inline constexpr int kStampDownloadPriority = 3000;
inline constexpr int kCurrentPageDownloadPriority = 2000;
inline constexpr int kInsertedImageDownloadPriority = 2000;  // minus the insertion index
inline constexpr int kNearPageDownloadPriority = 1000;       // minus the page distance (twice it before)
inline constexpr int kOtherDocDownloadPriority = 1;

// What a picture is stored under: an image by its URL, a stamp by its stamp id.
struct PictureKey {
    std::string key;
    bool stamp = false;

    orvane::OrvaneImageKeyKind kind() const {
        return stamp ? orvane::OrvaneImageKeyKind::kStamp : orvane::OrvaneImageKeyKind::kUrl;
    }
    bool operator<(const PictureKey& o) const { return stamp != o.stamp ? stamp < o.stamp : key < o.key; }
};

// One shape (or stamp) waiting for a picture, with what its completion needs.
struct PictureWaiter {
    enum Kind { kReceivedImage, kReceivedStamp, kInsertedImage, kStamp };
    Kind kind = kStamp;
    std::weak_ptr<IOrvaneWbCanvas> canvas;  // received shapes
    std::weak_ptr<IOvShapeObj> shape;        // inserted images
    std::string pageId;
    OvShapeObjInfo info;
    OvShapeID id;
    orvane::UserID user;
    uint32_t index = 0;  // reported with the result: the page number or the insertion index
    bool cleared = false;  // a received shape a clear removed before its picture came: reported, not drawn
    // A received page background: time and editor of the page's latest background when it came.
    uint64_t backgroundTime = 0;
    std::string backgroundEditor;

    bool reportsStatus() const { return kind == kReceivedImage || kind == kInsertedImage; }
    bool received() const { return kind == kReceivedImage || kind == kReceivedStamp; }
    // The same shape asked again (a later message of a shape still waiting).
    bool sameShape(const PictureWaiter& o) const;
};

struct PendingPicture {
    PictureKey key;
    std::string url;
    std::vector<PictureWaiter> waiters;
};

class PictureDownloads {
public:
    explicit PictureDownloads(COrvaneWbControllerImpl* owner) : owner_(owner) {}

    void setCache(orvane::OrvaneCacheMgr* cache);

    // Result of join(): a new download to start, a join, or a refusal.
    enum class Join { kStarted, kJoined, kRefused };
    // newIndex: the waiter's report index was not among the waiters before.
    Join join(const PictureKey& key, const std::string& url, PictureWaiter waiter, bool& newIndex);
    // Drops a pending entry whose download could not be requested.
    void forget(const PictureKey& key);
    // Marks the received shapes waiting that match as cleared: a clear reached them before their
    // picture did, so the completion must not draw them (a later message of the shape replaces the
    // mark). The downloads go on: their pictures are still stored and reported.
    void clearReceived(const std::function<bool(const OvShapeID&)>& match);
    size_t pendingCount();
    // Copies of the received shapes still waiting for their pictures (cleared ones left out), as
    // they were last described: they belong to the board as much as the shapes already drawn.
    std::vector<PictureWaiter> receivedWaiting();
    // Ids of the pictures inserted here still loading: not sent yet, so no one else has them.
    std::set<OvShapeID> insertedLoading();

    // Completions; both run on the engine's work thread.
    int complete(const PictureKey& key, const std::vector<uint8_t>& bytes);
    int fail(const PictureKey& key, const std::string& error);

    // The controller is going; waits for completions running on other threads (not for one on
    // this thread: the controller may be destroyed from inside a completion's callback).
    void detach();
    // Runs step with the controller while it is attached, with no lock held; detach() waits until
    // the step returns. Other completions that call into the controller (document files, PDF
    // events) go through it.
    void withOwner(const std::function<void(COrvaneWbControllerImpl&)>& step);

private:
    bool take(const PictureKey& key, PendingPicture& out);

    orvane::CallbackSlot<COrvaneWbControllerImpl*> owner_;  // empty once detached
    orvane::OrvaneCacheMgr* cache_ = nullptr;
    std::mutex tableMutex_;  // guards the table only; never held while calling out
    std::map<PictureKey, PendingPicture> pending_;
};

// The controller's handle on its table: detaches the completions when the controller goes.
class PictureDownloadsLink {
public:
    explicit PictureDownloadsLink(COrvaneWbControllerImpl* owner) : table_(std::make_shared<PictureDownloads>(owner)) {}
    ~PictureDownloadsLink() { table_->detach(); }
    PictureDownloadsLink(const PictureDownloadsLink&) = delete;
    PictureDownloadsLink& operator=(const PictureDownloadsLink&) = delete;

    const std::shared_ptr<PictureDownloads>& table() const { return table_; }
    PictureDownloads* operator->() const { return table_.get(); }

private:
    std::shared_ptr<PictureDownloads> table_;
};
