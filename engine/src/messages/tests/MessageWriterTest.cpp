/*
 * Checks that OrvaneMessageWriter produces exactly the stored fixture text for each object and
 * resource message kind. It then checks single rules on parsed output: defaults before join
 * information, when a stamp's url and a document's width and url appear, and which type-specific
 * part a shape carries. Further tests cover invalid UTF-8 replacement, per-identity operation
 * times and clear request contents. The last one checks that points written straight into the text
 * agree with the drawPayload tree. Writer cases use msgtest::FrozenWriter so clock readings
 * repeat, and the time test moves its steady counter by hand to advance the clock.
 */
#include "messages/OrvaneMessageWriter.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/MessageVocabulary.h"
#include "MessageTestKit.h"
#include "messages/OrvaneClearRequest.h"

namespace {

using namespace orvane;
using json = nlohmann::json;
using msgtest::fixture;
using msgtest::FrozenWriter;

// Shared sender for every case; its two parts also form derived ids, as cursorMessageId(kU1)
// giving "u1_a1-cursor" in the clear request test.
const UserID kU1{"u1", "a1"};
// Display name with multi-byte UTF-8, given to the pen and the cursor so their goldens pin how
// such bytes appear in the text.
const std::string kAna = "Ana \xC3\xB1";

// Every record starts with the shared user and page "doc0-1"; the flags decide which parts the
// writer emits, so callers fill only the fields their flags name.
OvShapeObjInfo shape(OvWbDrawType type, uint16_t flags) {
    OvShapeObjInfo info;
    info.type = type;
    info.user = kU1;
    info.pageId = "doc0-1";
    info.flags = flags;
    return info;
}

// Fill is fixed to transparent with no fill type, so goldens differ only in line colour and width.
OvShapeObjStyle style(OvColor line, uint32_t width) {
    OvShapeObjStyle s;
    s.lineColor = line;
    s.lineWidth = width;
    s.fillColor = OvColor{0, 0, 0, 0};
    s.fillType = kOvFillNone;
    return s;
}

// The lambda takes the writer as a parameter so each case can run against its own FrozenWriter.
struct Golden {
    const char* file;
    std::function<std::string(OrvaneMessageWriter&)> write;
};

// One entry per object shape family and resource kind; each iteration builds a fresh writer, so
// the order of entries does not change operation times.
const Golden kGoldens[] = {
    {"object_pen.json",
     [](OrvaneMessageWriter& w) {
         // The only object golden with a name, visibility and points format, so it covers the most
         // keys a pen can carry.
         OvShapeObjInfo info = shape(kOvDrawPen, kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible |
                                                     kOvInfoFmtVersion);
         // A fraction, a large whole value and 0.1f, which has no exact float value, so the golden
         // pins the number format of the points.
         info.points = {10.0f, 20.5f, 1280.0f, 0.1f};
         info.style = style({1, 0, 0, 1}, 4);
         info.order = kOvOrderNormal;
         info.orderTime = "2024-01-02T03:04:05.000Z";
         info.visible = true;
         info.fmtVersion = kOvPointsFmtV1;
         return w.toDrawJson(OvShapeID{kU1, "70000"}, info, true, &kAna);
     }},
    {"object_vanishing_pen.json",
     [](OrvaneMessageWriter& w) {
         // The third argument false is the vanishing pen's unfinished state; ObjectReaderTest
         // reads this fixture back with end false and no name.
         OvShapeObjInfo info = shape(kOvDrawVanishingPen, kOvInfoPoints);
         info.points = {1, 2, 3, 4};
         return w.toDrawJson(OvShapeID{kU1, "70001"}, info, false, nullptr);
     }},
    {"object_highlighter.json",
     [](OrvaneMessageWriter& w) {
         OvShapeObjInfo info = shape(kOvDrawHighlighter, kOvInfoPoints | kOvInfoStyle);
         // Negative coordinates, one with two decimal places, check that sign and fraction survive
         // formatting.
         info.points = {-5.0f, -6.25f};
         info.style = style({1, 1, 0, 1}, 20);
         return w.toDrawJson(OvShapeID{kU1, "70002"}, info, true, nullptr);
     }},
    {"object_text.json",
     [](OrvaneMessageWriter& w) {
         // Flags 0x047: of the flagged parts a text shape writes only points, text and font.
         OvShapeObjInfo info = shape(kOvDrawText, kOvInfoPoints | kOvInfoStyle | kOvInfoText | kOvInfoImage);
         info.points = {100, 200};
         info.style = style({1, 0, 0, 1}, 3);
         info.imageInfo.url = "https://ignored.example/";
         // Multi-byte text checks that the text part carries UTF-8 into the golden.
         info.textInfo.text = "Hi \xE4\xB8\x96\xE7\x95\x8C";
         info.textInfo.format = OvTextFormat{kOvFontBold, OvColor{0, 0, 0, 1}, 24};
         return w.toDrawJson(OvShapeID{kU1, "70003"}, info, true, nullptr);
     }},
    {"object_image.json",
     [](OrvaneMessageWriter& w) {
         OvShapeObjInfo info = shape(kOvDrawImage, kOvInfoImage | kOvInfoRegion | kOvInfoOrder | kOvInfoStyle);
         // Host and backHost are set because ObjectReaderTest reads both back from this fixture.
         info.imageInfo = OvImageInfo{"https://img.example/a.png", 640, 480, "h.example", "b.example"};
         info.rgn = OvRectRgn{0, 0, 640, 480};
         info.order = kOvOrderBg;
         // The background image uses the id "bg-doc0-1" with kOvOrderBg, an order the reader test
         // also checks.
         return w.toDrawJson(OvShapeID{kU1, "bg-doc0-1"}, info, true, nullptr);
     }},
    {"object_video.json",
     [](OrvaneMessageWriter& w) {
         OvShapeObjInfo info = shape(kOvDrawVideo, kOvInfoMediaInfo | kOvInfoMediaPlay);
         info.mediaInfo.url = "https://v.example/m.mp4";
         info.mediaInfo.localPath = "/cache/m.mp4";
         info.mediaPlay.playing = true;
         return w.toDrawJson(OvShapeID{kU1, "70004"}, info, true, nullptr);
     }},
    {"object_clipped.json",
     [](OrvaneMessageWriter& w) {
         OvShapeObjInfo info = shape(kOvDrawPen, kOvInfoClip);
         // Segments count floats of clipData: 4 + 2 = 6 matches the six values, while
         // ObjectReaderTest refuses segments that add up beyond the data.
         info.clipData = {1, 2, 3, 4, 5, 6};
         info.clipSegments = {4, 2};
         return w.toDrawJson(OvShapeID{kU1, "70005"}, info, true, nullptr);
     }},
    {"resource_capability.json", [](OrvaneMessageWriter& w) { return w.toCapabilityJson(kU1); }},
    {"resource_doc.json",
     [](OrvaneMessageWriter& w) {
         OvDocResource doc;
         doc.fileId = "doc1";
         doc.name = "Deck 1";
         doc.fileKey = "k1";
         doc.creator = kU1;
         doc.pageIds = {"doc1-1", "doc1-2"};
         doc.curPage = "doc1-2";
         doc.maxSeq = 3;
         // For this default-type document the size appears only because writeViewSize is set; the
         // case table below finds no width for type 0 without it.
         doc.writeViewSize = true;
         doc.viewSize = OvSize{1280, 720};
         return w.toDocJson(doc);
     }},
    {"resource_doc_pdf.json",
     [](OrvaneMessageWriter& w) {
         OvDocResource doc;
         doc.fileId = "pdf1";
         doc.name = "Paper";
         doc.creator = UserID{"u2", "a1"};
         doc.pageIds = {"pdf1-1"};
         doc.curPage = "pdf1-1";
         doc.maxSeq = 2;
         // Type 3 is written as docType "pdf" and is the only type whose url key is written, per
         // the case table below.
         doc.fileType = 3;
         doc.viewSize = OvSize{1280, 720};  // not written: ratio mode 0
         doc.url = "https://x.example/p.pdf";
         doc.download = "https://x.example/p.pdf?dl=1";
         doc.pageNum = 4;
         doc.scrollY = 1500.25f;
         // Crop is written only with hasCrop set; the case table leaves it false and finds no crop
         // key.
         doc.hasCrop = true;
         doc.cropSize = OvSize{1280, 720};
         return w.toDocJson(doc);
     }},
    {"resource_active.json", [](OrvaneMessageWriter& w) { return w.toActiveJson("activeDoc", "doc1"); }},
    {"resource_vision.json", [](OrvaneMessageWriter& w) { return w.toVisionJson("vision", 0, 0, 1280, 720); }},
    {"resource_page_vision.json",
     [](OrvaneMessageWriter& w) {
         // The page vision id is built from document and page ids, unlike the fixed "vision" id
         // one case above.
         return w.toVisionJson(pageVisionMessageId("doc1", "doc1-2"), 10.5f, 20.25f, 640, 360);
     }},
    {"resource_laser_pointer.json", [](OrvaneMessageWriter& w) { return w.toLaserJson(kU1, OvPoint{100.5f, 200}); }},
    {"resource_stamp.json",
     [](OrvaneMessageWriter& w) { return w.toStampJson("star", "PNG!", true, "https://s.example/star.png"); }},
    {"resource_cursor.json",
     [](OrvaneMessageWriter& w) {
         // kAna as the cursor label makes the cursor golden also pin multi-byte name output.
         return w.toCursorJson(kU1, kAna, OvPoint{12, 34.5f}, OvColor{0, 0, 1, 1}, kOrvaneCursorDraw,
                               kOrvaneAlignCenter);
     }},
};

TEST(MessageWriterTest, EveryKindMatchesItsGoldenText) {
    for (const Golden& g : kGoldens) {
        // A fresh writer per fixture keeps the frozen clock and per-identity times equal for all
        // goldens; a shared one would raise repeated identities by one.
        FrozenWriter fw;
        const std::string expected = fixture(g.file);
        // Stops an empty fixture from comparing equal to empty output.
        ASSERT_FALSE(expected.empty()) << g.file;
        EXPECT_EQ(g.write(fw.writer), expected) << g.file;
    }
}

// Without FrozenWriter no join information is set, so the envelope carries an empty channel id and
// the editor "0".
TEST(MessageWriterTest, DefaultsBeforeJoinInfo) {
    OrvaneMessageWriter writer;
    json msg = json::parse(writer.toCapabilityJson(kU1));
    EXPECT_EQ(msg["zorviMessageIdDTO"]["channelId"], "");
    EXPECT_EQ(msg["editor"], "0");
}

TEST(MessageWriterTest, StampUrlOnlyWhenRemoteAndDocumentKindsByType) {
    FrozenWriter fw;
    // A local stamp: no url key, the empty data written as "", and resizable false written as the
    // string "0".
    json local = json::parse(fw.writer.toStampJson("s", "", false, "/data/s.png"));
    EXPECT_FALSE(local["message"].contains("url"));
    EXPECT_EQ(local["message"]["data"], "");
    EXPECT_EQ(local["message"]["resizable"], "0");

    struct Case {
        uint32_t type;
        bool viewSize;
        const char* docType;
        bool hasWidth;
    };
    // Worked rows: type 0 gives "normal" with no width; type 2 with writeViewSize gives width;
    // type 5 gives "externalDoc" and width even with writeViewSize false; type 1 is "normal"; type
    // 3 is "pdf" without width.
    const Case cases[] = {{0, false, "normal", false}, {2, true, "normal", true}, {5, false, "externalDoc", true},
                          {1, false, "normal", false}, {3, false, "pdf", false}};
    for (const Case& c : cases) {
        OvDocResource doc;
        doc.fileId = "d";
        doc.fileType = c.type;
        doc.writeViewSize = c.viewSize;
        doc.viewSize = OvSize{4, 3};
        json payload = json::parse(fw.writer.toDocJson(doc))["message"];
        EXPECT_EQ(payload["docType"], c.docType) << c.type;
        EXPECT_EQ(payload.contains("width"), c.hasWidth) << c.type;
        // The url key depends on the type alone: type 3 writes it though url was never set.
        EXPECT_EQ(payload.contains("url"), c.type == 3) << c.type;
        // fileKey is left unset and hasCrop false, so neither key appears for any type.
        EXPECT_FALSE(payload.contains("fileKey"));
        EXPECT_FALSE(payload.contains("crop"));
    }
}

TEST(MessageWriterTest, OneTypeSpecificPartChosenByTheType) {
    // Every flag bit up to 0x7FF is set, so which parts appear depends on the shape type alone.
    const uint16_t all = 0x7FF;
    struct Case {
        OvWbDrawType type;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {kOvDrawLine, {"style"}, {"text", "font", "image", "audio", "video"}},
        {kOvDrawPolygon, {"style"}, {"text", "font", "image"}},
        {kOvDrawText, {"text", "font"}, {"style", "image"}},
        {kOvDrawStamp, {"image"}, {"style", "text"}},
        {kOvDrawAudio, {"audio"}, {"video", "style"}},
        {kOvDrawVideo, {"video"}, {"audio", "style"}},
    };
    FrozenWriter fw;
    for (const Case& c : cases) {
        // drawPayload is static and returns only the message tree, so keys are checked without any
        // envelope text.
        json payload = OrvaneMessageWriter::drawPayload(shape(c.type, all), true, nullptr);
        for (const char* key : c.present) EXPECT_TRUE(payload.contains(key)) << c.type << " " << key;
        for (const char* key : c.absent) EXPECT_FALSE(payload.contains(key)) << c.type << " " << key;
        // Rotation, flips and play state never travel.
        EXPECT_FALSE(payload.contains("rotation"));
        EXPECT_FALSE(payload.contains("isPlaying"));
    }
    // A line with flags 0x046 writes its style, nothing of text or image.
    json line = OrvaneMessageWriter::drawPayload(shape(kOvDrawLine, 0x046), true, nullptr);
    EXPECT_TRUE(line.contains("style"));
    EXPECT_FALSE(line.contains("text") || line.contains("font") || line.contains("image"));
    // Nothing flagged: only the always-present keys.
    json bare = OrvaneMessageWriter::drawPayload(shape(kOvDrawRect, 0), true, nullptr);
    // With flags 0 only pageId and the shape name remain, a rect written as "rect".
    EXPECT_EQ(bare, (json{{"pageId", "doc0-1"}, {"shape", "rect"}}));
}

TEST(MessageWriterTest, InvalidUtf8IsReplacedNotThrown) {
    FrozenWriter fw;
    const std::string badName = "x\xff";
    OvShapeObjInfo info = shape(kOvDrawText, kOvInfoText);
    info.textInfo.text = "t\xc3";
    info.pageId = "p\x80";
    std::string text;
    // Bad bytes sit in the owner id, shape id, name, text and page id at once, so each string path
    // of toDrawJson is exercised.
    ASSERT_NO_THROW(text = fw.writer.toDrawJson(OvShapeID{UserID{"u\xfe", "a"}, "id\xff"}, info, true, &badName));
    json msg = json::parse(text);  // the result is JSON
    // A stray trailing byte becomes one three-byte replacement sequence.
    EXPECT_EQ(msg["message"]["name"], "x\xEF\xBF\xBD");
    // A lead byte cut off at the end of the string is replaced the same way.
    EXPECT_EQ(msg["message"]["text"], "t\xEF\xBF\xBD");
    EXPECT_EQ(msg["message"]["pageId"], "p\xEF\xBF\xBD");
    EXPECT_EQ(msg["zorviMessageIdDTO"]["messageId"], "id\xEF\xBF\xBD");
    // Cursor and document writers take the same bad strings without throwing.
    ASSERT_NO_THROW(fw.writer.toCursorJson(kU1, badName, {}, {}, kOrvaneCursorDraw, kOrvaneAlignLeft));
    OvDocResource doc;
    doc.fileId = "d\xff";
    doc.name = "n\xff";
    ASSERT_NO_THROW(fw.writer.toDocJson(doc));
}

TEST(MessageWriterTest, OperationTimesFollowTheClockPerIdentity) {
    FrozenWriter fw;
    // Parses the text and reads operationTime as an unsigned millisecond count.
    auto timeOf = [](const std::string& text) { return json::parse(text)["operationTime"].get<uint64_t>(); };
    // The first message for an identity takes the clock as it stands.
    EXPECT_EQ(timeOf(fw.writer.toLaserJson(kU1, {})), 1700000000000u);
    // Raised past the previous 1700000000000 so this identity's times strictly increase.
    EXPECT_EQ(timeOf(fw.writer.toLaserJson(kU1, {})), 1700000000001u);  // same ms, same identity
    // The cursor message has another identity, so it gets the unraised clock value.
    EXPECT_EQ(timeOf(fw.writer.toCursorJson(kU1, "", {}, {}, kOrvaneCursorDraw, kOrvaneAlignLeft)), 1700000000000u);
    *fw.steadyNs += 250'000'000;
    // After 250,000,000 ns the clock reads 1700000000250, already past 1700000000001, so no raise
    // is needed.
    EXPECT_EQ(timeOf(fw.writer.toLaserJson(kU1, {})), 1700000000250u);
    // The identity of an object message is its owner and the shape id.
    fw.writer.clock().observe(OvShapeID{kU1, "s1"}, 1700000009000u);
    OvShapeObjInfo info = shape(kOvDrawPen, 0);
    // The owner comes from info.user (kU1 via shape), not the id's "other" user, so this message
    // hits the seeded identity and gets 9000 + 1.
    EXPECT_EQ(timeOf(fw.writer.toDrawJson(OvShapeID{UserID{"other", "x"}, "s1"}, info, true, nullptr)),
              1700000009001u);
}

TEST(MessageWriterTest, ClearRequestParts) {
    // Object clears carry a subtype and the shape ids; type stays unknown and the single id stays
    // empty.
    OvClearRequest byIds = objectClearRequest(kOrvaneClearOthers, {OvShapeID{kU1, "1"}, OvShapeID{kU1, "2"}});
    EXPECT_EQ(byIds.type, kOrvaneClearUnknown);
    EXPECT_EQ(byIds.subType, kOrvaneClearOthers);
    EXPECT_EQ(byIds.messageType, "object");
    EXPECT_EQ(byIds.id, "");
    EXPECT_EQ(byIds.ids.size(), 2u);

    // Resource clears carry one derived id and the resource name in id, with type and subtype both
    // unknown.
    OvClearRequest cursor = resourceClearRequest(kU1, cursorMessageId(kU1), "cursor");
    EXPECT_EQ(cursor.type, kOrvaneClearUnknown);
    EXPECT_EQ(cursor.subType, kOrvaneClearUnknown);
    EXPECT_EQ(cursor.messageType, "resource");
    EXPECT_EQ(cursor.id, "cursor");
    ASSERT_EQ(cursor.ids.size(), 1u);
    EXPECT_EQ(cursor.ids[0], (OvShapeID{kU1, "u1_a1-cursor"}));
}

}  // namespace

namespace {

// Compares the point data the writer puts straight into the text with the payload tree built by
// drawPayload.
TEST(MessageWriterTest, PointsWrittenStraightIntoTheTextMatchTheTree) {
    // Strings that look like the point key must not attract the points.
    const std::string trap = "\"data\":\"\"";
    FrozenWriter fw;
    OvShapeObjInfo info = shape(kOvDrawPen, kOvInfoPoints | kOvInfoClip | kOvInfoOrder);
    info.pageId = trap;
    info.orderTime = trap;
    info.points = {1.5f, -2.0f, 1e6f, 3.0f};
    info.clipData = {7, 8};
    info.clipSegments = {2};
    // The trap text goes into the shape id, page id, order time and name, every string this
    // message carries.
    const json msg = json::parse(fw.writer.toDrawJson(OvShapeID{kU1, trap}, info, true, &trap));
    // Equality with the tree means the points landed under the right key and no trap string was
    // altered.
    EXPECT_EQ(msg["message"], OrvaneMessageWriter::drawPayload(info, true, &trap));
    // Points are joined by single spaces in shortest form: -2.0f is written "-2" and 1e6f "1e+06".
    EXPECT_EQ(msg["message"]["data"], "1.5 -2 1e+06 3");
    // The messageId holding the trap also comes through as written.
    EXPECT_EQ(msg["zorviMessageIdDTO"]["messageId"], trap);
}

}  // namespace
