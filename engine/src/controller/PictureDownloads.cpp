/*
 * Keeps a mutex-guarded map from picture key to one pending download and the shapes waiting for
 * it, so repeated requests for a picture join the entry already there instead of starting another
 * fetch. join adds or merges a waiter and refuses past the table and waiter caps, and forget drops
 * an entry whose request could not start. complete and fail first remove the entry through take,
 * so each key is finished at most once. They then store the bytes in the cache and hand the
 * waiters to the controller through the owner slot. The table lock is released before the cache,
 * the shapes or the controller are called.
 */
#include "controller/PictureDownloads.h"

#include <algorithm>

#include "controller/COrvaneWbControllerImpl.h"
#include "shapes/IOvShapeObj.h"

bool PictureWaiter::sameShape(const PictureWaiter& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case kReceivedImage:
        case kReceivedStamp:
            return pageId == o.pageId && id == o.id;
        case kInsertedImage:
            // Compares control blocks rather than pointed-to objects, so two records of one
            // inserted shape still match after the shape has expired.
            return !shape.owner_before(o.shape) && !o.shape.owner_before(shape);
        case kStamp:
            // Any two stamp waiters match, so a key keeps a single stamp record, the latest.
            return true;  // one stamp id: the download stores it once
    }
    return false;
}

void PictureDownloads::setCache(orvane::OrvaneCacheMgr* cache) {
    std::lock_guard<std::mutex> lock(tableMutex_);
    cache_ = cache;
}

PictureDownloads::Join PictureDownloads::join(const PictureKey& key, const std::string& url, PictureWaiter waiter,
                                              bool& newIndex) {
    std::lock_guard<std::mutex> lock(tableMutex_);
    // Stays true for a new entry and for a refusal, and is cleared only when a status-reporting
    // waiter already holds the index.
    newIndex = true;
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        // A refused new key leaves no entry behind, so the caller has nothing to forget.
        if (pending_.size() >= kMaxPendingDownloads) return Join::kRefused;
        PendingPicture& entry = pending_[key];
        entry.key = key;
        entry.url = url;
        entry.waiters.push_back(std::move(waiter));
        return Join::kStarted;
    }
    auto& waiters = it->second.waiters;
    for (const PictureWaiter& w : waiters) {
        if (w.reportsStatus() && w.index == waiter.index) newIndex = false;
    }
    // A later message of a shape still waiting replaces its record: the shape is drawn once, as
    // it was last described.
    auto same = std::find_if(waiters.begin(), waiters.end(), [&](const PictureWaiter& w) { return w.sameShape(waiter); });
    // A replacement does not grow the list, so it succeeds even at kMaxDownloadWaiters, and the
    // record takes the new waiter's cleared flag.
    if (same != waiters.end()) {
        *same = std::move(waiter);
        return Join::kJoined;
    }
    if (waiters.size() >= kMaxDownloadWaiters) return Join::kRefused;
    waiters.push_back(std::move(waiter));
    return Join::kJoined;
}

void PictureDownloads::forget(const PictureKey& key) {
    std::lock_guard<std::mutex> lock(tableMutex_);
    pending_.erase(key);
}

void PictureDownloads::clearReceived(const std::function<bool(const OvShapeID&)>& match) {
    std::lock_guard<std::mutex> lock(tableMutex_);
    for (auto& [key, entry] : pending_) {
        for (PictureWaiter& w : entry.waiters) {
            if (w.received() && match(w.id)) w.cleared = true;
        }
    }
}

std::vector<PictureWaiter> PictureDownloads::receivedWaiting() {
    std::lock_guard<std::mutex> lock(tableMutex_);
    std::vector<PictureWaiter> out;
    for (const auto& [key, entry] : pending_) {
        for (const PictureWaiter& w : entry.waiters) {
            if (w.received() && !w.cleared) out.push_back(w);
        }
    }
    return out;
}

std::set<OvShapeID> PictureDownloads::insertedLoading() {
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        for (const auto& [key, entry] : pending_) {
            for (const PictureWaiter& w : entry.waiters) {
                if (w.kind != PictureWaiter::kInsertedImage) continue;
                // Shapes already destroyed are skipped, so their ids are never reported.
                if (std::shared_ptr<IOvShapeObj> shape = w.shape.lock()) shapes.push_back(std::move(shape));
            }
        }
    }
    // The shapes are asked with the table's lock released.
    std::set<OvShapeID> out;
    for (const std::shared_ptr<IOvShapeObj>& shape : shapes) out.insert(shape->getShapeId());
    return out;
}

size_t PictureDownloads::pendingCount() {
    std::lock_guard<std::mutex> lock(tableMutex_);
    return pending_.size();
}

bool PictureDownloads::take(const PictureKey& key, PendingPicture& out) {
    std::lock_guard<std::mutex> lock(tableMutex_);
    auto it = pending_.find(key);
    if (it == pending_.end()) return false;
    // Moving the entry out and erasing it under one lock means that, of a racing complete and fail
    // for one key, only the first gets the waiters and the other returns 0.
    out = std::move(it->second);
    pending_.erase(it);
    return true;
}

int PictureDownloads::complete(const PictureKey& key, const std::vector<uint8_t>& bytes) {
    PendingPicture pending;
    if (!take(key, pending)) return 0;
    orvane::OrvaneCacheMgr* cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        cache = cache_;
    }
    // The entry is already removed here, so its waiters get no callback.
    if (cache == nullptr) return -5;
    // The first registration of a key wins; a stamp already known keeps its picture.
    std::shared_ptr<orvane::IOrvaneImage> image = cache->getImageInfo(key.key, key.kind());
    // Empty bytes with no cached picture leave image null, giving -2 unless the controller
    // answers.
    if (!image && !bytes.empty()) {
        image = cache->addImageFromMem(key.key, bytes.data(), static_cast<int>(bytes.size()), key.kind());
    }
    int result = image ? 0 : -2;
    // The controller's return value replaces result only while the slot still holds it.
    owner_.call([&](COrvaneWbControllerImpl* owner) { result = owner->onPictureDownloaded(pending, image); });
    return result;
}

int PictureDownloads::fail(const PictureKey& key, const std::string& error) {
    PendingPicture pending;
    if (!take(key, pending)) return 0;
    owner_.call([&](COrvaneWbControllerImpl* owner) { owner->onPictureFailed(pending, error); });
    return 0;
}

void PictureDownloads::detach() {
    owner_.set(nullptr);  // pending entries stay: their completions still store the pictures
}

void PictureDownloads::withOwner(const std::function<void(COrvaneWbControllerImpl&)>& step) {
    owner_.call([&](COrvaneWbControllerImpl* owner) { step(*owner); });
}
