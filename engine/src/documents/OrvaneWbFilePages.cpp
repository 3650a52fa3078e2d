// Page list operations of a document.
#include <algorithm>
#include <cctype>
#include <set>

#include "documents/OrvaneWbFile.h"
#include "foundation/LogMessage.h"
#include "foundation/TextForms.h"

// Example with fileId "doc": "doc-12" gives 12, while "doc-012", "doc-", "doc-1x" and
// "doc-1000000001" all give 0.
uint32_t OrvaneWbFile::pageSeqOf(const std::string& fileId, const std::string& pageId) {
    const size_t digits = fileId.size() + 1;
    if (pageId.size() <= digits || pageId.compare(0, fileId.size(), fileId) != 0 || pageId[fileId.size()] != '-') {
        return 0;
    }
    if (pageId[digits] == '0') return 0;
    uint64_t n = 0;
    for (size_t i = digits; i < pageId.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(pageId[i]);
        if (!std::isdigit(c)) return 0;
        n = n * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value never exceeds kMaxPageSeq*10+9 and cannot
        // overflow.
        if (n > kMaxPageSeq) return 0;
    }
    return static_cast<uint32_t>(n);
}

int OrvaneWbFile::addPage(uint32_t index, const std::string& pageId, bool select) {
    std::lock_guard<std::mutex> lock(pageLock_);
    if (pageId.empty() || std::find(pageIds_.begin(), pageIds_.end(), pageId) != pageIds_.end()) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFile::addPage invalid pid " << pageId;
        return -2;
    }
    index = std::min<uint32_t>(index, static_cast<uint32_t>(pageIds_.size()));
    pageIds_.insert(pageIds_.begin() + index, pageId);
    pageCount_ += 1;
    // The current page keeps its id when a page is inserted at or before it. Example: [a,b,c] with
    // b current (number 2): inserting at index 1 gives [a,x,b,c] and number 3; inserting at index
    // 2 leaves number 2.
    if (curPageNum_ > index) curPageNum_ += 1;
    if (select) {
        curPageId_ = pageIds_[index];
        curPageNum_ = index + 1;
    }
    // An id of this document's form moves the counter past it; other ids leave it alone.
    raiseSeqPast({pageId});
    return 0;
}

int OrvaneWbFile::delPage(const std::string& pageId, bool selectNext) {
    std::lock_guard<std::mutex> lock(pageLock_);
    auto it = std::find(pageIds_.begin(), pageIds_.end(), pageId);
    if (it == pageIds_.end()) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFile::delPage invalid pid";
        return -2;
    }
    if (pageIds_.size() < 2) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFile::delPage last page " << pageId;
        return -2;
    }
    const size_t i = static_cast<size_t>(it - pageIds_.begin());
    const bool wasLast = i + 1 == pageIds_.size();
    // Guarded because setPdfPageState can set the count to 0.
    if (pageCount_ > 0) pageCount_ -= 1;
    pageIds_.erase(it);
    // The current page moves even when the removed page was not current. Removing the first page
    // selects the new first page, and removing the last selects the new last. From the middle the
    // choice is the next or the previous page. Example: [a,b,c,d] without c gives d (number 3)
    // with selectNext, else b (number 2).
    if (i == 0) {
        curPageId_ = pageIds_.front();
        curPageNum_ = 1;
    } else if (wasLast) {
        curPageId_ = pageIds_.back();
        curPageNum_ = static_cast<uint32_t>(pageIds_.size());
    } else if (selectNext) {
        curPageId_ = pageIds_[i];
        curPageNum_ = static_cast<uint32_t>(i) + 1;
    } else {
        curPageId_ = pageIds_[i - 1];
        curPageNum_ = static_cast<uint32_t>(i);
    }
    return 0;
}

int OrvaneWbFile::selectPage(const std::string& pageId) {
    std::lock_guard<std::mutex> lock(pageLock_);
    auto it = std::find(pageIds_.begin(), pageIds_.end(), pageId);
    if (it == pageIds_.end()) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFile::selectPage invalid pid";
        return -2;
    }
    curPageId_ = pageId;
    curPageNum_ = static_cast<uint32_t>(it - pageIds_.begin()) + 1;
    return 0;
}

int OrvaneWbFile::syncPage(const std::vector<std::string>& ids, const std::string& currentId) {
    std::set<std::string> seen;
    // Every id is checked before the lock is taken, so a refused list changes nothing. The set
    // also serves as the lookup for the current page.
    for (const auto& id : ids) {
        if (id.empty() || !seen.insert(id).second) {
            ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFile::syncPage invalid page list";
            return -2;
        }
    }
    // An empty list passes the loop above untouched, so it is refused here.
    if (ids.empty()) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFile::syncPage empty page list";
        return -2;
    }
    std::lock_guard<std::mutex> lock(pageLock_);
    // Example: list [p1,p2] with currentId "p9" and p2 current before: p2 stays current as number
    // 2. Had p2 not been listed, p1 would become current.
    std::string keep = seen.count(currentId) ? currentId : curPageId_;
    if (!seen.count(keep)) keep = ids.front();
    pageIds_ = ids;
    // This replaces any count set by setPdfPageState.
    pageCount_ = static_cast<uint32_t>(ids.size());
    curPageId_ = keep;
    curPageNum_ = static_cast<uint32_t>(std::find(ids.begin(), ids.end(), keep) - ids.begin()) + 1;
    raiseSeqPast(ids);
    return 0;
}

void OrvaneWbFile::raiseSeqPast(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        const uint32_t seq = pageSeqOf(fileId, id);
        // The counter only rises. Example: maxSeq_ 3 and id "doc-7" give 8. seq is at most
        // kMaxPageSeq, so seq + 1 cannot wrap.
        if (seq != 0 && seq >= maxSeq_) maxSeq_ = seq + 1;
    }
}

uint32_t OrvaneWbFile::toPageNum(const std::string& pageId) const {
    std::lock_guard<std::mutex> lock(pageLock_);
    auto it = std::find(pageIds_.begin(), pageIds_.end(), pageId);
    // The result follows pageCount_, not the list length, so for a PDF it reflects the PDF view's
    // count.
    if (it == pageIds_.end()) return pageCount_ + 1;
    return static_cast<uint32_t>(it - pageIds_.begin()) + 1;
}

std::string OrvaneWbFile::toPageID(const uint32_t& index) const {
    std::lock_guard<std::mutex> lock(pageLock_);
    return index < pageIds_.size() ? pageIds_[index] : std::string();
}

// The copy is taken under the lock and formatted outside it.
std::string OrvaneWbFile::toPageListStr() const { return orvane::fromStringArray(getPageIds()); }

void OrvaneWbFile::enumPageId(const std::function<void(void*, const std::string&)>& fn, void* data) const {
    if (!fn) return;
    for (const auto& id : getPageIds()) fn(data, id);
}

std::string OrvaneWbFile::getCurPageId() const {
    std::lock_guard<std::mutex> lock(pageLock_);
    return curPageId_;
}

uint32_t OrvaneWbFile::getCurPageNum() const {
    std::lock_guard<std::mutex> lock(pageLock_);
    return curPageNum_;
}

uint32_t OrvaneWbFile::getPageCount() const {
    std::lock_guard<std::mutex> lock(pageLock_);
    return pageCount_;
}

std::vector<std::string> OrvaneWbFile::getPageIds() const {
    std::lock_guard<std::mutex> lock(pageLock_);
    return pageIds_;
}

void OrvaneWbFile::setFirstPage(const std::string& pageId) {
    std::lock_guard<std::mutex> lock(pageLock_);
    // The list is never empty: it starts with one empty entry, syncPage refuses empty lists and
    // delPage keeps the last page. So front() always exists. The page count is not touched.
    pageIds_.front() = pageId;
    curPageId_ = pageId;
    curPageNum_ = 1;
    raiseSeqPast({pageId});
}

void OrvaneWbFile::setPdfPageState(uint32_t pageCount, uint32_t curPageNum) {
    std::lock_guard<std::mutex> lock(pageLock_);
    // Neither value is checked against the page list.
    pageCount_ = pageCount;
    curPageNum_ = curPageNum;
}

uint32_t OrvaneWbFile::getMaxSeq() const {
    std::lock_guard<std::mutex> lock(pageLock_);
    return maxSeq_;
}

uint32_t OrvaneWbFile::takeNextSeq() {
    std::lock_guard<std::mutex> lock(pageLock_);
    // Numbers run from 1 to kMaxPageSeq. After the last one, maxSeq_ is kMaxPageSeq + 1 and every
    // later call gives 0.
    if (maxSeq_ > kMaxPageSeq) return 0;
    return maxSeq_++;
}

void OrvaneWbFile::mergeMaxSeq(uint32_t received) {
    // kMaxPageSeq + 1 is still accepted, since it is the value of an exhausted counter.
    if (received > kMaxPageSeq + 1) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneWbFile::mergeMaxSeq refused " << received;
        return;
    }
    std::lock_guard<std::mutex> lock(pageLock_);
    maxSeq_ = std::max(maxSeq_, received);
}
