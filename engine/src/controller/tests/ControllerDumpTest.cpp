// Messages between controllers, dump files and their replay, the record stream and snapshot
// requests.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "controller/tests/RecvTestKit.h"
#include "foundation/Base64.h"
#include "foundation/MessageVocabulary.h"

using namespace recvtest;

namespace {

// A record of every part a kind carries, with values that survive the six significant digits of
// the message text exactly.
OvShapeObjInfo recordOf(OvWbDrawType type, const orvane::UserID& owner) {
    OvShapeObjInfo info;
    info.type = type;
    info.user = owner;
    info.pageId = "doc0-1";
    info.points = {1.5f, -2.25f, 640.0f, 359.5f, 0.125f, 3.0f};
    info.style.lineColor = orvane::toColor(0x11223344);
    info.style.fillColor = orvane::toColor(0xAABBCCDD);
    info.style.lineWidth = 7;
    info.style.fillType = kOvFillColorBorder;
    info.textInfo.text = "line one\nzwei";
    info.textInfo.format = OvTextFormat{kOvFontItalic, orvane::toColor(0x000000FF), 36};
    info.imageInfo = OvImageInfo{"", 300, 200, "", ""};
    info.mediaInfo.url = "https://m.example/clip.mp3";
    info.mediaInfo.localPath = info.mediaInfo.url;
    info.order = kOvOrderFront;
    info.orderTime = "2024-05-06T07:08:09.010Z";
    info.visible = true;
    info.fmtVersion = kOvPointsFmtV1;
    info.flags = 0xFFEF;
    return info;
}

// Sixteen kinds; the peer test gives each one its own shape id, "k" followed by the kind's numeric
// value, so every kind lands as a separate shape on the same page.
const OvWbDrawType kKinds[] = {kOvDrawPen,   kOvDrawLine,    kOvDrawRect,  kOvDrawEllipse, kOvDrawImage,
                               kOvDrawText,  kOvDrawEraser,  kOvDrawArrow, kOvDrawPolyline, kOvDrawPolygon,
                               kOvDrawArc,   kOvDrawCurve,   kOvDrawVideo, kOvDrawAudio,    kOvDrawVanishingPen,
                               kOvDrawHighlighter};

// The message this controller sends for one of its shapes, as a full announcement describes it.
std::string announce(RecvController& c, const std::string& pageId, const OvShapeID& id) {
    auto shape = c.shape(pageId, id);
    EXPECT_NE(shape, nullptr);
    OvShapeObjInfo info;
    // The type is read first and the flags are set to the same mask recordOf uses before
    // getShapeInfo fills the rest of the same struct.
    shape->getType(info.type);
    info.flags = 0xFFEF;
    shape->getShapeInfo(info);
    return c.writer().toDrawJson(id, info, true, nullptr);
}

// Builds one line per shape, "user/id text", in the canvas's enumeration order. Two controllers
// give equal digests only if they hold the same shapes in the same order with the same text.
std::string pageDigest(RecvController& c, const std::string& pageId) {
    std::string out;
    c.getCanvasPtr(pageId)->enumShapeObj(
        true,
        [&](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj> s) {
            out += orvane::fromUserID(id.user) + "/" + id.id + " " + RecvController::shapeText(*s) + "\n";
        },
        nullptr);
    return out;
}

TEST(ControllerPeers, EveryKindWrittenByOneIsRebuiltByTheOthers) {
    RecvController a("node-a");
    RecvController b("node-b");
    RecvController c("node-c");
    const orvane::UserID owner{"u-node-a", "app"};
    for (OvWbDrawType type : kKinds) {
        SCOPED_TRACE(type);
        const OvShapeID id{owner, "k" + std::to_string(type)};
        // Zero is the success result for a local draw, and onRecvMsg uses zero for a message that
        // was applied.
        ASSERT_EQ(a.getCanvasPtr("doc0-1")->drawShapeObj(id, owner, recordOf(type, owner)), 0);
        const std::string text = announce(a, "doc0-1", id);
        ASSERT_EQ(b.onRecvMsg(text), 0);
        ASSERT_EQ(c.onRecvMsg(text), 0);
        ASSERT_NE(b.shape("doc0-1", id), nullptr);
        EXPECT_EQ(RecvController::shapeText(*b.shape("doc0-1", id)), RecvController::shapeText(*a.shape("doc0-1", id)));
    }
    // The per-shape checks above cannot see extra shapes. The whole-page digests also prove that B
    // and C hold nothing A lacks.
    EXPECT_EQ(pageDigest(b, "doc0-1"), pageDigest(a, "doc0-1"));
    EXPECT_EQ(pageDigest(c, "doc0-1"), pageDigest(a, "doc0-1"));

    // B edits A's line; its clock has seen A's time, so A and C take the edit.
    const OvShapeID line{owner, "k" + std::to_string(kOvDrawLine)};
    OvShapeObjInfo moved = recordOf(kOvDrawLine, owner);
    // Only the points change, and the flags name only the points part, so the edit carries the
    // move and not a full record.
    moved.points = {100, 100, 200, 200};
    moved.flags = kOvInfoPoints;
    const std::string edit = b.writer().toDrawJson(line, moved, true, nullptr);
    ASSERT_EQ(b.onRecvMsg(edit), 1);  // B's own echo
    // Receiving its own message gives 1 rather than 0, so B draws the move on its canvas directly.
    // A and C are then compared against that page.
    ASSERT_EQ(b.getCanvasPtr("doc0-1")->drawShapeObj(line, owner, moved), 0);
    EXPECT_EQ(a.onRecvMsg(edit), 0);
    EXPECT_EQ(c.onRecvMsg(edit), 0);
    EXPECT_EQ(pageDigest(a, "doc0-1"), pageDigest(b, "doc0-1"));
    EXPECT_EQ(pageDigest(c, "doc0-1"), pageDigest(b, "doc0-1"));
}

// mkstemp creates a uniquely named file and the descriptor is closed at once; only the path is
// kept. The destructor deletes the file, and write truncates it, so each case starts from exactly
// the given bytes.
struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/zv_dump_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string bytes() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& bytes) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
};

// Splits a dump into records. Each record is a four-byte big-endian length followed by that many
// base64 characters. For example, the header 00 00 00 08 gives n = 8, the next eight characters
// decode to at most six bytes, and parsing resumes at at + 12. The loop stops once fewer than four
// bytes remain; substr clamps a length that runs past the end.
std::vector<std::string> records(const std::string& file) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at + 4 <= file.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at);
        const size_t n = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | size_t{p[3]};
        std::vector<unsigned char> decoded;
        orvane::base64Decode(file.substr(at + 4, n), n, decoded);
        out.emplace_back(decoded.begin(), decoded.end());
        at += 4 + n;
    }
    return out;
}

TEST(ControllerDump, AFreshWhiteboardDumpsItsDocumentAndActiveDocument) {
    ctltest::TestController c;
    ASSERT_EQ(c.initialize(ctltest::config(), nullptr, nullptr), 0);
    TempFile file;
    ASSERT_EQ(c.dumpAll(file.path), 0);
    const std::string bytes = file.bytes();
    ASSERT_GE(bytes.size(), 4u);
    // Reads the first record's length by hand, so the framing is checked without relying on
    // records().
    const uint32_t first = (uint32_t{static_cast<unsigned char>(bytes[0])} << 24) |
                           (uint32_t{static_cast<unsigned char>(bytes[1])} << 16) |
                           (uint32_t{static_cast<unsigned char>(bytes[2])} << 8) | static_cast<unsigned char>(bytes[3]);
    ASSERT_LE(4u + first, bytes.size());
    const std::vector<std::string> texts = records(bytes);
    ASSERT_EQ(texts.size(), 2u);
    // The stored length must equal the padded base64 size of the decoded text. A 10-byte text
    // gives 10 / 3 * 4 = 12 plus 4 for the remainder, so 16.
    EXPECT_EQ(first, texts[0].size() / 3 * 4 + (texts[0].size() % 3 ? 4 : 0));
    const json doc = json::parse(texts[0]);
    EXPECT_EQ(doc["type"], "resource");
    EXPECT_EQ(doc["message"]["resourceType"], "doc");
    EXPECT_EQ(json::parse(texts[1])["message"]["resourceType"], "active");
    // A directory that does not exist makes dumpAll fail with -4 rather than 0.
    EXPECT_EQ(c.dumpAll("/nonexistent-dir/x/dump.bin"), -4);
}

TEST(ControllerDump, AReplayRebuildsTheBoardAndACutFileStopsAtItsLastWholeRecord) {
    RecvController a("node-a");
    const orvane::UserID owner{"u-node-a", "app"};
    for (OvWbDrawType type : {kOvDrawPen, kOvDrawRect, kOvDrawText}) {
        const OvShapeID id{owner, "k" + std::to_string(type)};
        ASSERT_EQ(a.getCanvasPtr("doc0-1")->drawShapeObj(id, owner, recordOf(type, owner)), 0);
    }
    // A peer's line arrives on a second document, docB-1, with a sender name. kPeerShape is the id
    // the later checks look up for it.
    ASSERT_EQ(a.onRecvMsg(message(R"({"pageId":"docB-1","shape":"line","data":"1 2 3 4","name":"Nine"})")), 0);
    TempFile file;
    ASSERT_EQ(a.dumpAll(file.path), 0);
    const std::vector<std::string> texts = records(file.bytes());
    ASSERT_EQ(texts.size(), 3u + 1u + 4u);  // three documents, the active document, four shapes

    RecvController b("node-b");
    EXPECT_EQ(b.loadFile(file.path), 0);
    EXPECT_EQ(pageDigest(b, "doc0-1"), pageDigest(a, "doc0-1"));
    EXPECT_EQ(pageDigest(b, "docB-1"), pageDigest(a, "docB-1"));
    EXPECT_EQ(b.nameOf(kPeerShape.user), "Nine");

    // Cut inside the last record: every whole record before it is applied.
    const std::string bytes = file.bytes();
    // Dropping the last five bytes cuts the final record, which is the peer's line. The earlier
    // records still restore doc0-1, but docB-1 has no peer shape.
    file.write(bytes.substr(0, bytes.size() - 5));
    RecvController c("node-c");
    EXPECT_EQ(c.loadFile(file.path), 0);
    EXPECT_EQ(pageDigest(c, "doc0-1"), pageDigest(a, "doc0-1"));
    EXPECT_EQ(c.shape("docB-1", kPeerShape), nullptr);

    // Replaying into the controller that wrote it, outside a sync: every message is its own echo.
    file.write(bytes);
    // Loading its own dump changes nothing: every record is treated as an echo, so the board
    // digest stays the same.
    const std::string before = a.digest();
    EXPECT_EQ(a.loadFile(file.path), 0);
    EXPECT_EQ(a.digest(), before);
}

// The same node back after a restart: a fresh controller under the node id that wrote the dump
// restores every record (they name that node as editor) instead of dropping them as own echoes.
TEST(ControllerDump, AFreshControllerUnderTheWritersNodeIdRestoresTheDump) {
    RecvController a("node-a");
    const orvane::UserID owner{"u-node-a", "app"};
    for (OvWbDrawType type : {kOvDrawPen, kOvDrawRect}) {
        const OvShapeID id{owner, "k" + std::to_string(type)};
        ASSERT_EQ(a.getCanvasPtr("doc0-1")->drawShapeObj(id, owner, recordOf(type, owner)), 0);
    }
    ASSERT_EQ(a.onRecvMsg(message(R"({"pageId":"docB-1","shape":"line","data":"1 2 3 4","name":"Nine"})")), 0);
    TempFile file;
    ASSERT_EQ(a.dumpAll(file.path), 0);

    // The new controller has the same node id but an empty board, so the records are not held back
    // as its own echoes.
    RecvController restarted("node-a");
    ASSERT_EQ(restarted.shape("docB-1", kPeerShape), nullptr);
    EXPECT_EQ(restarted.loadFile(file.path), 0);
    EXPECT_EQ(pageDigest(restarted, "doc0-1"), pageDigest(a, "doc0-1"));
    EXPECT_EQ(pageDigest(restarted, "docB-1"), pageDigest(a, "docB-1"));
    EXPECT_NE(restarted.shape("docB-1", kPeerShape), nullptr);
}

TEST(ControllerDump, RecordLengthsAreCheckedBeforeAnythingIsAllocated) {
    RecvController a("node-a");
    ASSERT_EQ(a.onRecvMsg(message(R"({"pageId":"doc0-1","shape":"line","data":"1 2 3 4"})")), 0);
    TempFile file;
    ASSERT_EQ(a.dumpAll(file.path), 0);
    const std::string good = file.bytes();
    // Each case pairs the file bytes with whether the peer line from the good dump should appear
    // after loading.
    struct Case {
        const char* name;
        std::string bytes;
        bool applied;
    } cases[] = {
        {"empty file", "", false},
        {"short length", std::string("\0\0", 2), false},
        {"length beyond the file", std::string("\xff\xff\xff\xf0", 4) + "abcd", false},
        {"length beyond the record limit", std::string("\x7f\xff\xff\xff", 4) + std::string(64, 'A'), false},
        {"good records after an empty one", std::string(4, '\0') + good, true},
        {"garbage record then good ones", std::string("\0\0\0\x04", 4) + "!!!!" + good, true},
        {"good records then an oversized one", good + std::string("\xff\xff\xff\xff", 4), true},
    };
    // A fresh controller per case keeps one case's shapes from showing up in the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        file.write(k.bytes);
        RecvController b("node-b");
        // loadFile returns 0 for every malformed file, and for a missing file below. Success is
        // judged by whether the shape was applied.
        EXPECT_EQ(b.loadFile(file.path), 0);
        EXPECT_EQ(b.shape("doc0-1", kPeerShape) != nullptr, k.applied);
    }
    RecvController b("node-b");
    EXPECT_EQ(b.loadFile("/nonexistent/dump.bin"), 0);
}

// Collects each recorded message and each PDF snapshot request as one "id mode dir" string, so the
// tests can compare them directly.
struct RecordingSink : ctltest::RecordingCallback {
    std::vector<std::string> recorded;
    std::vector<std::string> pdfRequests;
    void onRecordedData(std::string text) override { recorded.push_back(std::move(text)); }
    void onPdfSnapshotRequest(const std::string& id, OrvaneSnapshotMode mode, const std::string& dir) override {
        pdfRequests.push_back(id + " " + std::to_string(mode) + " " + dir);
    }
};

TEST(ControllerDump, TheRecordStreamHoldsTheMessagesOfADump) {
    RecordingSink sink;
    RecvController a("node-a", nullptr, &sink);
    ASSERT_EQ(a.onRecvMsg(message(R"({"pageId":"doc0-1","shape":"line","data":"1 2 3 4"})")), 0);
    TempFile file;
    ASSERT_EQ(a.dumpAll(file.path), 0);
    const std::vector<std::string> dumped = records(file.bytes());
    ASSERT_EQ(a.recordAll(), 0);
    // recordAll must emit the same messages in the same order as dumpAll writes records.
    ASSERT_EQ(sink.recorded.size(), dumped.size());
    for (size_t i = 0; i < dumped.size(); ++i) {
        json x = json::parse(sink.recorded[i]);
        json y = json::parse(dumped[i]);
        // Stamped anew for each message, so it is removed from both sides before comparing.
        x.erase("operationTime");  // stamped anew for each message
        y.erase("operationTime");
        EXPECT_EQ(x, y) << i;
    }
}

TEST(ControllerDump, SnapshotRequestsWaitForTheNextPassAndPdfPagesAskTheHost) {
    RecordingSink sink;
    RecvController c("node-a", nullptr, &sink);
    int redraws = 0;
    c.setObjUpdateObserver([&] { ++redraws; });
    // On an ordinary page the request is only stored as pending and one redraw is signalled. The
    // host is not asked.
    EXPECT_EQ(c.snapshot(kOrvaneSnapshotThumbnail, "/tmp/shots/a.png"), 0);
    EXPECT_TRUE(c.snapshotPending());
    EXPECT_EQ(c.snapshotMode(), kOrvaneSnapshotThumbnail);
    EXPECT_EQ(c.snapshotFile(), "/tmp/shots/a.png");
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(sink.pdfRequests.empty());

    // Switching to the PDF document changes how the next snapshot request is handled.
    c.onSwitchDoc(c.getDocFile("pdf1"));
    ASSERT_EQ(c.getCurrentFileType(), kOrvaneFilePdf);
    EXPECT_EQ(c.snapshot(kOrvaneSnapshotThumbnail, "/tmp/shots/b.png"), 0);
    // On a PDF page a thumbnail request is stored with the content mode instead of the mode asked
    // for.
    EXPECT_EQ(c.snapshotMode(), kOrvaneSnapshotContent);
    // The host receives the document id, a mode and the directory part of the path, with the file
    // name dropped.
    EXPECT_EQ(sink.pdfRequests, std::vector<std::string>{"pdf1 1 /tmp/shots/"});
    EXPECT_EQ(c.snapshot(kOrvaneSnapshotView, "plain.png"), 0);
    // A path with no directory part is passed through whole. The view request is reported with the
    // same mode as the thumbnail request before it.
    EXPECT_EQ(sink.pdfRequests.back(), "pdf1 1 plain.png");
    // The observer captures the local redraw counter by reference, so it is cleared before that
    // counter goes out of scope.
    c.setObjUpdateObserver(nullptr);
}

}  // namespace
