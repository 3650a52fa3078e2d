// The whole whiteboard as the messages peers exchange: written into a dump file and replayed from
// one, handed to the engine as a record stream, and the snapshot request that the next render pass
// fulfils.
//
// Dump file: records until the end of the file, each a 4-byte big-endian length N followed by N
// bytes of base64 text of one message. A file is outside input like any received message: each
// length is checked against the bytes left and the largest record a message can make before
// anything is allocated, and a cut or oversized record ends the replay.
#include <map>
#include <set>
#include <vector>

#include "controller/COrvaneWbControllerImpl.h"
#include "controller/FlagScope.h"
#include "foundation/Base64.h"
#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObj.h"

namespace {

// Every part but the region: a shape describes itself completely for a dump or a record.
constexpr uint16_t kAllButRegion = 0xFFEF;

}  // namespace

void COrvaneWbControllerImpl::buildStateMessages(const std::function<void(std::string&&)>& emit) {
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<IOrvaneWbCanvas>> pages;
    // A save or a record is no edit: every message carries the time its identity already has.
    const TimeFor resend = resendTimes();
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (uint32_t i = 0; i < fileManager.getFileCount(); ++i) {
            std::shared_ptr<OrvaneWbFile> file = fileManager.getDocFileInfo(fileManager.getFileId(i));
            if (file) texts.push_back(toDocJson(file, resend));
        }
        texts.push_back(messageWriter.toActiveJson("activeDoc", currentFileId, resend));
        if (visionState != 0) {
            const OvVision view = visionCtx.toVision();
            texts.push_back(messageWriter.toVisionJson("vision", view.x, view.y, view.width, view.height, resend));
        }
        for (const auto& [pageId, canvas] : canvases) {
            if (canvas) pages.push_back(canvas);
        }
        // Pages set aside keep shapes that a later page list may bring back (as it does on every
        // other participant); the receiver sets them aside too. Oldest first, as they were kept.
        for (const std::string& pageId : removedPagesOrder) {
            auto aside = removedPages.find(pageId);
            if (aside != removedPages.end() && aside->second) pages.push_back(aside->second);
        }
    }
    for (std::string& text : texts) emit(std::move(text));

    std::map<const IOrvaneWbCanvas*, std::vector<PictureWaiter>> waiting = receivedWaitingByPage();
    // A picture inserted here is sent once its picture is here, and dropped if it cannot be had:
    // until then it is this user's alone, and a receiver of it would keep a shape nobody else has.
    const std::set<OvShapeID> unsent = pictureDownloads->insertedLoading();
    for (const std::shared_ptr<IOrvaneWbCanvas>& canvas : pages) {
        struct Shape {
            OvShapeID id;
            OvShapeObjInfo info;
        };
        std::vector<Shape> shapes;
        canvas->enumShapeObj(
            true,
            [&shapes](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj> shape) {
                Shape s{id, {}};
                shape->getType(s.info.type);
                s.info.flags = kAllButRegion;
                shape->getShapeInfo(s.info);
                shapes.push_back(std::move(s));
            },
            nullptr);
        for (Shape& s : shapes) {
            if (unsent.count(s.id) == 0) emit(toDrawJson(s.id, s.info, true, resend));
        }
        // Received pictures still loading here, as they arrived: a joiner or a replay fetches them
        // itself, and they come after the page's drawn shapes, as they are drawn here.
        auto page = waiting.find(canvas.get());
        if (page == waiting.end()) continue;
        for (PictureWaiter& w : page->second) {
            w.info.user = w.user;  // the owner, as the shape is drawn once its picture is here
            emit(toDrawJson(w.id, w.info, true, resend));
        }
    }
}

std::map<const IOrvaneWbCanvas*, std::vector<PictureWaiter>> COrvaneWbControllerImpl::receivedWaitingByPage() {
    std::map<const IOrvaneWbCanvas*, std::vector<PictureWaiter>> byPage;
    for (PictureWaiter& w : pictureDownloads->receivedWaiting()) {
        // A background another one replaced meanwhile is never drawn here.
        const std::shared_ptr<IOrvaneWbCanvas> canvas = w.canvas.lock();
        if (canvas && !backgroundSuperseded(w)) byPage[canvas.get()].push_back(std::move(w));
    }
    return byPage;
}

void COrvaneWbControllerImpl::dumpMsg(std::ofstream& out, std::string&& text) {
    std::string b64;
    orvane::base64Encode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), b64);
    const uint32_t n = static_cast<uint32_t>(b64.size());
    const char length[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                            static_cast<char>(n)};
    out.write(length, 4);
    out.write(b64.data(), static_cast<std::streamsize>(b64.size()));
}

int COrvaneWbControllerImpl::dumpAll(std::string path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::dumpAll open file failed " << path;
        return -4;
    }
    buildStateMessages([&](std::string&& text) { dumpMsg(out, std::move(text)); });
    out.close();
    return 0;
}

void COrvaneWbControllerImpl::loadMsg(const std::string& record) {
    std::vector<unsigned char> bytes;
    orvane::base64Decode(record, record.size(), bytes);
    static_cast<IOrvaneWbController*>(this)->onRecvMsg(std::string(bytes.begin(), bytes.end()));
}

int COrvaneWbControllerImpl::loadFile(std::string path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size <= 0) return 0;
    uint64_t left = static_cast<uint64_t>(size);
    uint32_t records = 0;
    // The records restore state; none of them is a message delivered in this session's order.
    const FlagScope scope(inDumpReplay);
    replayRestoresOwn = orderLedger.size() == 0 && messageWriter.clock().size() == 0;
    while (left >= 4) {
        unsigned char head[4];
        if (!in.read(reinterpret_cast<char*>(head), 4)) break;
        left -= 4;
        const uint32_t n = (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) |
                           uint32_t{head[3]};
        if (n > left || n > kMaxDumpRecordBytes) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::loadFile record of " << n << " bytes with "
                                        << left << " left, replay stops after " << records << " records";
            break;
        }
        std::string record(n, '\0');
        if (n != 0 && !in.read(record.data(), n)) break;
        left -= n;
        ++records;
        loadMsg(record);
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::loadFile replayed " << records << " records";
    return 0;
}

void COrvaneWbControllerImpl::onMsg(std::string&& text) {
    callback_.call([&](Callback* c) { c->onRecordedData(std::move(text)); });
}

int COrvaneWbControllerImpl::recordAll() {
    buildStateMessages([this](std::string&& text) { onMsg(std::move(text)); });
    return 0;
}
