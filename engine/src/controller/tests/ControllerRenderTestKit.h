// A callback that records the picture, save and PDF notifications of the controller.
#pragma once

#include <string>

#include "controller/tests/ControllerTestKit.h"

namespace rendertest {

// Extends the recording callback so that message sends, clear requests, snapshot, PDF page and
// save notifications are also recorded as one-line strings, which tests compare against the lists
// they take().
struct PictureCallback : ctltest::RecordingCallback {
    void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) override { rec("send " + msg); }
    // Records the message type, the id and each shape id in list order, separated by spaces; the
    // two clear-type arguments are not part of the text.
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, std::string messageType, std::string id,
                        std::vector<OvShapeID> ids) override {
        std::string call = "clear " + messageType + " " + id;
        for (const auto& one : ids) call += " " + one.id;
        rec(call);
    }
    void onSnapshotComplete(OrvaneResult r, const std::string& path) override {
        rec("complete " + std::to_string(r) + " " + path);
    }
    // The text marks the part as a document part or a board part and, only when last is set, adds
    // "last" before the path.
    void onSnapshotPartDone(OrvaneResult r, bool docPart, bool last, const std::string& path) override {
        rec("part " + std::to_string(r) + (docPart ? " doc" : " board") + (last ? " last " : " ") + path);
    }
    void onSnapPdfPageDone(const std::string& id, const std::string& board, const std::string& doc, uint32_t page,
                           uint32_t total) override {
        rec("pdfpage " + id + " [" + board + "] " + doc + " " + std::to_string(page) + "/" + std::to_string(total));
    }
    // Page and total are written as page/total, followed by "thumb" or "full" for the picture
    // kind.
    void onWhiteboardFileSave(const std::string& id, const std::string& dir, uint32_t page, uint32_t total,
                              bool thumbnail) override {
        rec("save " + id + " " + dir + " " + std::to_string(page) + "/" + std::to_string(total) +
            (thumbnail ? " thumb" : " full"));
    }
    void onPdfSnapshotRequest(const std::string& id, OrvaneSnapshotMode mode, const std::string& dir) override {
        rec("pdfsnap " + id + " " + std::to_string(mode) + " " + dir);
    }
    void onPdfSaveRequest(const std::string& id, uint32_t page, const std::string& dir) override {
        rec("pdfsave " + id + " " + std::to_string(page) + " " + dir);
    }
};

}  // namespace rendertest
