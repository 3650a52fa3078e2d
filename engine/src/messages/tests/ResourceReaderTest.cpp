/*
 * Tests the readers that turn resource message payloads back into typed values: documents, stamps,
 * cursors, laser points, capability formats, clear messages and their entries, and the suffix
 * match that finds a user in a resource id. Most cases write a value with the frozen writer, parse
 * the text, take its "message" object and read it back. Others build JSON by hand to feed broken
 * input. A refused read must return false, and for documents it must leave the output as it was.
 */
#include "messages/ResourceMessageReader.h"

#include <gtest/gtest.h>

#include <functional>

#include "MessageTestKit.h"
#include "foundation/MessageVocabulary.h"
#include "messages/MessageText.h"

namespace {

using namespace orvane;
using json = nlohmann::json;
using msgtest::FrozenWriter;

// The payload of a message the writer produced.
json payloadOf(const std::string& text) {
    // A failed parse is only recorded by EXPECT_EQ, so the helper goes on; at() then throws on the
    // missing "message" key, and the test fails on that exception.
    json message;
    EXPECT_EQ(parseMessageText(text, message), OvParseResult::kOk);
    return message.at("message");
}

// Every optional part of the document is set, so every field the writer emits is checked on the
// way back. fileType 3 comes back as docType 3.
TEST(ResourceReaderTest, WrittenDocumentsReadBack) {
    FrozenWriter w;
    OvDocResource doc;
    doc.fileId = "d-1x";
    doc.name = "Slides";
    doc.fileKey = "k";
    doc.creator = {"u2", "a2"};
    doc.pageIds = {"d-1x-1", "d-1x-3"};
    doc.curPage = "d-1x-3";
    doc.maxSeq = 4;
    doc.fileType = 3;
    doc.url = "https://h/a.pdf";
    doc.download = "https://h/dl";
    doc.pageNum = 2;
    doc.scrollY = 12.5f;
    doc.hasCrop = true;
    doc.cropOrigin = {10, 20};
    doc.cropSize = {300, 200};
    OvDocPayload read;
    std::string why;
    const json payload = payloadOf(w.writer.toDocJson(doc));
    std::string kind;
    ASSERT_TRUE(readResourceKind(payload, kind, why));
    EXPECT_EQ(kind, "doc");
    ASSERT_TRUE(readDocPayload("d-1x", payload, read, why)) << why;
    EXPECT_EQ(read.name, "Slides");
    EXPECT_EQ(read.fileKey, "k");
    EXPECT_TRUE(read.hasCreator);
    EXPECT_EQ(read.creator, (UserID{"u2", "a2"}));
    EXPECT_EQ(read.pageIds, (std::vector<std::string>{"d-1x-1", "d-1x-3"}));
    EXPECT_EQ(read.curPage, "d-1x-3");
    EXPECT_EQ(read.maxSeq, 4u);
    EXPECT_EQ(read.docType, 3u);
    EXPECT_EQ(read.url, "https://h/a.pdf");
    EXPECT_EQ(read.download, "https://h/dl");
    EXPECT_EQ(read.pageNum, 2u);
    EXPECT_FLOAT_EQ(read.scrollY, 12.5f);
    ASSERT_TRUE(read.hasCrop);
    EXPECT_FLOAT_EQ(read.cropOrigin.y, 20);
    EXPECT_FLOAT_EQ(read.cropSize.width, 300);

    // A document without a name is named by its id; a video document is read though never written.
    json video = {{"resourceType", "doc"}, {"pagelist", "v-1"}, {"curpage", "v-1"}, {"maxSeq", "2"},
                  {"docType", "video"}};
    // The same output is reused from the first read. hasCreator and hasSize come back false, so
    // the reader resets these flags instead of keeping the earlier ones. docType "video" is read
    // as 2, and with no "name" key the document id "v" becomes the name.
    ASSERT_TRUE(readDocPayload("v", video, read, why)) << why;
    EXPECT_EQ(read.name, "v");
    EXPECT_EQ(read.docType, 2u);
    EXPECT_FALSE(read.hasCreator);
    EXPECT_FALSE(read.hasSize);
}

TEST(ResourceReaderTest, MalformedDocumentsAreRefusedWhole) {
    const json good = {{"resourceType", "doc"}, {"pagelist", "d-1"}, {"curpage", "d-1"}, {"maxSeq", "2"},
                       {"docType", "pdf"}, {"url", "https://h/a.pdf"}, {"pageNum", "1"}, {"y", "0.000000"}};
    struct Case {
        const char* name;
        std::function<void(json&)> change;
    };
    const std::vector<Case> cases = {
        {"no page list", [](json& j) { j.erase("pagelist"); }},
        {"page list not a string", [](json& j) { j["pagelist"] = json::array({"d-1"}); }},
        {"no current page", [](json& j) { j.erase("curpage"); }},
        {"sequence not decimal", [](json& j) { j["maxSeq"] = "-1"; }},
        {"sequence a number", [](json& j) { j["maxSeq"] = 2; }},
        {"pdf without url", [](json& j) { j.erase("url"); }},
        {"pdf without page number", [](json& j) { j.erase("pageNum"); }},
        {"pdf scroll not finite", [](json& j) { j["y"] = "nan"; }},
        {"pdf scroll beyond range", [](json& j) { j["y"] = "1e30"; }},
        {"external without size", [](json& j) { j["docType"] = "externalDoc"; }},
        {"width without height", [](json& j) { j["width"] = "10.000000"; }},
        {"crop not object text", [](json& j) { j["crop"] = "[1,2]"; }},
        {"crop key a string", [](json& j) { j["crop"] = R"({"height":1,"width":1,"x":"1","y":1})"; }},
        {"over-long page id", [](json& j) { j["pagelist"] = std::string(2000, 'p'); }},
        {"payload not an object", [](json& j) { j = json::array(); }},
    };
    OvDocPayload read;
    std::string why;
    // The unchanged payload must read first, so each failure below comes from that case's one
    // change.
    ASSERT_TRUE(readDocPayload("d", good, read, why)) << why;
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so changes never pile up.
        json payload = good;
        c.change(payload);
        OvDocPayload out;
        out.name = "untouched";
        EXPECT_FALSE(readDocPayload("d", payload, out, why)) << c.name;
        EXPECT_EQ(out.name, "untouched") << c.name;
    }
}

// A stamp id must be "stamp-" followed by at least one character, and the rest becomes stampId
// ("stamp-s1" gives "s1"). The data travels as base64 text and must decode cleanly.
TEST(ResourceReaderTest, StampIdsNeedThePrefixAndARest) {
    // The leading 0x89 byte checks that raw non-text bytes survive the base64 round trip.
    const std::string png = "\x89PNG-bytes";
    std::string b64;
    {
        FrozenWriter w;
        const json payload = payloadOf(w.writer.toStampJson("s1", png, true, "https://h/s1.png"));
        OvStampPayload read;
        std::string why;
        ASSERT_TRUE(readStampPayload("stamp-s1", payload, read, why)) << why;
        EXPECT_EQ(read.stampId, "s1");
        EXPECT_TRUE(read.resizable);
        ASSERT_TRUE(read.hasData);
        EXPECT_EQ(std::string(read.data.begin(), read.data.end()), png);
        EXPECT_EQ(read.url, "https://h/s1.png");
        // The encoded data is kept so the bad ids below fail on their id alone, not on their data.
        b64 = payload.at("data").get<std::string>();
    }
    const json payload = {{"resourceType", "stamp"}, {"data", b64}};
    // "stamp-" has no rest; "stamp", "stam" and "" lack the prefix; "xstamp-s1" does not start
    // with it; "Stamp-s1" shows the match is case-sensitive.
    for (const char* id : {"stamp-", "stamp", "stam", "", "xstamp-s1", "Stamp-s1"}) {
        OvStampPayload read;
        std::string why;
        EXPECT_FALSE(readStampPayload(id, payload, read, why)) << id;
    }
    // "abc" is not a multiple of four characters, "ab=c" has padding in the middle, "a*bc" uses a
    // character outside the alphabet, and "====" is padding only.
    for (const char* data : {"abc", "ab=c", "a*bc", "===="}) {
        OvStampPayload read;
        std::string why;
        EXPECT_FALSE(readStampPayload("stamp-s1", json{{"data", data}}, read, why)) << data;
    }
    OvStampPayload read;
    std::string why;
    // This payload has no resourceType key and is still accepted, so the stamp reader does not
    // check the kind.
    ASSERT_TRUE(readStampPayload("stamp-s1", json{{"data", "YWI="}}, read, why));
    EXPECT_EQ(std::string(read.data.begin(), read.data.end()), "ab");
}

// The color {1,0,0,1} is packed by fromColor to 0xFF0000FF. Each of color, x, y and type is
// required.
TEST(ResourceReaderTest, CursorsAndLasersReadTheirPoints) {
    FrozenWriter w;
    const json cursor = payloadOf(w.writer.toCursorJson({"u1", "a1"}, "Ann", {12.5f, -4}, {1, 0, 0, 1},
                                                       kOrvaneCursorErase, kOrvaneAlignRight));
    OvCursorPayload read;
    std::string why;
    ASSERT_TRUE(readCursorPayload(cursor, read, why)) << why;
    EXPECT_TRUE(read.hasName);
    EXPECT_EQ(read.name, "Ann");
    EXPECT_FLOAT_EQ(read.point.x, 12.5f);
    EXPECT_FLOAT_EQ(read.point.y, -4);
    EXPECT_EQ(fromColor(read.color), 0xFF0000FFu);
    EXPECT_EQ(read.type, kOrvaneCursorErase);
    EXPECT_EQ(read.align, kOrvaneAlignRight);
    for (const char* key : {"color", "x", "y", "type"}) {
        json broken = cursor;
        broken.erase(key);
        EXPECT_FALSE(readCursorPayload(broken, read, why)) << key;
    }
    json broken = cursor;
    // 4294967296 is 2^32, one past the largest 32-bit value, so the color is refused.
    broken["color"] = "4294967296";  // beyond 32 bits
    EXPECT_FALSE(readCursorPayload(broken, read, why));

    OvPoint p;
    ASSERT_TRUE(readLaserPayload(payloadOf(w.writer.toLaserJson({"u1", "a1"}, {3, 4})), p, why));
    EXPECT_FLOAT_EQ(p.y, 4);
    // A coordinate of "inf" is refused: laser points must be finite.
    EXPECT_FALSE(readLaserPayload(json{{"x", "1"}, {"y", "inf"}}, p, why));

    // The format starts at 9 so each read is seen to overwrite it. An empty payload reads as
    // format 0, and "7" is refused.
    uint32_t format = 9;
    ASSERT_TRUE(readCapabilityPayload(payloadOf(w.writer.toCapabilityJson({"u1", "a1"})), format, why));
    EXPECT_EQ(format, 1u);
    ASSERT_TRUE(readCapabilityPayload(json::object(), format, why));
    EXPECT_EQ(format, 0u);
    EXPECT_FALSE(readCapabilityPayload(json{{"pathFmtVer", "7"}}, format, why));
}

// The suffix is stripped only when it ends the id, and "u1_a1" then splits into user and app. When
// the suffix sits elsewhere, the whole id goes to toUserID unchanged. "or" is shorter than the
// suffix, so it cannot end with it.
TEST(ResourceReaderTest, ResourceIdsAreMatchedOnTheirSuffix) {
    EXPECT_EQ(userOfResourceId("u1_a1-cursor", "-cursor"), (UserID{"u1", "a1"}));
    EXPECT_EQ(userOfResourceId("u1_a1-laserPointer", "-laserPointer"), (UserID{"u1", "a1"}));
    // "-cursor" inside the id is not the suffix.
    EXPECT_EQ(userOfResourceId("u1-cursor_a1", "-cursor"), toUserID("u1-cursor_a1"));
    EXPECT_TRUE(endsWith("doc-cursor", "-cursor"));
    EXPECT_FALSE(endsWith("my-cursor-doc", "-cursor"));
    EXPECT_FALSE(endsWith("or", "-cursor"));
}

// All five keys are required. The operator needs both userId and appId, and clearedMessageIds must
// hold strings. Each string is JSON text that readClearedId parses into a messageId and the
// userDTO's user and app. Empty text, non-JSON, an array, a missing userDTO and a numeric
// messageId are refused.
TEST(ResourceReaderTest, ClearMessagesAndTheirEntries) {
    const std::string entry = R"({"messageId":"s1","userDTO":{"appId":"a1","userId":"u1"}})";
    const json message = {{"type", "clear"},
                          {"clearType", "other"},
                          {"clearSubType", "self"},
                          {"messageType", "object"},
                          {"operator", {{"userId", "u1"}, {"appId", "a1"}}},
                          {"clearedMessageIds", json::array({entry})}};
    OvClearMessage read;
    std::string why;
    ASSERT_TRUE(readClearMessage(message, read, why)) << why;
    EXPECT_EQ(read.op, (UserID{"u1", "a1"}));
    ASSERT_EQ(read.ids.size(), 1u);
    OvShapeID id;
    ASSERT_TRUE(readClearedId(read.ids[0], id, why));
    EXPECT_EQ(id, (OvShapeID{{"u1", "a1"}, "s1"}));

    for (const char* key : {"clearType", "clearSubType", "messageType", "operator", "clearedMessageIds"}) {
        json broken = message;
        broken.erase(key);
        EXPECT_FALSE(readClearMessage(broken, read, why)) << key;
    }
    json broken = message;
    broken["clearedMessageIds"] = json::array({1});
    EXPECT_FALSE(readClearMessage(broken, read, why));
    broken = message;
    broken["operator"] = {{"userId", "u1"}};
    EXPECT_FALSE(readClearMessage(broken, read, why));
    for (const char* bad : {"", "not json", "[]", R"({"messageId":"s1"})", R"({"messageId":1,"userDTO":{"appId":"a","userId":"u"}})"}) {
        EXPECT_FALSE(readClearedId(bad, id, why)) << bad;
    }
}

}  // namespace
