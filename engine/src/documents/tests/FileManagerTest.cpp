// Documents by id: creation, refusal of unsafe ids, removal, and both orders of enumeration.
#include <gtest/gtest.h>

#include "documents/OrvaneWbFileManager.h"

namespace {

// The creator every document here is added with; it is compared back through the stored creator
// field.
orvane::UserID admin() { return {"admin", "admin"}; }

TEST(FileManager, NewDocumentHasOneEmptyPage) {
    OrvaneWbFileManager m;
    auto f = m.addDocFile("doc0", "doc0", "", admin());
    ASSERT_TRUE(f);
    // A fresh document holds a single page with an empty id, current number 1, count 1 and maxSeq
    // 1.
    EXPECT_EQ(f->getPageIds(), std::vector<std::string>{""});
    EXPECT_EQ(f->getCurPageNum(), 1u);
    EXPECT_EQ(f->getPageCount(), 1u);
    EXPECT_EQ(f->getMaxSeq(), 1u);
    EXPECT_EQ(f->type, kOrvaneFileNormal);
    EXPECT_EQ(f->creator, admin());
    // The same id again returns the stored document unchanged.
    auto again = m.addDocFile("doc0", "other", "key", orvane::UserID{"u", "a"});
    EXPECT_EQ(again, f);
    EXPECT_EQ(again->name, "doc0");
    EXPECT_EQ(m.getFileCount(), 1u);
}

TEST(FileManager, RefusesIdsThatCouldLeaveADirectoryOrCarryControlBytes) {
    OrvaneWbFileManager m;
    // Each id is refused: empty, either slash, an embedded NUL (kept by the three-byte
    // constructor), dot-dot anywhere in the id, tab, newline and DEL.
    const std::string bad[] = {"", "a/b", "a\\b", std::string("a\0b", 3), "..", "x..y", "tab\tid", "nl\n",
                               std::string(1, '\x7f')};
    for (const auto& id : bad) {
        EXPECT_EQ(m.addDocFile(id, "n", "", admin()), nullptr) << id;
    }
    EXPECT_EQ(m.getFileCount(), 0u);
    // Single dots, dashes, digits and non-ASCII bytes are all accepted, so the check refuses
    // specific bytes rather than allowing only ASCII letters.
    for (const std::string good : {"doc0", "pdf-2024.v1", "\xe6\x96\x87\xe6\xa1\xa3", "a.b"}) {
        EXPECT_NE(m.addDocFile(good, "n", "", admin()), nullptr) << good;
    }
}

TEST(FileManager, EnumeratesByByteOrderAndIndexesByInsertionOrder) {
    OrvaneWbFileManager m;
    for (const std::string id : {"b", "\xc3\xa9", "a", "B"}) m.addDocFile(id, id, "", admin());
    std::vector<std::string> seen;
    m.enumDocFile([](void* d, const std::string& id, std::shared_ptr<OrvaneWbFile> f) {
        static_cast<std::vector<std::string>*>(d)->push_back(id + "=" + f->fileId);
    }, &seen);
    // enumDocFile walks ids by byte value: uppercase B (0x42) comes before a and b, and the id
    // starting with a byte above 0x7f comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"B=B", "a=a", "b=b", "\xc3\xa9=\xc3\xa9"}));
    // getFileId indexes insertion order instead: b, the non-ASCII id, a, then B. An index past the
    // end gives an empty string.
    EXPECT_EQ(m.getFileId(0), "b");
    EXPECT_EQ(m.getFileId(1), "\xc3\xa9");
    EXPECT_EQ(m.getFileId(3), "B");
    EXPECT_EQ(m.getFileId(4), "");
    m.enumDocFile(nullptr, nullptr);  // an empty step makes no call
}

TEST(FileManager, ClearRemovesFromBothOrdersAndReportsUnknownIds) {
    OrvaneWbFileManager m;
    m.addDocFile("x", "x", "", admin());
    auto y = m.addDocFile("y", "y", "", admin());
    // clearDocFile returns 0 on removal and -4 for an id it does not hold, so a second removal of
    // the same id reports the miss.
    EXPECT_EQ(m.clearDocFile("x"), 0);
    EXPECT_EQ(m.clearDocFile("x"), -4);
    EXPECT_EQ(m.getDocFileInfo("x"), nullptr);
    EXPECT_EQ(m.getDocFileInfo("y"), y);
    EXPECT_EQ(m.getFileCount(), 1u);
    EXPECT_EQ(m.getFileId(0), "y");
    // A step may remove documents while the enumeration runs.
    m.addDocFile("z", "z", "", admin());
    int visited = 0;
    m.enumDocFile([&m, &visited](void*, const std::string& id, std::shared_ptr<OrvaneWbFile>) {
        ++visited;
        m.clearDocFile(id);
    }, nullptr);
    // Both y and z are visited once and the manager ends empty, so removing the visited entry
    // neither skips nor repeats the next one.
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(m.getFileCount(), 0u);
}

}  // namespace
