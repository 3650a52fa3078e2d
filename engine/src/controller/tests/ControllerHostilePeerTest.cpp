// What a hostile peer can send, one row per case, each sent by one participant to another. For every
// row the receiver must not crash or throw, must write no file outside its cache and save
// directories, must keep no more than the row's stated bound, and must leave everything the
// message does not legitimately name exactly as it was.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "controller/tests/RecvTestKit.h"
#include "controller/tests/Relay.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "messages/MessageLimits.h"
#include "messages/ResourceMessageReader.h"
#include "resources/OrvaneCacheMgr.h"
#include "text/OvGlyphPack.h"

using namespace recvtest;
namespace fs = std::filesystem;

namespace {

const orvane::UserID kPeer{"u9", "a9"};
const std::string kPeerText = orvane::fromUserID(kPeer);

// A temporary directory with the receiver's cache and save directories, a canary directory next
// to them and a working directory the test runs in, so that relative paths land inside it too.
struct Sandbox {
    Sandbox() {
        root = fs::path(::testing::TempDir()) / ("hostile-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* d : {"cache", "save", "canary", "work"}) fs::create_directories(root / d);
        std::ofstream(root / "canary" / "keep.txt") << "canary";
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Every regular file under the root that is neither in the cache nor in the save directory.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() && !e.is_symlink()) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (rel.rfind("cache/", 0) == 0 || rel.rfind("save/", 0) == 0 || rel == "canary/keep.txt") continue;
            out.push_back(rel);
        }
        return out;
    }
    fs::path root;
};

// Runs in the sandbox's working directory while it lives.
struct WorkingDirectory {
    explicit WorkingDirectory(const fs::path& dir) : previous(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(previous); }
    fs::path previous;
};

// How much the receiver keeps: entries of every kind and the bytes of their written-out form.
struct Footprint {
    size_t entries = 0;
    size_t bytes = 0;
    size_t cursors = 0;
    size_t names = 0;
    size_t tracked = 0;       // stored operation times, resource versions and clock entries
    uint32_t maxPages = 0;    // the largest page count any document declares
    size_t downloads = 0;
};

class Receiver : public RecvController {
public:
    Receiver(orvane::OrvaneCacheMgr* cache) : RecvController("node-a", cache) {
        setHelper(&helper_);
        showRemoteCursor(true);
    }
    ~Receiver() override { setHelper(nullptr); }

    std::vector<std::string> requested;  // every URL handed to the downloader

    // Every kept item as one tagged line: the tag names what a message would have to name to
    // change it (its page and identity, its document, its sender).
    std::set<std::string> lines() {
        std::set<std::string> out;
        std::vector<std::pair<std::string, std::shared_ptr<IOrvaneWbCanvas>>> pages;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            for (auto& [id, canvas] : canvases) pages.emplace_back(id, canvas);
            // Pages set aside (removed, or drawn on before a list names them) are kept too.
            for (auto& [id, canvas] : removedPages) pages.emplace_back("aside " + id, canvas);
            for (uint32_t i = 0; i < fileManager.getFileCount(); ++i) {
                auto file = fileManager.getDocFileInfo(fileManager.getFileId(i));
                out.insert("doc " + file->fileId + " " + file->toPageListStr() + " cur " + file->getCurPageId() +
                           " seq " + std::to_string(file->getMaxSeq()) + " pages " +
                           std::to_string(file->getPageCount()) + " type " + std::to_string(file->type) + " url " +
                           file->url + " size " + std::to_string(file->docSize.width) + "x" +
                           std::to_string(file->docSize.height));
            }
            for (auto& [user, name] : userNames) out.insert("name " + orvane::fromUserID(user) + "=" + name);
            out.insert("board current " + currentFileId + " fmt " + std::to_string(drawFmtVer) + " ratio " +
                       std::to_string(aspectWidth) + "x" + std::to_string(aspectHeight));
            for (auto& [user, c] : remoteCursors) {
                out.insert("cursor " + orvane::fromUserID(user) + " " + c.name + " " + std::to_string(c.x) + "," +
                           std::to_string(c.y) + " " + std::to_string(c.type) + " " + std::to_string(c.align));
            }
        }
        {
            std::lock_guard<std::recursive_mutex> lock(overlayMutex);
            for (auto& [id, laser] : laserShapes) {
                out.insert("laser " + orvane::fromUserID(id.user) + " " + (laser ? shapeText(*laser) : "none"));
            }
        }
        // Named, not a structured binding: the lambda below captures the page id.
        for (const auto& page : pages) {
            const std::string& pageId = page.first;
            const auto& canvas = page.second;
            out.insert("page " + pageId + " of " + canvas->getFileId());
            canvas->enumShapeObj(
                true,
                [&](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj> s) {
                    out.insert("shape " + pageId + " " + orvane::fromUserID(id.user) + "/" + id.id + " " +
                               shapeText(*s));
                },
                nullptr);
        }
        orderLedger.forEach([&](const OvShapeID& id, uint64_t t) {
            out.insert("t " + orvane::fromUserID(id.user) + "/" + id.id + "=" + std::to_string(t));
        });
        for (auto& [id, v] : lastResVersions) {
            out.insert("v " + orvane::fromUserID(id.user) + "/" + id.id + "=" + std::to_string(v));
        }
        return out;
    }

    Footprint footprint() {
        Footprint f;
        for (const std::string& line : lines()) {
            ++f.entries;
            f.bytes += line.size();
        }
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        f.cursors = remoteCursors.size();
        f.names = userNames.size();
        f.tracked = orderLedger.size() + lastResVersions.size() + messageWriter.clock().size();
        for (uint32_t i = 0; i < fileManager.getFileCount(); ++i) {
            f.maxPages = std::max(f.maxPages, fileManager.getDocFileInfo(fileManager.getFileId(i))->getPageCount());
        }
        f.downloads = pictureDownloads.table()->pendingCount();
        return f;
    }

protected:
    void requestDownload(const std::string& url, uint32_t, int, std::function<int(const std::vector<uint8_t>&)>,
                         std::function<int(const std::string&)>) override {
        requested.push_back(url);
    }

private:
    OrvaneWbControllerHelper helper_;
};

// ---- message builders ----------------------------------------------------------------------

std::string objectMsg(json payload, const std::string& id, uint64_t time = 5000) {
    Envelope e;
    e.messageId = id;
    e.time = time;
    return message(payload.dump(), e);
}

std::string resourceMsg(json payload, const std::string& id, uint64_t time = 5000) {
    Envelope e;
    e.type = "resource";
    e.messageId = id;
    e.time = time;
    return message(payload.dump(), e);
}

json pen(const std::string& pageId = "doc0-1") {
    return json{{"pageId", pageId},
                {"shape", "pen"},
                {"data", "1 2 3 4"},
                {"style", R"({"fillcolor":0,"filltype":"none","linecolor":255,"linewidth":4})"},
                {"rgn", "0 0 10 10"}};
}

json imageShape(const std::string& url, int width = 64, int height = 48) {
    return json{{"pageId", "doc0-1"},
                {"shape", "image"},
                {"data", "1 2 3 4"},
                {"image", json{{"url", url}, {"width", width}, {"height", height}}.dump()}};
}

json docPayload(const std::vector<std::string>& pages, const std::string& cur, const std::string& maxSeq) {
    return json{{"resourceType", "doc"}, {"name", "D"}, {"pagelist", orvane::fromStringArray(pages)},
                {"curpage", cur},        {"maxSeq", maxSeq}, {"docType", "normal"}};
}

json pdfPayload(const std::string& url, const std::string& pageNum, const std::string& y = "0.000000") {
    return json{{"resourceType", "doc"}, {"name", "P"},    {"pagelist", orvane::fromStringArray({"pdf1-1"})},
                {"curpage", "pdf1-1"},   {"maxSeq", "2"},  {"docType", "pdf"},
                {"url", url},            {"pageNum", pageNum}, {"y", y}};
}

json visionPayload(const char* kind) {
    return json{{"resourceType", kind}, {"minx", "0.000000"}, {"miny", "0.000000"}, {"width", "100.000000"},
                {"height", "80.000000"}};
}

json cursorPayload(const std::string& name = "C") {
    return json{{"resourceType", "cursor"}, {"name", name}, {"x", "5.000000"}, {"y", "6.000000"},
                {"color", "4278190335"},    {"type", "draw"}, {"align", "left"}};
}

std::string clearMsg(const std::string& clearType, const std::string& messageType, const std::vector<std::string>& ids) {
    std::vector<std::string> entries;
    for (const auto& id : ids) {
        entries.push_back(orvane::compactText(json{{"userDTO", {{"userId", "u9"}, {"appId", "a9"}}}, {"messageId", id}}));
    }
    return orvane::compactText(json{{"type", "clear"},
                                    {"clearType", clearType},
                                    {"clearSubType", "all"},
                                    {"messageType", messageType},
                                    {"operator", {{"userId", "u9"}, {"appId", "a9"}}},
                                    {"clearedMessageIds", entries}});
}

// A text with raw bytes spliced in where the marker stands (JSON writers would escape them).
std::string withRawBytes(std::string text, const std::string& marker, const std::string& bytes) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), bytes);
    return text;
}

// A glyph pack: the stated unpacked length, then a zlib stream of `body` bytes.
std::string glyphPack(uint32_t statedLength, const std::vector<uint8_t>& body) {
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()), 9);
    std::string raw;
    for (int shift = 24; shift >= 0; shift -= 8) raw.push_back(static_cast<char>((statedLength >> shift) & 0xFF));
    raw.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < raw.size(); i += 3) {
        uint32_t n = static_cast<uint8_t>(raw[i]) << 16;
        if (i + 1 < raw.size()) n |= static_cast<uint8_t>(raw[i + 1]) << 8;
        if (i + 2 < raw.size()) n |= static_cast<uint8_t>(raw[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < raw.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < raw.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

json textShape(const std::string& pack) {
    return json{{"pageId", "doc0-1"},
                {"shape", "text"},
                {"data", "5 5"},
                {"text", "hey"},
                {"font", json{{"format", "bold"}, {"color", 255}, {"size", 24}, {"data", pack}}.dump()}};
}

// ---- the table -------------------------------------------------------------------------------

struct Case {
    std::string name;
    std::vector<std::string> texts;  // sent in order
    // Prefixes of the kept lines the messages may change; the stored time and version of the
    // message's own identity may always change.
    std::vector<std::string> may;
    size_t maxNewEntries = 0;  // kept entries (shapes, pages, names, times, cursors, ...) it may add
};

std::string shapeOf(const std::string& page, const std::string& id) { return "shape " + page + " " + kPeerText + "/" + id + " "; }

std::vector<Case> cases() {
    std::vector<Case> out;
    auto add = [&](std::string name, std::vector<std::string> texts, std::vector<std::string> may = {},
                   size_t newEntries = 0) {
        out.push_back({std::move(name), std::move(texts), std::move(may), newEntries});
    };

    // Addresses that are not web addresses, in every message that carries one.
    const std::vector<std::string> urls = {"file:///etc/passwd", "FILE:///etc/passwd", "file:../canary/keep.txt",
                                           "ftp://127.0.0.1/x.png", "data:image/png;base64,iVBORw0KGgo=",
                                           "javascript:alert(1)", "gopher://127.0.0.1:70/1", "../canary/keep.txt",
                                           "/etc/passwd", "canary/keep.txt", "\\\\server\\share\\x.png",
                                           "http:/etc/passwd", " file:///etc/passwd"};
    for (size_t i = 0; i < urls.size(); ++i) {
        const std::string& url = urls[i];
        const std::string id = "img" + std::to_string(i);
        add("image shape url " + url, {objectMsg(imageShape(url), id)}, {shapeOf("doc0-1", id)}, 2);
        add("stamp resource url " + url,
            {resourceMsg(json{{"resourceType", "stamp"}, {"url", url}, {"resizable", "1"}}, "stamp-s" + std::to_string(i))});
        add("stamp shape url " + url,
            {objectMsg(json{{"pageId", "doc0-1"}, {"shape", "stamp"}, {"data", "1 2 3 4"},
                            {"image", json{{"url", url}, {"width", 8}, {"height", 8}}.dump()}},
                       "stampshape" + std::to_string(i))},
            {shapeOf("doc0-1", "stampshape" + std::to_string(i))}, 2);
        add("pdf document url " + url, {resourceMsg(pdfPayload(url, "1"), "pdf1")}, {"doc pdf1 "});
    }
    add("web address with user and password",
        {objectMsg(imageShape("http://user:secret@127.0.0.1:1/x.png"), "userinfo")}, {shapeOf("doc0-1", "userinfo")}, 2);

    // Huge declared sizes.
    for (int side : {0, -5, 1 << 20, 2147483647}) {
        add("image side " + std::to_string(side), {objectMsg(imageShape("http://127.0.0.1:1/s.png", side, side), "side")},
            {shapeOf("doc0-1", "side")}, 2);
    }
    for (const char* pageNum : {"4294967295", "4000000000", "100001", "99999999999", "-1"}) {
        add(std::string("pdf page number ") + pageNum, {resourceMsg(pdfPayload("http://h/p.pdf", pageNum), "pdf1")},
            {"doc pdf1 "});
    }
    for (const char* size : {"1e30", "100000000000", "-1e30", "340282346638528859811704183484516925440"}) {
        json d = docPayload({"doc0-1"}, "doc0-1", "2");
        d["width"] = size;
        d["height"] = size;
        add(std::string("document size ") + size, {resourceMsg(d, "doc0")}, {"doc doc0 ", "board "});
    }
    {
        std::vector<std::string> many;
        for (size_t i = 0; i <= orvane::kMaxDocPages; ++i) many.push_back("big-" + std::to_string(i + 1));
        add("page list beyond the page cap", {resourceMsg(docPayload(many, "big-1", "2"), "big")});
        add("page id beyond the id cap", {resourceMsg(docPayload({std::string(5000, 'p')}, std::string(5000, 'p'), "2"), "big")});
    }
    add("stroke beyond the point cap", {objectMsg(json{{"pageId", "doc0-1"}, {"shape", "pen"}, {"data", [] {
                                                           std::string p;
                                                           for (size_t i = 0; i < 2 * orvane::kMaxShapePoints + 2; ++i) p += "1 ";
                                                           return p;
                                                       }()}},
                                                  "huge")});
    add("name beyond the id cap", {objectMsg(json{{"pageId", "doc0-1"}, {"shape", "line"}, {"data", "1 2 3 4"},
                                                  {"name", std::string(100000, 'n')}},
                                             "longname")});
    add("font size and line width at 32 bits",
        {objectMsg([] {
             json p = textShape("");
             p["font"] = json{{"format", "bold"}, {"color", 255}, {"size", 4294967295u}}.dump();
             return p;
         }(), "x"),
         objectMsg([] {
             json p = pen();
             p["style"] = R"({"fillcolor":0,"filltype":"none","linecolor":255,"linewidth":4294967295})";
             return p;
         }(), "wide")});

    // NaN, infinities and 1e39 in every numeric field of every kind.
    const std::vector<std::string> badNumbers = {"nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e39", "-1e39",
                                                 "1e400", "0x1p200"};
    struct Field {
        std::string what;
        std::function<std::string(const std::string&)> build;  // the message with the value in the field
        std::vector<std::string> may = {};
    };
    std::vector<Field> fields;
    auto objectText = [](json payload, const char* key, const char* inner, const std::string& v, const char* id) {
        json o = json::parse(payload[key].get<std::string>());
        o[inner] = json::parse(v, nullptr, false).is_discarded() ? json(v) : json::parse(v, nullptr, false);
        payload[key] = o.dump(-1, ' ', false, json::error_handler_t::replace);
        return objectMsg(payload, id);
    };
    for (const char* key : {"data", "rgn"}) {
        fields.push_back({std::string("pen ") + key, [key](const std::string& v) {
                              json p = pen();
                              p[key] = std::string(key) == "rgn" ? "0 0 " + v + " 10" : "1 2 " + v + " 4";
                              return objectMsg(p, "n1");
                          }});
    }
    fields.push_back({"pen fmtVer", [](const std::string& v) {
                          json p = pen();
                          p["fmtVer"] = v;
                          return objectMsg(p, "n1");
                      }});
    for (const char* inner : {"fillcolor", "linecolor", "linewidth"}) {
        fields.push_back({std::string("pen style ") + inner,
                          [=](const std::string& v) { return objectText(pen(), "style", inner, v, "n1"); }});
    }
    for (const char* inner : {"size", "color"}) {
        fields.push_back({std::string("text font ") + inner,
                          [=](const std::string& v) { return objectText(textShape(""), "font", inner, v, "n2"); }});
    }
    for (const char* inner : {"width", "height"}) {
        fields.push_back({std::string("image ") + inner, [=](const std::string& v) {
                              return objectText(imageShape("http://127.0.0.1:1/n.png"), "image", inner, v, "n3");
                          }});
    }
    fields.push_back({"video time", [=](const std::string& v) {
                          json p{{"pageId", "doc0-1"}, {"shape", "video"}, {"video", R"({"url":"http://h/v.mp4","time":1})"}};
                          return objectText(p, "video", "time", v, "n4");
                      }});
    for (const char* inner : {"data", "segments"}) {
        fields.push_back({std::string("clip ") + inner, [=](const std::string& v) {
                              json p = pen();
                              p["clipped"] = json{{"data", "1 2 3 4"}, {"segments", "2"}}.dump();
                              json o = json::parse(p["clipped"].get<std::string>());
                              o[inner] = "1 " + v;
                              p["clipped"] = o.dump();
                              return objectMsg(p, "n5");
                          }});
    }
    for (const char* kind : {"vision", "pageVision"}) {
        for (const char* key : {"minx", "miny", "width", "height"}) {
            fields.push_back({std::string(kind) + " " + key, [=](const std::string& v) {
                                  json p = visionPayload(kind);
                                  p[key] = v;
                                  return resourceMsg(p, std::string(kind) == "vision" ? "vision" : "pageVision-doc0-doc0-1");
                              }});
        }
    }
    for (const char* key : {"x", "y"}) {
        fields.push_back({std::string("laser ") + key, [=](const std::string& v) {
                              json p{{"resourceType", "laserPointer"}, {"x", "1.0"}, {"y", "1.0"}};
                              p[key] = v;
                              return resourceMsg(p, kPeerText + "-laserPointer");
                          }});
    }
    for (const char* key : {"x", "y", "color"}) {
        fields.push_back({std::string("cursor ") + key, [=](const std::string& v) {
                              json p = cursorPayload();
                              p[key] = v;
                              return resourceMsg(p, kPeerText + "-cursor");
                          }});
    }
    fields.push_back({"capability pathFmtVer", [](const std::string& v) {
                          return resourceMsg(json{{"resourceType", "capability"}, {"pathFmtVer", v}}, kPeerText + "-capability");
                      }});
    for (const char* key : {"maxSeq", "width", "height"}) {
        fields.push_back({std::string("document ") + key, [=](const std::string& v) {
                              json p = docPayload({"docB-1"}, "docB-1", "2");
                              p["width"] = "10.000000";
                              p["height"] = "10.000000";
                              p[key] = v;
                              return resourceMsg(p, "docB");
                          }});
    }
    for (const char* key : {"pageNum", "y"}) {
        fields.push_back({std::string("pdf ") + key, [=](const std::string& v) {
                              json p = pdfPayload("http://h/p.pdf", "1");
                              p[key] = v;
                              return resourceMsg(p, "pdf1");
                          }});
    }
    for (const char* key : {"x", "y", "width", "height"}) {
        fields.push_back({std::string("document crop ") + key, [=](const std::string& v) {
                              json p = docPayload({"docB-1"}, "docB-1", "2");
                              json crop{{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}};
                              json number = json::parse(v, nullptr, false);
                              crop[key] = number.is_discarded() ? json(v) : number;
                              p["crop"] = crop.dump(-1, ' ', false, json::error_handler_t::replace);
                              return resourceMsg(p, "docB");
                          }});
    }
    for (const char* key : {"operationTime", "version"}) {
        fields.push_back({std::string("envelope ") + key, [=](const std::string& v) {
                              json e = json::parse(objectMsg(pen(), "n6"));
                              json number = json::parse(v, nullptr, false);
                              e[key] = number.is_discarded() ? json(v) : number;
                              return e.dump(-1, ' ', false, json::error_handler_t::replace);
                          }});
    }
    for (const Field& f : fields) {
        for (const std::string& v : badNumbers) add(f.what + " = " + v, {f.build(v)});
    }
    // A JSON number beyond float in the text itself (nlohmann reads it as a double).
    add("1e39 as a raw JSON number in a style",
        {withRawBytes(objectMsg([] {
                                    json p = pen();
                                    p["style"] = R"({"fillcolor":0,"filltype":"none","linecolor":255,"linewidth":RAW})";
                                    return p;
                                }(),
                                "n7"),
                      "RAW", "1e39")});

    // Nested snapshots and deep nesting.
    {
        const json inner = json::parse(objectMsg(pen(), "nested"));
        json snap{{"type", "snapshot"}, {"objects", json::array({json{{"type", "snapshot"}, {"objects", json::array({inner})}}})}};
        add("snapshot inside a snapshot", {snap.dump()});
        std::string deep;
        for (int i = 0; i < 100000; ++i) deep += "[";
        add("100,000 nested arrays", {deep});
        std::string deepObject = R"({"type":"object","message":)";
        for (int i = 0; i < 5000; ++i) deepObject += R"({"a":)";
        add("5,000 nested objects in a payload", {deepObject + "1" + std::string(5001, '}')});
        json snapDeep{{"type", "snapshot"}, {"objects", json::array({json::parse(objectMsg([] {
                                                                          json p = pen();
                                                                          p["pageId"] = json{{"a", {{"b", {{"c", 1}}}}}};
                                                                          return p;
                                                                      }(),
                                                                      "deep"))})}};
        add("snapshot of a message nested past the depth limit", {snapDeep.dump()});
    }

    // Invalid UTF-8 in names, ids and texts.
    for (const std::string& bytes : {std::string("\xff\xfe"), std::string("\xc0\xaf"), std::string("\xed\xa0\x80"),
                                     std::string("\xe2\x82"), std::string("a\x80z")}) {
        add("invalid UTF-8 in a name",
            {withRawBytes(objectMsg(json{{"pageId", "doc0-1"}, {"shape", "line"}, {"data", "1 2 3 4"}, {"name", "@@"}}, "u1"),
                          "@@", bytes)});
        add("invalid UTF-8 in a message id", {withRawBytes(objectMsg(pen(), "@@"), "@@", bytes)});
        add("invalid UTF-8 in a text", {withRawBytes(objectMsg([] {
                                                         json p = textShape("");
                                                         p["text"] = "@@";
                                                         return p;
                                                     }(),
                                                     "u2"),
                                           "@@", bytes)});
        add("invalid UTF-8 in a document name", {withRawBytes(resourceMsg([] {
                                                                  json d = docPayload({"docB-1"}, "docB-1", "2");
                                                                  d["name"] = "@@";
                                                                  return d;
                                                              }(),
                                                              "docB"),
                                                  "@@", bytes)});
        add("invalid UTF-8 in a cursor name", {withRawBytes(resourceMsg(cursorPayload("@@"), kPeerText + "-cursor"), "@@", bytes)});
    }
    add("lone surrogate escape in a name",
        {withRawBytes(objectMsg(json{{"pageId", "doc0-1"}, {"shape", "line"}, {"data", "1 2 3 4"}, {"name", "@@"}}, "u3"), "@@",
                      "\\udc00")});

    // Stamp ids shorter than their prefix.
    for (const char* id : {"", "s", "stamp", "stamp-", "stam"}) {
        add(std::string("stamp id '") + id + "'",
            {resourceMsg(json{{"resourceType", "stamp"}, {"data", "AAAA"}, {"resizable", "1"}}, id)});
    }

    // Empty page lists and lowered sequence counters.
    const std::vector<std::vector<std::string>> badLists = {{}, {""}, {"docB-1", "docB-1"}, {"doc0-1"}, {"docB-1", "pdf1-1"}};
    for (const auto& list : badLists) {
        const std::string text = orvane::fromStringArray(list);
        add("page list '" + text + "' for a known document", {resourceMsg(docPayload(list, "docB-1", "2"), "docB")});
        add("page list '" + text + "' for a new document", {resourceMsg(docPayload(list, "fresh-1", "2"), "fresh")});
    }
    for (const char* page : {"", "doc0-1", "docB-1"}) {
        json p = pdfPayload("http://h/p.pdf", "1");
        p["curpage"] = page;
        add(std::string("pdf page '") + page + "' for a new document", {resourceMsg(p, "pdf2")});
    }
    // Page ids that are not their own document's "<fileId>-<n>": another document's page (the next
    // page added to that document would take the claimed canvas), numbers out of the counter's
    // range or not as page ids are written, and lists that read as one bare number.
    const std::vector<std::vector<std::string>> foreignLists = {
        {"docB-1", "doc0-2"}, {"doc0-2"}, {"docB-1", "docB-01"}, {"docB-0"}, {"docB-1000000001"}, {"docBB-1"},
        {"docB-1", "docB-1\t"}};
    for (const auto& list : foreignLists) {
        const std::string text = orvane::fromStringArray(list);
        add("page list '" + text + "' for a known document", {resourceMsg(docPayload(list, "docB-1", "2"), "docB")});
        add("page list '" + text + "' for a new document", {resourceMsg(docPayload(list, list.front(), "2"), "fresh")});
    }
    for (const char* text : {"4", "0x10", " 5", "5 ", "1e3"}) {
        json d = docPayload({"docB-1"}, "docB-1", "2");
        d["pagelist"] = text;
        add(std::string("page list text '") + text + "'", {resourceMsg(d, "docB")});
    }
    add("pdf page of another document", {resourceMsg([] {
                                              json p = pdfPayload("http://h/p.pdf", "1");
                                              p["curpage"] = "doc0-2";
                                              return p;
                                          }(),
                                          "pdf2")});
    // NUL: a text that goes on after one, and a page id holding one (no canvas is set aside for it).
    add("text going on after a NUL", {objectMsg(pen(), "nul1") + std::string(1, '\0') + "{}"});
    add("page id holding a NUL", {objectMsg(pen(std::string("doc0-2\0x", 8)), "nul2")});
    add("page id holding a NUL at its end", {objectMsg(pen(std::string("docB-7\0", 7)), "nul3")});

    add("lowered maxSeq", {resourceMsg(docPayload({"docB-1"}, "docB-1", "0"), "docB")});
    add("maxSeq beyond the counter cap", {resourceMsg(docPayload({"docB-1"}, "docB-1", "4294967295"), "docB")});

    // Document ids that would steer a file name.
    for (const std::string& id : {std::string("../evil"), std::string(".."), std::string("a/b"), std::string("/abs"),
                                  std::string("a\\b"), std::string("a\0b", 3), std::string("doc0/../x"),
                                  std::string("tab\tid")}) {
        add("document id " + json(id).dump(), {resourceMsg(docPayload({"q-1"}, "q-1", "2"), id),
                                                  resourceMsg(json{{"resourceType", "active"}, {"active", id}}, "activeDoc")},
            {"board "});
    }

    // Clip data whose counts exceed it.
    for (const char* segments : {"1000000000", "4 4 4", "2 3", "-1", "18446744073709551615", "4294967296"}) {
        json p = pen();
        p["clipped"] = json{{"data", "1 2 3 4"}, {"segments", segments}}.dump();
        add(std::string("clip segments '") + segments + "'", {objectMsg(p, "clip")});
    }

    // Glyph packs that unpack huge, or lie about their size.
    {
        const std::vector<uint8_t> zeros(64u << 20, 0);
        // The text stays; only the pack is dropped (the text is drawn with the local font).
        add("glyph pack stating 64 MiB", {objectMsg(textShape(glyphPack(64u << 20, zeros)), "bomb1")},
            {shapeOf("doc0-1", "bomb1")}, 2);
        add("glyph pack stating 1 KiB of a 64 MiB stream", {objectMsg(textShape(glyphPack(1024, zeros)), "bomb2")},
            {shapeOf("doc0-1", "bomb2")}, 2);
        std::vector<uint8_t> header(12, 0);
        header[7] = 0xFF;  // glyph count 255 with no entries
        header[4] = 0x7F;  // ... and its high byte: about 2^31 glyphs
        add("glyph pack announcing 2^31 glyphs", {objectMsg(textShape(glyphPack(12, header)), "bomb3")},
            {shapeOf("doc0-1", "bomb3")}, 2);
    }

    // A clear naming "doc0", as a resource and as a shape.
    add("clear naming doc0", {clearMsg("ids", "resource", {"doc0"})});
    add("clear naming doc0 twice with a path", {clearMsg("ids", "resource", {"doc0", "../doc0", "doc0/"})});
    return out;
}

bool mayChange(const std::string& line, const std::vector<std::string>& may) {
    return std::any_of(may.begin(), may.end(), [&](const std::string& p) { return line.rfind(p, 0) == 0; });
}

// The stored time and version of the identity a message text names (any message may move them).
std::vector<std::string> ownIdentityLines(const std::string& text) {
    json e = json::parse(text, nullptr, false);
    if (e.is_discarded() || !e.is_object()) return {};
    auto id = e.find("zorviMessageIdDTO");
    if (id == e.end() || !id->is_object() || !id->contains("messageId") || !id->contains("userDTO")) return {};
    const json& user = (*id)["userDTO"];
    if (!user.is_object() || !(*id)["messageId"].is_string() || !user.value("userId", json()).is_string() ||
        !user.value("appId", json()).is_string()) {
        return {};
    }
    const std::string key = orvane::fromUserID({user["userId"].get<std::string>(), user["appId"].get<std::string>()}) +
                            "/" + (*id)["messageId"].get<std::string>() + "=";
    return {"t " + key, "v " + key};
}

bool isWebAddress(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// The board every row starts from: shapes on two documents, a peer's cursor and name, and the
// stored time of a peer's shape.
void furnish(Receiver& c) {
    const orvane::UserID other{"u7", "a7"};
    Envelope e;
    e.userId = other.userId;
    e.appId = other.appId;
    e.messageId = "kept1";
    ASSERT_EQ(c.onRecvMsg(message(pen().dump(), e)), 0);
    e.messageId = "kept2";
    ASSERT_EQ(c.onRecvMsg(message(pen("docB-1").dump(), e)), 0);
    e.messageId = "kept3";
    ASSERT_EQ(c.onRecvMsg(message(json{{"pageId", "doc0-1"}, {"shape", "line"}, {"data", "0 0 9 9"}, {"name", "Seven"}}.dump(), e)), 0);
    e.type = "resource";
    e.messageId = orvane::fromUserID(other) + "-cursor";
    ASSERT_EQ(c.onRecvMsg(message(cursorPayload("Seven").dump(), e)), 0);
    e.messageId = orvane::fromUserID(other) + "-laserPointer";
    ASSERT_EQ(c.onRecvMsg(message(R"({"resourceType":"laserPointer","x":"3.000000","y":"4.000000"})", e)), 0);
    e.messageId = kPeerText + "-laserPointer";  // the hostile peer's own laser, so its moves show too
    e.userId = kPeer.userId;
    e.appId = kPeer.appId;
    e.time = 10;
    ASSERT_EQ(c.onRecvMsg(message(R"({"resourceType":"laserPointer","x":"1.000000","y":"2.000000"})", e)), 0);
}

TEST(ControllerHostilePeer, EveryHostileMessageIsContained) {
    Sandbox box;
    WorkingDirectory cwd(box.root / "work");
    orvane::OrvaneCacheMgr cache;
    cache.setLocalTempPath((box.root / "cache").string().c_str());
    cache.setNfsPath((box.root / "cache").string().c_str());
    size_t rows = 0;
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        ++rows;
        // A fresh receiver per row: what one row leaves cannot hide what the next does.
        Receiver c(&cache);
        furnish(c);
        const std::set<std::string> before = c.lines();
        const Footprint start = c.footprint();
        std::vector<std::string> may = row.may;
        for (const std::string& text : row.texts) {
            for (std::string& own : ownIdentityLines(text)) may.push_back(std::move(own));
            EXPECT_NO_THROW(c.onRecvMsg(text));
        }
        const std::set<std::string> after = c.lines();
        for (const std::string& line : before) {
            if (!mayChange(line, may)) {
                EXPECT_TRUE(after.count(line)) << "lost or changed: " << line;
            }
        }
        for (const std::string& line : after) {
            if (!mayChange(line, may)) {
                EXPECT_TRUE(before.count(line)) << "appeared: " << line;
            }
        }
        const Footprint end = c.footprint();
        // Each text may add its own stored time and version.
        EXPECT_LE(end.entries, start.entries + row.maxNewEntries + 2 * row.texts.size());
        EXPECT_LE(end.bytes, start.bytes + 64 * 1024);
        EXPECT_LE(end.maxPages, std::max<size_t>(orvane::kMaxDocPages, orvane::kMaxPdfPages));
        EXPECT_LE(end.downloads, start.downloads + 1);
        for (const std::string& url : c.requested) EXPECT_TRUE(isWebAddress(url)) << "requested " << url;
        EXPECT_EQ(box.strayFiles(), std::vector<std::string>{});
    }
    EXPECT_GT(rows, 400u);
}

// Floods that must stay within the receiver's per-peer caps however long they go on.
TEST(ControllerHostilePeer, HundredThousandCursorIdentitiesStayBounded) {
    Sandbox box;
    orvane::OrvaneCacheMgr cache;
    cache.setLocalTempPath((box.root / "cache").string().c_str());
    Receiver c(&cache);
    furnish(c);
    const std::set<std::string> before = c.lines();
    // The texts are put together by hand: building 100,000 JSON documents would dominate the run.
    Envelope e;
    e.type = "resource";
    e.userId = "@U";
    e.appId = "a";
    e.messageId = "@U_a-cursor";
    const std::string pattern = message(cursorPayload("@N").dump(), e);
    for (int i = 0; i < 100000; ++i) {
        std::string text = pattern;
        const std::string n = std::to_string(i);
        for (size_t at = text.find("@U"); at != std::string::npos; at = text.find("@U", at)) text.replace(at, 2, "flood" + n);
        text.replace(text.find("@N"), 2, "N" + n);
        c.onRecvMsg(text);
    }
    const Footprint f = c.footprint();
    EXPECT_LE(f.cursors, COrvaneWbControllerImpl::kMaxPeerEntries);
    EXPECT_LE(f.names, COrvaneWbControllerImpl::kMaxPeerEntries + 2);
    EXPECT_LE(f.tracked, 2 * COrvaneWbControllerImpl::kMaxTrackedIdentities + orvane::OrvaneOperationClock::kMaxIdentities);
    // The newest sender is kept; shapes, pages and documents are untouched.
    EXPECT_EQ(c.nameOf({"flood99999", "a"}), "N99999");
    const std::set<std::string> after = c.lines();
    for (const std::string& line : before) {
        if (line.rfind("shape ", 0) == 0 || line.rfind("doc ", 0) == 0 || line.rfind("page ", 0) == 0) {
            EXPECT_TRUE(after.count(line)) << line;
        }
    }
}

// A peer's document that lists a page of another document ("doc0-2" in "docH") would own the
// canvas of the page "doc0" adds next; removing "docH" then takes that canvas along, and the
// participant draws onto a page kept nowhere while the others set one aside. Every participant
// refuses the list, so the page is "doc0"'s everywhere and holds what was drawn on it.
TEST(ControllerHostilePeer, ADocumentListingAnotherDocumentsPageDivergesNoOne) {
    convergetest::Relay relay(2, 7);
    json claim = docPayload({"docH-1", "doc0-2"}, "docH-1", "3");
    claim["creator"] = kPeerText;
    convergetest::Sent hostile;
    hostile.text = resourceMsg(claim, "docH");
    for (size_t i = 0; i < relay.size(); ++i) relay.at(i).deliver(hostile);
    relay.settle();
    convergetest::Participant& adder = relay.at(0);
    adder.pageControl(kOrvaneWbCtrlAddPage, 1);
    adder.create(kOvDrawLine, 10, 20);
    relay.collect();
    relay.settle();
    relay.at(1).removeDocument("docH");
    relay.collect();
    relay.settle();
    adder.create(kOvDrawRect, 30, 40);
    relay.collect();
    relay.settle();
    ASSERT_EQ(adder.controller().getCurrentPageId(), "doc0-2");
    const std::string digest = adder.boardDigest();
    EXPECT_EQ(relay.at(1).boardDigest(), digest);
    for (size_t i = 0; i < relay.size(); ++i) {
        SCOPED_TRACE(i);
        auto canvas = relay.at(i).controller().getCanvasPtr("doc0-2");
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->getFileId(), "doc0");
        size_t shapes = 0;
        canvas->enumShapeObj(true, [&](void*, const OvShapeID&, std::shared_ptr<IOvShapeObj>) { ++shapes; }, nullptr);
        EXPECT_EQ(shapes, 2u);
    }
}

}  // namespace
