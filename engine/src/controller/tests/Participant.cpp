#include "controller/tests/Participant.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/MessageVocabulary.h"
#include "messages/MessageText.h"

namespace convergetest {

namespace {

constexpr int64_t kWallStartMs = 1'780'000'000'000;
const orvane::UserID kEveryUser{"admin", "admin"};
const char* const kPdfDocument = "pdf1";
const char* const kBgShapePrefix = "bg-";

// Every part of a shape as a full announcement writes it (the region is derived, never sent).
constexpr uint16_t kAllParts = 0xFFEF;

}  // namespace

Participant::Participant(const std::string& node, int64_t wallOffsetMs, const int64_t& steadyNs)
    : Participant(node, node, true, wallOffsetMs, steadyNs) {}

Participant::Participant(const std::string& node, const Late& late, int64_t wallOffsetMs, const int64_t& steadyNs)
    : Participant(node, late.userNode, false, wallOffsetMs, steadyNs) {}

Participant::Participant(const std::string& node, const std::string& userNode, bool withDocuments,
                         int64_t wallOffsetMs, const int64_t& steadyNs)
    : node_(node), user_{"u-" + userNode, "app"}, wallOffsetMs_(wallOffsetMs), steadyNs_(steadyNs) {
    outbox_.owner = this;
    observer_.owner = this;
    // The wall clock reads the shared time, whenever the participant starts (as orderTime does).
    auto wall = [this] { return kWallStartMs + wallOffsetMs_ + steadyNs_ / 1'000'000; };
    auto steady = [this] { return steadyNs_; };
    cache_.setLocalTempPath(cacheDir_.path().string().c_str());
    controller_ = std::make_shared<HoldingController>(node, &outbox_, wall, steady, &cache_, downloads_,
                                                      withDocuments, userNode);
    controller_->setCmdObserver(&observer_);
    controller_->setHelper(&helper_);
}

std::string Participant::pictureAddress(uint32_t pick) {
    const std::string n = std::to_string(pick % 8);
    switch (pick % 8) {
        case 5: return "https://pictures.test/garbled-" + n + ".png";
        case 6:
        case 7: return "https://pictures.invalid/" + n + ".png";
        default: return "https://pictures.test/" + n + ".png";
    }
}

void Participant::Outbox::onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) {
    Sent item;
    item.text = std::move(msg);
    owner->sent_.push_back(std::move(item));
}

void Participant::Outbox::onSendClearReq(OrvaneClearReqType type, OrvaneClearReqType subType,
                                         std::string messageType, std::string, std::vector<OvShapeID> ids) {
    // The service answers every participant, the sender included.
    Sent item;
    if (relaytest::clearAnswer(type, subType, std::move(messageType), owner->user_, ids, item)) {
        owner->sent_.push_back(std::move(item));
    }
}

void Participant::Outbox::onDownloadImageResult(uint32_t, const std::string& url, OrvaneImageStatus status,
                                                const std::string&) {
    // Taken up once the controller has returned: a callback must not call back into it.
    if (status != 0) owner->reports_.push_back({url, status == 2});
}

void Participant::takeReports() {
    std::vector<Report> reports;
    reports.swap(reports_);
    for (const Report& r : reports) pictureDone(r.url, r.failed);
}

std::vector<Sent> Participant::takeSent() {
    std::vector<Sent> out;
    out.swap(sent_);
    return out;
}

void Participant::deliver(const Sent& item) {
    if (item.clear) {
        controller_->onRecvClearMsg(item.clearType, item.subType, item.messageType, item.op, item.ids);
    } else {
        controller_->onRecvMsg(item.text);
    }
}

COrvaneWbLocalCommandManager& Participant::history() { return historyOf(controller_->getCurrentPageId()); }

COrvaneWbLocalCommandManager& Participant::historyOf(const std::string& pageId) {
    auto& slot = histories_[pageId];
    if (!slot) slot = std::make_unique<COrvaneWbLocalCommandManager>(controller_);
    return *slot;
}

std::vector<std::shared_ptr<IOvShapeObj>> Participant::pageShapes() {
    std::vector<std::shared_ptr<IOvShapeObj>> out;
    // The ordinary shapes: a user's gestures never pick the page background.
    if (auto canvas = controller_->getCurrentCanvas()) canvas->getShapeObjList(kEveryUser, kOrvaneClearShapes, out);
    std::erase_if(out, [this](const std::shared_ptr<IOvShapeObj>& s) { return loading_.count(s->getShapeId()) > 0; });
    return out;
}

OvShapeObjInfo Participant::fullInfo(IOvShapeObj& shape) {
    OvShapeObjInfo info;
    shape.getType(info.type);
    info.flags = kAllParts;
    shape.getShapeInfo(info);
    info.user = shape.getUserId();
    info.pageId = shape.getPageId();
    return info;
}

std::string Participant::orderTime() {
    // Sortable text of this participant's wall clock; the relay's 3 ms steps and offsets that
    // differ by participant modulo 3 keep every participant's times distinct.
    char text[32];
    std::snprintf(text, sizeof text, "%015lld", static_cast<long long>(kWallStartMs + wallOffsetMs_ + steadyNs_ / 1'000'000));
    return text;
}

void Participant::create(OvWbDrawType type, uint32_t a, uint32_t b) {
    if (type == kOvDrawImage) {
        insertPicture(a, b);
        return;
    }
    const float x = static_cast<float>(a % 1000);
    const float y = static_cast<float>(b % 700);
    OvShapeObjInfo info;
    info.type = type;
    info.user = user_;
    info.pageId = controller_->getCurrentPageId();
    info.points = {x, y, x + 40.5f, y + 30, x + 80, y + 10.5f, x + 20, y + 60};
    info.style.lineColor = orvane::toColor(0x11223300 + (a % 256));
    info.style.fillColor = orvane::toColor(0xAABBCC00 + (b % 256));
    info.style.lineWidth = 2 + a % 7;
    info.style.fillType = kOvFillColorBorder;
    info.textInfo.text = "note " + std::to_string(a % 100);
    info.textInfo.format = OvTextFormat{kOvFontNormal, orvane::toColor(0x000000FF), 24};
    info.imageInfo = OvImageInfo{"", 300, 200, "", ""};
    info.mediaInfo.url = "https://m.example/clip" + std::to_string(a % 5) + ".mp3";
    info.mediaInfo.localPath = info.mediaInfo.url;
    info.order = kOvOrderNormal;
    info.orderTime = orderTime();
    info.visible = true;
    info.fmtVersion = kOvPointsFmtV1;
    info.flags = kAllParts;
    const OvShapeID id{user_, node_ + "-" + std::to_string(++nextShape_)};
    if (controller_->drawShapeObj(id, info) != 0) return;
    auto canvas = controller_->getCurrentCanvas();
    auto shape = canvas ? canvas->getShapeObj(id) : nullptr;
    if (!shape) return;
    const OvShapeObjInfo drawn = fullInfo(*shape);
    controller_->sendShapeObjInfo(id, drawn, true);
    history().onCreateCommandDone(id, drawn);
}

// The input controller's insertion: a new image shape on the current page, loaded by the controller
// from the cache or a download; pictureLoaded or pictureDone finishes it.
void Participant::insertPicture(uint32_t a, uint32_t b) {
    auto canvas = controller_->getCurrentCanvas();
    if (!canvas) return;
    const OvShapeID id{user_, node_ + "-" + std::to_string(++nextShape_)};
    // Made with this participant's order time from the start: the canvas's own shape creation
    // stamps the machine's clock, which is not the skewed clock this participant stands for.
    OvShapeObjInfo info;
    info.type = kOvDrawImage;
    info.user = user_;
    info.pageId = canvas->getPageId();
    const float x = static_cast<float>(a % 1000), y = static_cast<float>(b % 700);
    info.points = {x, y, x, y};
    info.order = kOvOrderNormal;
    info.orderTime = orderTime();
    info.fmtVersion = kOvPointsFmtV1;
    info.flags = kOvInfoPoints | kOvInfoOrder | kOvInfoFmtVersion;
    if (canvas->drawShapeObj(id, user_, info) != 0) return;
    auto shape = canvas->getShapeObj(id);
    if (!shape) return;
    const std::string url = pictureAddress(a / 1000);
    loading_[id] = {url, canvas->getPageId()};
    controller_->drawShapeObjWithUrl(shape, OrvaneWbUrlInfo{"", url, "", ""}, nextShape_);
    takeReports();
}

// As the input controller does with a picture the controller reports loaded: shown, sent, and
// recorded for undo unless it is a page background.
void Participant::pictureLoaded(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& info) {
    if (!shape) return;
    shape->setImageInfo(info.imageInfo);
    shape->setVisible(true);
    const OvShapeObjInfo placed = fullInfo(*shape);
    const OvShapeID id = shape->getShapeId();
    loading_.erase(id);
    controller_->sendShapeObjInfo(id, placed, true);
    if (placed.order != kOvOrderBg) historyOf(placed.pageId).onCreateCommandDone(id, placed);
}

// The download of url is over. An inserted picture that could not be had is dropped, never sent;
// one still listed as loading after a success is gone from its page.
void Participant::pictureDone(const std::string& url, bool failed) {
    for (auto it = loading_.begin(); it != loading_.end();) {
        if (it->second.url != url) {
            ++it;
            continue;
        }
        if (failed) {
            auto canvas = controller_->getCanvasPtr(it->second.pageId);
            if (!canvas) canvas = controller_->canvasSetAside(it->second.pageId);
            if (canvas) canvas->clearShapeObj(it->first);
        }
        it = loading_.erase(it);
    }
}

void Participant::save(const std::string& path) { EXPECT_EQ(controller_->dumpAll(path), 0); }

std::vector<Sent> Participant::record() {
    recorded_.clear();
    controller_->recordAll();
    EXPECT_FALSE(recorded_.empty());
    std::vector<Sent> out;
    out.swap(recorded_);
    return out;
}

size_t Participant::finishDownloads(uint32_t pick) {
    const size_t held = downloads_.size();
    const size_t done = held == 0 ? 0 : downloads_.complete(1 + pick % held);
    takeReports();
    return done;
}

size_t Participant::finishAllDownloads() {
    const size_t done = downloads_.completeAll();
    takeReports();
    return done;
}

void Participant::move(uint32_t pick, uint32_t a, uint32_t b) {
    auto shapes = pageShapes();
    if (shapes.empty()) return;
    auto& shape = shapes[pick % shapes.size()];
    const OvShapeObjInfo before = fullInfo(*shape);
    OvShapeObjInfo after = before;
    const float dx = static_cast<float>(a % 61) - 30;
    const float dy = static_cast<float>(b % 41) - 20;
    for (size_t i = 0; i + 1 < after.points.size(); i += 2) {
        after.points[i] += dx;
        after.points[i + 1] += dy;
    }
    for (size_t i = 0; i + 1 < after.clipData.size(); i += 2) {
        after.clipData[i] += dx;
        after.clipData[i + 1] += dy;
    }
    const OvShapeID id = shape->getShapeId();
    controller_->drawShapeObj(id, after);
    controller_->sendShapeObjInfo(id, after, true);
    history().onUpdateCommandDone(id, before, after);
}

void Participant::restyle(uint32_t pick, uint32_t a) {
    auto shapes = pageShapes();
    if (shapes.empty()) return;
    auto& shape = shapes[pick % shapes.size()];
    const OvShapeObjInfo before = fullInfo(*shape);
    OvShapeObjInfo after = before;
    after.style.lineColor = orvane::toColor(0x40506000 + (a % 256));
    after.style.lineWidth = 1 + a % 9;
    after.textInfo.format.size = 12 + a % 20;
    const OvShapeID id = shape->getShapeId();
    controller_->drawShapeObj(id, after);
    controller_->sendShapeObjInfo(id, after, true);
    history().onUpdateCommandDone(id, before, after);
}

void Participant::erase(uint32_t a, uint32_t b) {
    std::map<OvShapeID, OvShapeObjInfo> before;
    for (auto& shape : pageShapes()) before.emplace(shape->getShapeId(), fullInfo(*shape));
    const OvPoint from{static_cast<float>(a % 1000), static_cast<float>(b % 700)};
    const OvPoint to{from.x + 60, from.y + 40};
    IOrvaneWbController::ShapeList clipped;
    controller_->clipShapeObj(to, from, clipped);
    if (clipped.empty()) return;
    // While erasing, each clipped shape goes out with its visibility and clip; the end of the
    // gesture sends it whole and records the gesture as one undo step.
    for (auto& shape : clipped) {
        OvShapeObjInfo info;
        shape->getType(info.type);
        info.flags = kOvInfoVisible | kOvInfoClip;
        shape->getShapeInfo(info);
        info.user = shape->getUserId();
        info.pageId = shape->getPageId();
        controller_->sendShapeObjInfo(shape->getShapeId(), info, false);
    }
    auto& undo = history();
    undo.onGroupCommandBegin();
    for (auto& shape : clipped) {
        const OvShapeObjInfo after = fullInfo(*shape);
        controller_->sendShapeObjInfo(shape->getShapeId(), after, true);
        auto it = before.find(shape->getShapeId());
        if (it != before.end()) undo.onGroupCommandUpdate(shape->getShapeId(), it->second, after);
    }
    undo.onGroupCommandEnd();
}

void Participant::deleteShapes(uint32_t pick, uint32_t count) {
    auto shapes = pageShapes();
    if (shapes.empty()) return;
    std::vector<OvShapeID> ids;
    const size_t n = std::min<size_t>(shapes.size(), 1 + count % 3);
    for (size_t i = 0; i < n; ++i) ids.push_back(shapes[(pick + i) % shapes.size()]->getShapeId());
    for (const OvShapeID& id : ids) controller_->clearShapeObj(id);
    controller_->sendClearObjInfo(0, kOrvaneClearUnknown, user_, {{controller_->getCurrentPageId(), ids.size()}},
                                  ids);
}

void Participant::clearUser(const orvane::UserID& user, bool currentPage) {
    controller_->clearUserShapeObj(user, currentPage, 0xFF);
}

void Participant::clearAll(OrvaneClearReqType type, bool currentPage) {
    controller_->clearAllShapeObj(currentPage, type, true);
}

void Participant::undo() { history().undo(); }

void Participant::redo() { history().redo(); }

void Participant::pageControl(uint32_t ctrl, uint32_t pick) {
    const uint32_t total = controller_->getTotalPageNum();
    uint32_t pageNum = ctrl == kOrvaneWbCtrlAddPage ? pick % (total + 1) : 1 + pick % total;
    if (controller_->getPageId(static_cast<OrvaneWbCtrlType>(ctrl), pageNum, true).empty()) return;
    // The engine announces the document's new page list and current page after every page action.
    controller_->sendFileResourceInfo(controller_->getCurrentFileId());
}

void Participant::switchDocument(const std::string& fileId) { controller_->switchWhiteboardFile(fileId); }

void Participant::addExternalDocument(const std::string& fileId, uint32_t pages) {
    controller_->addExternalFile(fileId, 1 + pages % 3, 1600, 900, "ext " + fileId);
}

void Participant::addImageDocument(const std::string& fileId, uint32_t pages) {
    std::vector<std::string> urls;
    for (uint32_t i = 0; i <= pages % 3; ++i) urls.push_back(pictureAddress(pages / 3 + i));
    controller_->addBgImageFiles(fileId, urls, {}, "pictures " + fileId, OrvaneDocAux{});
}

// The documents a run removes or switches to: all but the PDF document, whose file is never
// fetched here.
std::vector<std::string> Participant::documents() {
    std::vector<std::string> ids = controller_->documentIds();
    std::erase(ids, std::string(kPdfDocument));
    return ids;
}

std::string Participant::documentToRemove(uint32_t pick) {
    std::vector<std::string> ids = documents();
    std::erase(ids, std::string(kDefaultDocId));
    if (ids.empty()) return "";
    const std::string current = controller_->getCurrentFileId();
    const bool removeCurrent = pick % 2 == 0 && current != kDefaultDocId && current != kPdfDocument;
    return removeCurrent ? current : ids[(pick / 2) % ids.size()];
}

bool Participant::removeDocument(const std::string& fileId) { return controller_->removeWhiteboardFile(fileId) == 0; }

void Participant::switchToDocument(uint32_t pick) {
    const std::vector<std::string> ids = documents();
    if (!ids.empty()) controller_->switchWhiteboardFile(ids[pick % ids.size()]);
}

std::string Participant::boardDigest() {
    // A page's background shape is sent once its picture is loaded; one without its picture (not
    // loaded yet, or its address fails) stays with the participant whose host gave the document
    // its pictures, so it is left out of what everyone must share.
    const std::string shared = controller_->pagesDigest([](IOvShapeObj& shape) {
        if (shape.getShapeId().id.rfind(kBgShapePrefix, 0) != 0) return true;
        OvImageInfo image;
        shape.getImageInfo(image);
        return !image.url.empty();
    });
    // Each participant lists documents in the order they reached it; nothing sent orders them, and
    // "doc0", the one a removal falls back to, is first everywhere. They are compared sorted.
    std::istringstream docs(controller_->documentsDigest());
    std::vector<std::string> docLines;
    for (std::string line; std::getline(docs, line);) docLines.push_back(line + "\n");
    std::sort(docLines.begin(), docLines.end());
    std::string documents;
    for (const std::string& line : docLines) documents += line;
    return "current " + controller_->getCurrentFileId() + "\n" + documents + shared;
}

}  // namespace convergetest
