/*
 * Reads object messages back with readObjectMessage and checks the result. Cases cover each shape
 * kind through writer and reader, the writer's goldens, defaults for absent optional keys,
 * malformed payloads refused whole without touching the output, envelope field checks with their
 * reasons, the parse depth limit and readEnvelope on its own. Writer output comes from
 * FrozenWriter, so the envelope's editor and times are known in advance. objectText rebuilds a
 * message around a chosen payload inside the pen golden's envelope. A failed read returns false
 * and fills a non-empty reason.
 */
#include "messages/ObjectMessageReader.h"

#include <gtest/gtest.h>

#include <functional>

#include "MessageTestKit.h"
#include "foundation/MessageVocabulary.h"
#include "messages/MessageLimits.h"
#include "messages/MessageText.h"

namespace {

using namespace orvane;
using json = nlohmann::json;
using msgtest::fixture;
using msgtest::FrozenWriter;

const UserID kU1{"u1", "a1"};

// Colours are compared through their packed fromColor value rather than float components, so a
// colour that round-trips through packing counts as equal.
bool sameColor(const OvColor& a, const OvColor& b) {
    return fromColor(a) == fromColor(b);
}

// A record with every part its kind can carry, flagged, with values that survive six significant
// digits exactly.
OvShapeObjInfo fullRecord(OvWbDrawType type) {
    OvShapeObjInfo info;
    info.type = type;
    info.user = kU1;
    info.pageId = "doc0-2";
    // Quarters and eighths are exact in float, so equality after reading can be exact.
    info.points = {1.5f, -2.25f, 1280.0f, 719.5f, 0.125f, 3.0f};
    info.style.lineColor = toColor(0x11223344);
    info.style.fillColor = toColor(0xAABBCCDD);
    info.style.lineWidth = 7;
    // Colour fill with border, checked on the default branch of the switch below.
    info.style.fillType = kOvFillColorBorder;
    // A newline and multi-byte characters test text escaping in both directions.
    info.textInfo.text = "line one\nzwei 二";
    info.textInfo.format = OvTextFormat{kOvFontItalic, toColor(0x000000FF), 36};
    info.textInfo.glyphs = "AAEC";
    info.imageInfo = OvImageInfo{"https://img.example/x.png", 300, 200, "", ""};
    info.mediaInfo.url = "https://m.example/clip.mp3";
    info.order = kOvOrderFront;
    info.orderTime = "2024-05-06T07:08:09.010Z";
    // Negative and fractional edges; only left and bottom are compared below.
    info.rgn = OvRectRgn{-10, 5, 300.5f, 200.25f};
    info.visible = true;
    info.fmtVersion = kOvPointsFmtLines;
    info.clipData = {1, 1, 2, 2, 3, 3, 4, 4};
    info.clipSegments = {4, 4};
    info.flags = 0xFFEF;  // what a full announcement sends: everything but the region
    // The region is added to the announcement flags so its values travel and are read back.
    info.flags |= kOvInfoRegion;
    return info;
}

TEST(ObjectReaderTest, EveryShapeKindSurvivesWriterAndReader) {
    // Every kind goes through the same full record, so only the type changes between iterations.
    const OvWbDrawType kinds[] = {kOvDrawPen,     kOvDrawLine,     kOvDrawRect,   kOvDrawEllipse,      kOvDrawImage,
                                  kOvDrawText,    kOvDrawEraser,   kOvDrawArrow,  kOvDrawPolyline,     kOvDrawPolygon,
                                  kOvDrawArc,     kOvDrawCurve,    kOvDrawVideo,  kOvDrawAudio,        kOvDrawStamp,
                                  kOvDrawVanishingPen, kOvDrawHighlighter};
    for (OvWbDrawType type : kinds) {
        SCOPED_TRACE(type);
        FrozenWriter fw;
        const OvShapeObjInfo sent = fullRecord(type);
        const std::string name = "Bé";
        // The id's user is "ignored" and end is false; the envelope identity still shows kU1,
        // taken from the record.
        const std::string text = fw.writer.toDrawJson(OvShapeID{UserID{"ignored", "x"}, "123456"}, sent, false, &name);

        OvObjectMessage got;
        std::string why;
        ASSERT_TRUE(readObjectMessage(text, got, why)) << why;
        EXPECT_EQ(got.envelope.type, "object");
        EXPECT_EQ(got.envelope.identity, (OvShapeID{kU1, "123456"}));
        // The editor and the time come from FrozenWriter's join information and frozen clock.
        EXPECT_EQ(got.envelope.editor, "node7");
        EXPECT_EQ(got.envelope.operationTime, 1700000000000u);
        EXPECT_EQ(got.envelope.version, UINT64_MAX);  // -1 read unsigned
        EXPECT_EQ(got.object.pageId, "doc0-2");
        EXPECT_TRUE(got.object.hasName);
        EXPECT_EQ(got.object.name, "Bé");
        // Only the vanishing pen carries its end state; others read as final.
        EXPECT_EQ(got.object.end, type != kOvDrawVanishingPen);

        const OvShapeObjInfo& r = got.object.info;
        EXPECT_EQ(r.type, type);
        EXPECT_EQ(r.user, (UserID{"0", ""}));  // the sender travels in the envelope
        // Points, clip data and segments compare equal as whole vectors since every value is
        // exact.
        EXPECT_EQ(r.points, sent.points);
        EXPECT_EQ(r.order, sent.order);
        EXPECT_EQ(r.orderTime, sent.orderTime);
        EXPECT_EQ(r.rgn.left, sent.rgn.left);
        EXPECT_EQ(r.rgn.bottom, sent.rgn.bottom);
        EXPECT_TRUE(r.visible);
        EXPECT_EQ(r.fmtVersion, sent.fmtVersion);
        EXPECT_EQ(r.clipData, sent.clipData);
        EXPECT_EQ(r.clipSegments, sent.clipSegments);
        // Parts common to all kinds; the switch adds the one type-specific part the writer keeps.
        uint16_t expected = kOvInfoPoints | kOvInfoOrder | kOvInfoRegion | kOvInfoVisible | kOvInfoFmtVersion | kOvInfoClip;
        // Images and stamps keep the image part, text the text part, video and audio the media
        // part, and all other kinds the style.
        switch (type) {
            case kOvDrawImage:
            case kOvDrawStamp:
                expected |= kOvInfoImage;
                EXPECT_EQ(r.imageInfo.url, sent.imageInfo.url);
                EXPECT_EQ(r.imageInfo.width, 300);
                EXPECT_EQ(r.imageInfo.height, 200);
                break;
            case kOvDrawText:
                expected |= kOvInfoText;
                EXPECT_EQ(r.textInfo.text, sent.textInfo.text);
                EXPECT_EQ(r.textInfo.glyphs, "AAEC");
                EXPECT_EQ(r.textInfo.format.style, kOvFontItalic);
                EXPECT_EQ(r.textInfo.format.size, 36u);
                EXPECT_TRUE(sameColor(r.textInfo.format.color, sent.textInfo.format.color));
                break;
            case kOvDrawVideo:
            case kOvDrawAudio:
                expected |= kOvInfoMediaInfo;
                EXPECT_EQ(r.mediaInfo.url, sent.mediaInfo.url);
                break;
            default:
                expected |= kOvInfoStyle;
                EXPECT_EQ(r.style.lineWidth, 7u);
                EXPECT_EQ(r.style.fillType, kOvFillColorBorder);
                EXPECT_TRUE(sameColor(r.style.lineColor, sent.style.lineColor));
                EXPECT_TRUE(sameColor(r.style.fillColor, sent.style.fillColor));
                break;
        }
        // Exact equality shows the writer dropped parts a kind does not carry, though the record
        // flagged them all.
        EXPECT_EQ(r.flags, expected);
    }
}

TEST(ObjectReaderTest, GoldenObjectFixturesReadBack) {
    OvObjectMessage got;
    std::string why;
    // Writer goldens are readable too; the vanishing pen, written with end false and no name,
    // reads back that way.
    ASSERT_TRUE(readObjectMessage(fixture("object_vanishing_pen.json"), got, why)) << why;
    EXPECT_EQ(got.object.info.type, kOvDrawVanishingPen);
    EXPECT_FALSE(got.object.end);
    EXPECT_FALSE(got.object.hasName);

    ASSERT_TRUE(readObjectMessage(fixture("object_highlighter.json"), got, why)) << why;
    EXPECT_EQ(got.object.info.type, kOvDrawHighlighter);

    ASSERT_TRUE(readObjectMessage(fixture("object_image.json"), got, why)) << why;
    EXPECT_EQ(got.object.info.order, kOvOrderBg);
    // Host and backHost come from the image golden's image part.
    EXPECT_EQ(got.object.info.imageInfo.host, "h.example");
    EXPECT_EQ(got.object.info.imageInfo.backHost, "b.example");
}

// Builds an object message from a payload, in the writer's envelope.
std::string objectText(const json& payload) {
    // Keeps the pen golden's envelope and swaps in the payload, so only the payload varies between
    // cases.
    json msg = json::parse(fixture("object_pen.json"));
    msg["message"] = payload;
    return compactText(msg);
}

TEST(ObjectReaderTest, OptionalKeysTakeTheirDefaults) {
    struct Case {
        json payload;
        std::function<void(const OvObjectPayload&)> check;
    };
    // Each payload has pageId and shape plus a key or two; for example rgn "1 2 3 4 5" reads
    // bottom 4, numbers past the fourth being ignored, while three numbers are refused in the
    // malformed test.
    const Case cases[] = {
        {{{"pageId", "p"}, {"shape", "line"}},
         [](const OvObjectPayload& o) {
             EXPECT_EQ(o.info.order, kOvOrderNormal);  // normal without the order flag
             // No optional key, so no flag is set and end reads as final.
             EXPECT_EQ(o.info.flags, 0);
             EXPECT_TRUE(o.end);
             EXPECT_FALSE(o.hasName);
         }},
        {{{"pageId", "p"}, {"shape", "line"}, {"vanish", "1"}},
         [](const OvObjectPayload& o) { EXPECT_EQ(o.info.type, kOvDrawLine); }},
        {{{"pageId", "p"}, {"shape", "pen"}, {"vanish", "1"}, {"end", "yes"}},
         [](const OvObjectPayload& o) {
             // vanish "1" turns a pen into a vanishing pen but leaves a line a line, as the case
             // above shows.
             EXPECT_EQ(o.info.type, kOvDrawVanishingPen);
             EXPECT_FALSE(o.end);  // only "1" is final
         }},
        {{{"pageId", "p"}, {"shape", "pen"}, {"visible", "true"}},
         [](const OvObjectPayload& o) {
             // The text "true" does not read as visible, yet the flag records that the key was
             // present; an empty value also reads false.
             EXPECT_FALSE(o.info.visible);
             EXPECT_EQ(o.info.flags, kOvInfoVisible);
         }},
        {{{"pageId", "p"}, {"shape", "pen"}, {"visible", ""}},
         [](const OvObjectPayload& o) { EXPECT_FALSE(o.info.visible); }},
        {{{"pageId", "p"}, {"shape", "pen"}, {"orderTime", "t"}},
         [](const OvObjectPayload& o) {
             // An orderTime alone sets the order flag while the order keeps its normal default.
             EXPECT_EQ(o.info.flags, kOvInfoOrder);
             EXPECT_EQ(o.info.order, kOvOrderNormal);
         }},
        {{{"pageId", "p"}, {"shape", "pen"}, {"fmtVer", "3"}},  // unknown formats are ignored
         [](const OvObjectPayload& o) {
             // fmtVer "3" leaves the flag clear and the format at V0, while "2" in the next case
             // reads as the lines format.
             EXPECT_EQ(o.info.flags, 0);
             EXPECT_EQ(o.info.fmtVersion, kOvPointsFmtV0);
         }},
        {{{"pageId", "p"}, {"shape", "pen"}, {"fmtVer", "2"}},
         [](const OvObjectPayload& o) { EXPECT_EQ(o.info.fmtVersion, kOvPointsFmtLines); }},
        {{{"pageId", "p"}, {"shape", "text"}, {"text", "a"}, {"font", R"({"format":"bold","size":9,"color":1})"}},
         [](const OvObjectPayload& o) { EXPECT_EQ(o.info.textInfo.glyphs, ""); }},
        {{{"pageId", "p"}, {"shape", "image"}, {"image", R"({"url":"u","width":1,"height":2})"}},
         [](const OvObjectPayload& o) { EXPECT_EQ(o.info.imageInfo.host, ""); }},
        {{{"pageId", "p"},
          {"shape", "video"},
          {"audio", R"({"url":"a","isPlaying":true})"},
          {"video", R"({"url":"v","time":1.5})"}},
         [](const OvObjectPayload& o) {
             EXPECT_EQ(o.info.mediaInfo.url, "v");  // the video's values overwrite the audio's
             EXPECT_TRUE(o.info.mediaPlay.playing);
             // The time comes from the video part; playing stays true from the audio part, which
             // the video part does not set.
             EXPECT_EQ(o.info.mediaPlay.time, 1.5f);
             EXPECT_EQ(o.info.flags, kOvInfoMediaInfo | kOvInfoMediaPlay);
         }},
        {{{"pageId", "p"}, {"shape", "rect"}, {"rgn", "1 2 3 4 5"}},
         [](const OvObjectPayload& o) { EXPECT_EQ(o.info.rgn.bottom, 4.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        OvObjectMessage got;
        std::string why;
        // Each payload must be accepted before its check runs, so no check inspects a refused
        // read.
        ASSERT_TRUE(readObjectMessage(objectText(c.payload), got, why)) << why;
        c.check(got.object);
    }
}

TEST(ObjectReaderTest, MalformedPayloadsAreRefusedWhole) {
    // Starts from the pen golden's valid payload; each edit breaks exactly one thing.
    const json base = json::parse(fixture("object_pen.json"))["message"];
    using Edit = std::function<void(json&)>;
    // Examples: "1 2 3" is refused since points come in x,y pairs, "3e30" lies beyond the
    // coordinate limit, and clipped segments "4" over two floats count past the data.
    const std::pair<const char*, Edit> edits[] = {
        {"no pageId", [](json& p) { p.erase("pageId"); }},
        {"no shape", [](json& p) { p.erase("shape"); }},
        {"shape not a string", [](json& p) { p["shape"] = 4; }},
        {"pageId null", [](json& p) { p["pageId"] = nullptr; }},
        {"name a number", [](json& p) { p["name"] = 1; }},
        {"data an array", [](json& p) { p["data"] = json::array({1, 2}); }},
        {"data unparsable", [](json& p) { p["data"] = "1 2 abc 4"; }},
        {"data nan", [](json& p) { p["data"] = "1 nan"; }},
        {"data infinite", [](json& p) { p["data"] = "1 -inf"; }},
        {"data absurd", [](json& p) { p["data"] = "1 3e30"; }},
        {"data odd", [](json& p) { p["data"] = "1 2 3"; }},
        {"data too many points",
         [](json& p) {
             std::string big;
             // 2 * kMaxShapePoints + 2 numbers is one point more than allowed.
             for (size_t i = 0; i < 2 * kMaxShapePoints + 2; ++i) big += "1 ";
             p["data"] = big;
         }},
        {"style not JSON", [](json& p) { p["style"] = "{\"filltype\":"; }},
        {"style an object", [](json& p) { p["style"] = json::object(); }},
        {"style array text", [](json& p) { p["style"] = "[1]"; }},
        {"style missing width", [](json& p) { p["style"] = R"({"filltype":"none","fillcolor":0,"linecolor":0})"; }},
        {"style width string",
         [](json& p) { p["style"] = R"({"filltype":"none","fillcolor":0,"linecolor":0,"linewidth":"4"})"; }},
        {"style width negative",
         [](json& p) { p["style"] = R"({"filltype":"none","fillcolor":0,"linecolor":0,"linewidth":-4})"; }},
        {"style width absurd",
         [](json& p) { p["style"] = R"({"filltype":"none","fillcolor":0,"linecolor":0,"linewidth":4000000000})"; }},
        {"style color beyond 32 bits",
         [](json& p) { p["style"] = R"({"filltype":"none","fillcolor":4294967296,"linecolor":0,"linewidth":1})"; }},
        {"style color float",
         [](json& p) { p["style"] = R"({"filltype":"none","fillcolor":1.5,"linecolor":0,"linewidth":1})"; }},
        {"style nested too deep", [](json& p) { p["style"] = std::string(100, '[') + std::string(100, ']'); }},
        {"text without font", [](json& p) { p["text"] = "hi"; }},
        {"font bad size",
         [](json& p) {
             p["text"] = "hi";
             p["font"] = R"({"format":"bold","size":-1,"color":0})";
         }},
        {"font data not string",
         [](json& p) {
             p["text"] = "hi";
             p["font"] = R"({"format":"bold","size":1,"color":0,"data":5})";
         }},
        {"text too long", [](json& p) {
             // One byte over kMaxTextBytes, with a valid font so only the length fails.
             p["text"] = std::string(kMaxTextBytes + 1, 'a');
             p["font"] = R"({"format":"bold","size":1,"color":0})";
         }},
        {"image missing url", [](json& p) { p["image"] = R"({"width":1,"height":1})"; }},
        {"image negative width", [](json& p) { p["image"] = R"({"url":"u","width":-1,"height":1})"; }},
        {"image huge", [](json& p) { p["image"] = R"({"url":"u","width":1e300,"height":1})"; }},
        {"rgn short", [](json& p) { p["rgn"] = "1 2 3"; }},
        {"rgn unparsable", [](json& p) { p["rgn"] = "1 2 3 x"; }},
        {"visible a bool", [](json& p) { p["visible"] = true; }},
        {"fmtVer unparsable", [](json& p) { p["fmtVer"] = "v1"; }},
        {"fmtVer a number", [](json& p) { p["fmtVer"] = 1; }},
        {"end a bool", [](json& p) { p["end"] = true; }},
        {"video without url", [](json& p) { p["video"] = R"({"isPlaying":true})"; }},
        {"audio time negative", [](json& p) { p["audio"] = R"({"url":"a","time":-1})"; }},
        {"audio repeat string", [](json& p) { p["audio"] = R"({"url":"a","repeatPlay":"1"})"; }},
        {"clipped segments beyond data", [](json& p) { p["clipped"] = R"({"data":"1 2","segments":"4"})"; }},
        {"clipped segments unparsable", [](json& p) { p["clipped"] = R"({"data":"1 2","segments":"2 x"})"; }},
        {"clipped missing segments", [](json& p) { p["clipped"] = R"({"data":"1 2"})"; }},
        {"clipped segments absurd",
         [](json& p) { p["clipped"] = R"({"data":"1 2","segments":"18446744073709551615"})"; }},
        {"pageId too long", [](json& p) { p["pageId"] = std::string(kMaxIdBytes + 1, 'p'); }},
        {"payload an array", [](json& p) { p = json::array(); }},
        {"payload a string", [](json& p) { p = "{}"; }},
    };
    for (const auto& [label, edit] : edits) {
        json payload = base;
        edit(payload);
        OvObjectMessage got;
        // A sentinel pageId shows that a refused read writes nothing into the output.
        got.object.pageId = "untouched";
        std::string why;
        bool ok = true;
        // Every edit must give false, never an exception from the JSON library.
        EXPECT_NO_THROW(ok = readObjectMessage(objectText(payload), got, why)) << label;
        EXPECT_FALSE(ok) << label;
        EXPECT_FALSE(why.empty()) << label;
        EXPECT_EQ(got.object.pageId, "untouched") << label << ": a refused message produces nothing";
    }
}

TEST(ObjectReaderTest, EnvelopeChecks) {
    const json base = json::parse(fixture("object_pen.json"));
    struct Case {
        const char* label;
        std::function<void(json&)> edit;
        bool ok;
        const char* why;  // expected reason for the drop rules the receiver logs
    };
    // Type matches regardless of case and editor and times may be absent, yet each present field
    // must have the right JSON type and range.
    const Case cases[] = {
        {"as written", [](json&) {}, true, ""},
        {"upper-case type", [](json& m) { m["type"] = "OBJECT"; }, true, ""},
        {"no editor", [](json& m) { m.erase("editor"); }, true, ""},
        {"no times", [](json& m) { m.erase("operationTime"); m.erase("version"); }, true, ""},
        {"resource type", [](json& m) { m["type"] = "resource"; }, false, "not an object message"},
        {"no type", [](json& m) { m.erase("type"); }, false, nullptr},
        {"type a number", [](json& m) { m["type"] = 1; }, false, nullptr},
        {"no message id", [](json& m) { m.erase("zorviMessageIdDTO"); }, false, "no message id"},
        {"no user id", [](json& m) { m["zorviMessageIdDTO"].erase("userDTO"); }, false, "no user id"},
        {"userDTO a string", [](json& m) { m["zorviMessageIdDTO"]["userDTO"] = "u1"; }, false, nullptr},
        {"userId a number", [](json& m) { m["zorviMessageIdDTO"]["userDTO"]["userId"] = 7; }, false, nullptr},
        {"no messageId", [](json& m) { m["zorviMessageIdDTO"].erase("messageId"); }, false, nullptr},
        {"editor a number", [](json& m) { m["editor"] = 7; }, false, nullptr},
        {"negative time", [](json& m) { m["operationTime"] = -5; }, false, nullptr},
        {"fractional time", [](json& m) { m["operationTime"] = 1.5; }, false, nullptr},
        {"time as text", [](json& m) { m["operationTime"] = "1700000000000"; }, false, nullptr},
        {"absurd time", [](json& m) { m["operationTime"] = kMaxOperationTime + 1; }, false, nullptr},
        {"version text", [](json& m) { m["version"] = "7"; }, false, nullptr},
        {"no payload", [](json& m) { m.erase("message"); }, false, nullptr},
        {"not an object", [](json& m) { m = json::array({1}); }, false, nullptr},
    };
    for (const Case& c : cases) {
        json msg = base;
        c.edit(msg);
        OvObjectMessage got;
        std::string why;
        // Starting false, a read that throws also counts as refused when compared with c.ok.
        bool ok = false;
        EXPECT_NO_THROW(ok = readObjectMessage(compactText(msg), got, why)) << c.label;
        EXPECT_EQ(ok, c.ok) << c.label << ": " << why;
        // Only cases with a stated reason compare it; the others need just the refusal.
        if (c.why != nullptr && !c.ok) {
            EXPECT_EQ(why, c.why) << c.label;
        }
    }
    OvObjectMessage got;
    std::string why;
    // Text that does not parse is refused with "not JSON" before any field is examined.
    EXPECT_FALSE(readObjectMessage("not json", got, why));
    EXPECT_EQ(why, "not JSON");
    // A payload nested past the limit is refused while parsing.
    std::string deep = fixture("object_pen.json");
    // Inserts a key holding a 50-deep array before pageId, pushing the payload past the nesting
    // limit.
    deep.insert(deep.find("\"pageId\""), "\"x\":" + std::string(50, '[') + std::string(50, ']') + ",");
    EXPECT_FALSE(readObjectMessage(deep, got, why));
    EXPECT_EQ(why, "nested too deeply");
}

TEST(ObjectReaderTest, SnapshotBatchOfMessagesIsWithinTheDepthLimit) {
    // The deepest legal text: a message inside a snapshot batch.
    const std::string batch = "{\"type\":\"snapshot\",\"objects\":[" + fixture("object_pen.json") + "]}";
    json parsed;
    // The batch puts a message two levels deeper, inside an object and an array, and still parses,
    // so the limit leaves room for snapshot batches.
    ASSERT_EQ(parseMessageText(batch, parsed), OvParseResult::kOk);
    OvObjectMessage got;
    std::string why;
    // The element is serialized again and read alone, as a receiver of a batch would read it.
    EXPECT_TRUE(readObjectMessage(compactText(parsed["objects"][0]), got, why)) << why;
}

TEST(ObjectReaderTest, EnvelopeVersionAndTimeForms) {
    // readEnvelope works on a parsed tree and accepts any message type; this resource fixture's
    // written version reads as UINT64_MAX.
    json msg = json::parse(fixture("resource_active.json"));
    OvMsgEnvelope env;
    std::string why;
    ASSERT_EQ(readEnvelope(msg, env, why), OvEnvelopeResult::kOk);
    EXPECT_EQ(env.version, UINT64_MAX);
    // The identity pairs the fixture's admin user with the message id "activeDoc".
    EXPECT_EQ(env.identity, (OvShapeID{UserID{"admin", "admin"}, "activeDoc"}));
    msg["version"] = 7;
    msg.erase("operationTime");
    // A numeric version is taken as is, and an absent operationTime reads 0 without failing.
    ASSERT_EQ(readEnvelope(msg, env, why), OvEnvelopeResult::kOk);
    EXPECT_EQ(env.version, 7u);
    EXPECT_EQ(env.operationTime, 0u);
    // Clear and snapshot messages carry no identity; the envelope still says what they are.
    ASSERT_EQ(readEnvelope(json{{"type", "clear"}}, env, why), OvEnvelopeResult::kNoMessageId);
    // The type is filled in even though the result reports no message id.
    EXPECT_EQ(env.type, "clear");
}

}  // namespace
