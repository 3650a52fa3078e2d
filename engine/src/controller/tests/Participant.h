// One participant of a relayed whiteboard: a controller with its own node id, user and operation
// clock, its own resource cache, the per-page undo histories an input controller would keep, and the
// local edits a user makes (each applied at once and sent, as the input controller does; an inserted
// picture once it is loaded). What the controller sends is collected in an outbox that the relay
// empties. The controller's downloads are held in the participant until the schedule completes them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/tests/HeldDownloads.h"
#include "controller/tests/RecvTestKit.h"
#include "controller/tests/RelayedItem.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/tests/TestImages.h"
#include "undo/COrvaneWbLocalCommandManager.h"

namespace convergetest {

using relaytest::Sent;

class Participant {
public:
    // steadyNs: the steady clock every participant shares (the relay advances it); the wall clock
    // reads a fixed start plus wallOffsetMs plus the steady time elapsed.
    Participant(const std::string& node, int64_t wallOffsetMs, const int64_t& steadyNs);
    // One that joins a board already running: a fresh controller with the default document only,
    // node id (and shape id prefix) node, user "u-<userNode>".
    struct Late {
        std::string userNode;
    };
    Participant(const std::string& node, const Late& late, int64_t wallOffsetMs, const int64_t& steadyNs);

    recvtest::RecvController& controller() { return *controller_; }
    orvane::UserID user() const { return user_; }
    std::vector<Sent> takeSent();

    // Applies a delivered item as the engine does: a message through the reader, a clear through
    // the clear handler.
    void deliver(const Sent& item);

    // Local edits on the current page. Numbers pick among what exists when the edit runs, so an
    // edit list stays meaningful when some of its edits are removed. An image is inserted from a
    // picture address: it is sent and recorded once its picture is loaded, and dropped unsent when
    // the picture cannot be had; until then no other edit picks it.
    void create(OvWbDrawType type, uint32_t a, uint32_t b);
    void move(uint32_t pick, uint32_t a, uint32_t b);
    void restyle(uint32_t pick, uint32_t a);
    void erase(uint32_t a, uint32_t b);
    void deleteShapes(uint32_t pick, uint32_t count);
    void clearUser(const orvane::UserID& user, bool currentPage);
    void clearAll(OrvaneClearReqType type, bool currentPage);
    void undo();
    void redo();
    void pageControl(uint32_t ctrl, uint32_t pick);
    void switchDocument(const std::string& fileId);
    // Document operations. An image document's pages get background pictures from picture
    // addresses, some of which fail; a loaded background is sent, as the input controller sends
    // every picture the controller reports loaded.
    void addExternalDocument(const std::string& fileId, uint32_t pages);
    void addImageDocument(const std::string& fileId, uint32_t pages);
    // pick chooses among the documents other than "doc0"; an even pick chooses the current one
    // (when that is not "doc0"). Empty when there is none.
    std::string documentToRemove(uint32_t pick);
    bool removeDocument(const std::string& fileId);
    void switchToDocument(uint32_t pick);

    // Whether an inserted picture is still loading (its shape is on the page, not yet sent).
    bool loadingPictures() const { return !loading_.empty(); }
    // Writes the whole board into a dump file (a save) or the record stream, returned as message
    // items; both leave the board and what is sent alone.
    void save(const std::string& path);
    std::vector<Sent> record();

    // Completes some of the downloads held (1 + pick modulo their number), or all of them, those
    // the completions ask for included; both return how many were completed.
    size_t finishDownloads(uint32_t pick);
    size_t finishAllDownloads();

    // The board as every participant must end up seeing it: the current document, every
    // document's pages and current page, and every page's shapes (an image's picture address and
    // size are set only once its picture is loaded, so they tell whether it has its picture).
    std::string boardDigest();

    // A picture address: most answer with a picture, one with bytes that are no picture, two fail.
    static std::string pictureAddress(uint32_t pick);

private:
    // The controller with its downloads held in the participant instead of handed to the helper.
    class HoldingController : public recvtest::RecvController {
    public:
        HoldingController(const std::string& node, Callback* cb, orvane::OrvaneOperationClock::WallMs wall,
                          orvane::OrvaneOperationClock::SteadyNs steady, orvane::OrvaneCacheMgr* cache,
                          HeldDownloads& held, bool withDocuments, const std::string& userNode)
            : RecvController(node, cb, std::move(wall), std::move(steady), cache, withDocuments, userNode),
              held_(held) {}
        void requestDownload(const std::string& url, uint32_t, int,
                             std::function<int(const std::vector<uint8_t>&)> onSuccess,
                             std::function<int(const std::string&)> onFail) override {
            held_.hold(url, std::move(onSuccess), std::move(onFail));
        }

    private:
        HeldDownloads& held_;
    };

    Participant(const std::string& node, const std::string& userNode, bool withDocuments, int64_t wallOffsetMs,
                const int64_t& steadyNs);
    void insertPicture(uint32_t a, uint32_t b);
    void pictureLoaded(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& info);
    void pictureDone(const std::string& url, bool failed);
    void takeReports();
    COrvaneWbLocalCommandManager& history();
    COrvaneWbLocalCommandManager& historyOf(const std::string& pageId);
    std::vector<std::shared_ptr<IOvShapeObj>> pageShapes();
    static OvShapeObjInfo fullInfo(IOvShapeObj& shape);
    std::string orderTime();
    std::vector<std::string> documents();

    struct Outbox : ctltest::RecordingCallback {
        Participant* owner = nullptr;
        void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) override;
        void onSendClearReq(OrvaneClearReqType type, OrvaneClearReqType subType, std::string messageType,
                            std::string id, std::vector<OvShapeID> ids) override;
        void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                                   const std::string& detail) override;
        void onRecordedData(std::string text) override {
            Sent item;
            item.text = std::move(text);
            owner->recorded_.push_back(std::move(item));
        }
    };
    // The input controller's side of a loaded picture.
    struct Observer : ctltest::RecordingObserver {
        Participant* owner = nullptr;
        void onPageUpdate(const std::string&) override {}
        void onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) override {
            owner->pictureLoaded(shape, info);
        }
    };
    // An inserted picture still loading: its address and page.
    struct Loading {
        std::string url;
        std::string pageId;
    };
    // A download's end as the controller reported it.
    struct Report {
        std::string url;
        bool failed;
    };

    std::string node_;
    orvane::UserID user_;
    int64_t wallOffsetMs_;
    const int64_t& steadyNs_;
    Outbox outbox_;
    Observer observer_;
    std::vector<Sent> sent_;
    zvtest::TempDir cacheDir_;
    orvane::OrvaneCacheMgr cache_;
    OrvaneWbControllerHelper helper_;  // never asked: the controller's downloads are held below
    HeldDownloads downloads_;
    std::shared_ptr<HoldingController> controller_;
    std::map<std::string, std::unique_ptr<COrvaneWbLocalCommandManager>> histories_;
    std::map<OvShapeID, Loading> loading_;
    std::vector<Report> reports_;
    uint32_t nextShape_ = 0;
    std::vector<Sent> recorded_;  // messages of the record stream
};

}  // namespace convergetest
