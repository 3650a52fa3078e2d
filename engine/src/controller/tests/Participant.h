// One participant of a relayed whiteboard: a controller with its own node id, user and operation
// clock, the per-page undo histories an input controller would keep, and the local edits a user
// makes (each applied at once and sent, as the input controller does). What the controller sends
// is collected in an outbox that the relay empties.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/tests/RecvTestKit.h"
#include "undo/COrvaneWbLocalCommandManager.h"

namespace convergetest {

// One thing a participant sent: a message text, or a clear request as the signalling service
// receives it (the identities already written as the service's cleared-message entries).
struct Sent {
    bool clear = false;
    std::string text;
    OrvaneClearReqType clearType = kOrvaneClearAll;
    OrvaneClearReqType subType = kOrvaneClearAll;
    std::string messageType;
    std::vector<std::string> ids;
    orvane::UserID op;
};

class Participant {
public:
    // steadyNs: the steady clock every participant shares (the relay advances it); the wall clock
    // reads a fixed start plus wallOffsetMs plus the steady time elapsed.
    Participant(const std::string& node, int64_t wallOffsetMs, const int64_t& steadyNs);

    recvtest::RecvController& controller() { return *controller_; }
    orvane::UserID user() const { return user_; }
    std::vector<Sent> takeSent();

    // Applies a delivered item as the engine does: a message through the reader, a clear through
    // the clear handler.
    void deliver(const Sent& item);

    // Local edits on the current page. Numbers pick among what exists when the edit runs, so an
    // edit list stays meaningful when some of its edits are removed.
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
    // Document operations. Pictures of image documents are never fetched: a participant has no
    // resource cache and no download helper, so a page's background shape keeps no picture.
    void addExternalDocument(const std::string& fileId, uint32_t pages);
    void addImageDocument(const std::string& fileId, uint32_t pages);
    // pick chooses among the documents other than "doc0"; an even pick chooses the current one
    // (when that is not "doc0"). Empty when there is none.
    std::string documentToRemove(uint32_t pick);
    bool removeDocument(const std::string& fileId);
    void switchToDocument(uint32_t pick);

    // The board as every participant must end up seeing it: the current document, every
    // document's pages and current page, and every page's shapes.
    std::string boardDigest();

private:
    COrvaneWbLocalCommandManager& history();
    std::vector<std::shared_ptr<IOvShapeObj>> pageShapes();
    static OvShapeObjInfo fullInfo(IOvShapeObj& shape);
    std::string orderTime();
    std::vector<std::string> documents();

    struct Outbox : ctltest::RecordingCallback {
        Participant* owner = nullptr;
        void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) override;
        void onSendClearReq(OrvaneClearReqType type, OrvaneClearReqType subType, std::string messageType,
                            std::string id, std::vector<OvShapeID> ids) override;
    };

    std::string node_;
    orvane::UserID user_;
    int64_t wallOffsetMs_;
    const int64_t& steadyNs_;
    Outbox outbox_;
    std::vector<Sent> sent_;
    std::shared_ptr<recvtest::RecvController> controller_;
    std::map<std::string, std::unique_ptr<COrvaneWbLocalCommandManager>> histories_;
    uint32_t nextShape_ = 0;
};

}  // namespace convergetest
