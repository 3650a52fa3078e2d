// Hostile variants of valid messages: each required key removed, each key of the wrong JSON type,
// each nested object text replaced by text that is not JSON, and numbers that must not be taken.
// None may crash or throw, and none may change anything the receiver keeps.
#include "controller/tests/RecvTestKit.h"
#include "HeapBytes.h"
#include "text/COvShapeDrawText.h"
#include "text/COvShapeText.h"

using namespace recvtest;

namespace {

// Valid payloads aimed at shapes the board already has, so that a half-applied message would show.
struct Fixture {
    const char* name;
    json payload;
    std::vector<std::string> required;  // payload keys that must be present
    std::map<std::string, std::vector<std::string>> nested;  // object text key -> its required keys
};

std::vector<Fixture> fixtures() {
    auto p = [](const char* text) { return json::parse(text); };
    return {
        {"pen",
         p(R"({"pageId":"doc0-1","shape":"pen","data":"1 2 3 4","order":"front","orderTime":"t","visible":"1","fmtVer":"1",
              "name":"N","style":"{\"fillcolor\":0,\"filltype\":\"none\",\"linecolor\":255,\"linewidth\":4}",
              "rgn":"0 0 10 10","end":"1"})"),
         {"pageId", "shape"},
         {{"style", {"filltype", "fillcolor", "linecolor", "linewidth"}}}},
        {"text",
         p(R"({"pageId":"doc0-1","shape":"text","data":"5 5","text":"hey",
              "font":"{\"color\":255,\"data\":\"\",\"format\":\"bold\",\"size\":24}"})"),
         {"pageId", "shape"},
         {{"font", {"format", "size", "color"}}}},
        {"image",
         p(R"({"pageId":"docB-1","shape":"image","image":"{\"backHost\":\"b\",\"height\":48,\"host\":\"h\",\"url\":\"\",\"width\":64}"})"),
         {"pageId", "shape"},
         {{"image", {"width", "height", "url"}}}},
        {"video",
         p(R"({"pageId":"doc0-1","shape":"video","video":"{\"isPlaying\":true,\"repeatPlay\":false,\"time\":1.5,\"url\":\"u\"}"})"),
         {"pageId", "shape"},
         {{"video", {"url"}}}},
        {"audio", p(R"({"pageId":"doc0-1","shape":"audio","audio":"{\"url\":\"u\"}"})"), {"pageId", "shape"},
         {{"audio", {"url"}}}},
        {"clipped",
         p(R"({"pageId":"doc0-1","shape":"pen","data":"1 2 3 4","clipped":"{\"data\":\"1 2 3 4 5 6\",\"segments\":\"4 2\"}"})"),
         {"pageId", "shape"},
         {{"clipped", {"data", "segments"}}}},
    };
}

std::string messageOf(const json& payload, const std::string& id, uint64_t time) {
    Envelope e;
    e.messageId = id;
    e.time = time;
    return message(payload.dump(), e);
}

// A value of another JSON type than the one the key holds.
json wrongType(const json& v) {
    if (v.is_string()) return 12345;
    if (v.is_boolean()) return "true";
    return json::array({1});
}

struct Variant {
    std::string what;
    std::string text;
};

std::vector<Variant> variantsOf(const Fixture& f, const std::string& id) {
    std::vector<Variant> out;
    const uint64_t later = 5000;  // newer than the applied fixture: only its content can refuse it
    for (const std::string& key : f.required) {
        json p = f.payload;
        p.erase(key);
        out.push_back({"without " + key, messageOf(p, id, later)});
    }
    for (auto& [key, value] : f.payload.items()) {
        json p = f.payload;
        p[key] = wrongType(value);
        out.push_back({"wrong type of " + key, messageOf(p, id, later)});
    }
    for (auto& [key, required] : f.nested) {
        for (const char* bad : {"not json", "{\"url\":", "[1,2]", "7", ""}) {
            json p = f.payload;
            p[key] = bad;
            out.push_back({"non-JSON " + key + " '" + bad + "'", messageOf(p, id, later)});
        }
        const json inner = json::parse(f.payload[key].get<std::string>());
        for (const std::string& k : required) {
            json n = inner;
            n.erase(k);
            json p = f.payload;
            p[key] = n.dump();
            out.push_back({"without " + key + "." + k, messageOf(p, id, later)});
        }
        for (auto& [k, v] : inner.items()) {
            json n = inner;
            n[k] = wrongType(v);
            json p = f.payload;
            p[key] = n.dump();
            out.push_back({"wrong type of " + key + "." + k, messageOf(p, id, later)});
        }
    }
    return out;
}

TEST(ControllerRecvHostile, BrokenVariantsOfEveryFixtureChangeNothing) {
    RecvController c("node-a");
    const std::vector<Fixture> all = fixtures();
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(c.onRecvMsg(messageOf(all[i].payload, "f" + std::to_string(i), 1000)), 0) << all[i].name;
    }
    const std::string before = c.digest();
    size_t variants = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        for (const Variant& v : variantsOf(all[i], "f" + std::to_string(i))) {
            SCOPED_TRACE(std::string(all[i].name) + ": " + v.what);
            int result = 0;
            EXPECT_NO_THROW(result = c.onRecvMsg(v.text));
            EXPECT_NE(result, 0);
            EXPECT_EQ(c.digest(), before);
            ++variants;
        }
    }
    EXPECT_GT(variants, 60u);
}

TEST(ControllerRecvHostile, BrokenEnvelopesChangeNothing) {
    RecvController c("node-a");
    const json valid = json::parse(message(R"({"pageId":"doc0-1","shape":"line","data":"1 2 3 4"})"));
    ASSERT_EQ(c.onRecvMsg(valid.dump()), 0);
    const std::string before = c.digest();
    std::vector<std::pair<std::string, json>> cases;
    auto with = [&](const std::string& what, const std::function<void(json&)>& edit) {
        json e = valid;
        e["operationTime"] = 5000;
        edit(e);
        cases.emplace_back(what, e);
    };
    with("no type", [](json& e) { e.erase("type"); });
    with("numeric type", [](json& e) { e["type"] = 1; });
    with("no payload", [](json& e) { e.erase("message"); });
    with("payload as text", [](json& e) { e["message"] = "{}"; });
    with("editor as number", [](json& e) { e["editor"] = 7; });
    with("negative time", [](json& e) { e["operationTime"] = -5; });
    with("fractional time", [](json& e) { e["operationTime"] = 5000.5; });
    with("time as text", [](json& e) { e["operationTime"] = "5000"; });
    with("absurd time", [](json& e) { e["operationTime"] = 18446744073709551615ull; });
    with("version as text", [](json& e) { e["version"] = "1"; });
    with("message id missing", [](json& e) { e["zorviMessageIdDTO"].erase("messageId"); });
    with("message id as number", [](json& e) { e["zorviMessageIdDTO"]["messageId"] = 1; });
    with("id object as array", [](json& e) { e["zorviMessageIdDTO"] = json::array(); });
    with("user as text", [](json& e) { e["zorviMessageIdDTO"]["userDTO"] = "u9"; });
    with("user id missing", [](json& e) { e["zorviMessageIdDTO"]["userDTO"].erase("userId"); });
    with("app id as null", [](json& e) { e["zorviMessageIdDTO"]["userDTO"]["appId"] = nullptr; });
    with("over-long id", [](json& e) { e["zorviMessageIdDTO"]["messageId"] = std::string(5000, 'x'); });
    // Numbers carried in strings.
    for (const char* data : {"1 nan", "1 inf", "1 1e300", "1 2 3", "1 0x10", "1 2abc", "- 1", "1e8 3e8"}) {
        with(std::string("points '") + data + "'", [&](json& e) { e["message"]["data"] = data; });
    }
    for (const char* rgn : {"0 0 1", "0 0 1 nan", "a b c d"}) {
        with(std::string("region '") + rgn + "'", [&](json& e) { e["message"]["rgn"] = rgn; });
    }
    for (const char* fmt : {"-1", "1.5", "", "99999999999"}) {
        with(std::string("format version '") + fmt + "'", [&](json& e) { e["message"]["fmtVer"] = fmt; });
    }
    with("line width too large", [](json& e) {
        e["message"]["style"] = R"({"fillcolor":0,"filltype":"none","linecolor":255,"linewidth":4000000000})";
    });
    with("colour beyond 32 bits", [](json& e) {
        e["message"]["style"] = R"({"fillcolor":4294967296,"filltype":"none","linecolor":255,"linewidth":4})";
    });
    with("clip pieces beyond the data", [](json& e) {
        e["message"]["clipped"] = R"({"data":"1 2 3 4","segments":"4 4"})";
    });
    with("nested text too deep", [](json& e) {
        std::string deep;
        for (int i = 0; i < 12; ++i) deep += R"({"a":)";
        e["message"]["style"] = deep + "1" + std::string(12, '}');
    });
    with("media time not finite", [](json& e) {
        e["message"]["shape"] = "video";
        e["message"]["video"] = R"({"time":1e400,"url":"u"})";
    });
    for (auto& [what, e] : cases) {
        SCOPED_TRACE(what);
        int result = 0;
        EXPECT_NO_THROW(result = c.onRecvMsg(e.dump(-1, ' ', false, json::error_handler_t::replace)));
        EXPECT_NE(result, 0);
        EXPECT_EQ(c.digest(), before);
    }
}

TEST(ControllerRecvHostile, SizesFromPeersAreCappedBeforeAnythingIsKept) {
    RecvController c("node-a");
    const std::string before = c.digest();
    std::string points;
    for (int i = 0; i < 200001; ++i) points += "1 ";
    const std::string tooMany = message(R"({"pageId":"doc0-1","shape":"pen","data":")" + points + "\"}");
    EXPECT_EQ(c.onRecvMsg(tooMany), -2);
    const std::string longText = message(R"({"pageId":"doc0-1","shape":"text","text":")" + std::string(300000, 'x') +
                                         R"(","font":"{\"color\":1,\"format\":\"bold\",\"size\":9}"})");
    EXPECT_EQ(c.onRecvMsg(longText), -2);
    EXPECT_EQ(c.onRecvMsg(std::string(17u << 20, ' ')), -1);
    EXPECT_EQ(c.digest(), before);
}

TEST(ControllerRecvHostile, TrackedIdentitiesAndNamesStayBounded) {
    EXPECT_GE(COrvaneWbControllerImpl::kMaxTrackedIdentities, 10000u);
    RecvController c("node-a");
    const size_t limit = 50;
    c.limitTracked(limit);
    // Unknown types pass the identity checks and are stored without applying anything.
    for (size_t i = 0; i < limit + 10; ++i) {
        c.onRecvMsg(R"({"operationTime":1000,"type":"junk","zorviMessageIdDTO":{"messageId":"m)" + std::to_string(i) +
                    R"(","userDTO":{"appId":"a9","userId":"u9"}}})");
    }
    EXPECT_EQ(c.trackedTimes(), limit);
    // The oldest identities were forgotten, the newest kept.
    EXPECT_EQ(c.storedTime(OvShapeID{kPeerShape.user, "m0"}), 0u);
    EXPECT_EQ(c.storedTime(OvShapeID{kPeerShape.user, "m" + std::to_string(limit + 9)}), 1000u);
    // Display names of ever new senders stop being recorded at the limit.
    for (size_t i = 0; i < limit + 10; ++i) {
        Envelope e;
        e.userId = "n" + std::to_string(i);
        c.onRecvMsg(message(R"({"pageId":"doc0-1","shape":"line","data":"1 2 3 4","name":"x"})", e));
    }
    EXPECT_EQ(c.nameOf(orvane::UserID{"n0", "a9"}), "x");
    EXPECT_EQ(c.nameOf(orvane::UserID{"n" + std::to_string(limit + 9), "a9"}), "");
}

// UTF-8 text of count code points cycling through [first, first + range), with a line break every
// lineEvery code points (0: none). Code points are below 0x10000.
std::string codePoints(uint32_t first, uint32_t range, size_t count, size_t lineEvery = 0) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (lineEvery != 0 && i % lineEvery == lineEvery - 1) {
            out += '\n';
            continue;
        }
        const uint32_t c = first + static_cast<uint32_t>(i % range);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Beyond the coverage of its glyphs (one byte per pixel of each distinct glyph, at most
// kMaxGlyphBytes), a received text shape keeps at most this many bytes per byte of its message,
// plus a floor: its text as code points and as laid-out rows, one glyph entry per distinct code
// point. Its glyphs are drawn from the glyph texture its context shares with every other text, so
// nothing of a texture's size is kept per shape (a page of 8 MiB each was, even for "hey").
constexpr size_t kKeptPerMessageByte = 32;
constexpr size_t kKeptFloor = 1u << 20;

struct TextCase {
    const char* name;
    std::string (*text)();
};

// Each case is a test of its own: laying out thousands of distinct glyphs under a sanitizer is slow,
// and one case must not wait for the others.
class ReceivedTextBound : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReceivedTextBound, WhatAReceivedTextShapeKeepsIsBoundedByItsText) {
    if (!zvtest::heapCounted()) GTEST_SKIP() << "needs a sanitizer runtime to count the heap";
    RecvController receiver("node-a");
    const std::string text = message(json{{"pageId", "doc0-1"},
                                          {"shape", "text"},
                                          {"data", "5 5 400 5"},
                                          {"text", GetParam().text()},
                                          {"font", R"({"color":255,"format":"normal","size":24})"}}
                                         .dump(),
                                     Envelope{});
    const size_t before = zvtest::heapBytes();
    ASSERT_EQ(receiver.onRecvMsg(text), 0);
    const size_t kept = zvtest::heapBytes() - before;
    auto shape = std::dynamic_pointer_cast<COvShapeText>(receiver.shape("doc0-1", kPeerShape));
    ASSERT_NE(shape, nullptr);
    const uint64_t glyphs = shape->textDrawer()->glyphBytes();
    EXPECT_LE(glyphs, COvShapeDrawText::kMaxGlyphBytes);
    EXPECT_LE(kept, zvtest::heapBound(glyphs + kKeptPerMessageByte * text.size() + kKeptFloor));
}

size_t capChars() { return (orvane::kMaxTextBytes - 16) / 3; }

INSTANTIATE_TEST_SUITE_P(
    ControllerRecvHostile, ReceivedTextBound,
    ::testing::Values(
        TextCase{"Short", [] { return std::string("hey"); }},
        TextCase{"CjkOfDistinctCodePointsAtTheTextCap", [] { return codePoints(0x4E00, 20000, capChars()); }},
        TextCase{"CjkLinesAtTheTextCap", [] { return codePoints(0x4E00, 20000, capChars(), 40); }},
        TextCase{"AsciiAtTheTextCap", [] { return codePoints(0x21, 94, orvane::kMaxTextBytes - 16, 80); }},
        TextCase{"LineBreaksOnly", [] { return std::string(orvane::kMaxTextBytes - 16, '\n'); }}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
