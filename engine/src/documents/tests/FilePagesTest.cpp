// Page operations of a document: insertion, deletion, selection, received lists and the sequence
// counter.
#include <gtest/gtest.h>

#include "documents/OrvaneWbFile.h"

namespace {

using Ids = std::vector<std::string>;

// Loads an arbitrary page list through syncPage with the given current page; the list must be
// accepted.
struct Doc {
    OrvaneWbFile f{"doc0", "doc0", "", {"admin", "admin"}};
    explicit Doc(const Ids& pages, const std::string& current) {
        EXPECT_EQ(f.syncPage(pages, current), 0);
    }
};

void expectState(const OrvaneWbFile& f, const Ids& ids, const std::string& cur, uint32_t num) {
    EXPECT_EQ(f.getPageIds(), ids);
    EXPECT_EQ(f.getPageCount(), ids.size());
    EXPECT_EQ(f.getCurPageId(), cur);
    EXPECT_EQ(f.getCurPageNum(), num);
}

TEST(FilePages, AddInsertsBeforeTheIndexAndKeepsTheCurrentNumberOnItsPage) {
    Doc d({"a", "b", "c"}, "c");
    // Inserting at 0 shifts c from number 3 to 4; c stays the current page and its number follows
    // it.
    EXPECT_EQ(d.f.addPage(0, "x", false), 0);
    expectState(d.f, {"x", "a", "b", "c"}, "c", 4);
    // With select true the new page becomes current: y goes in at index 1, which is page number 2
    // because numbers count from 1.
    EXPECT_EQ(d.f.addPage(1, "y", true), 0);
    expectState(d.f, {"x", "y", "a", "b", "c"}, "y", 2);
    // Past the end: appended.
    EXPECT_EQ(d.f.addPage(99, "z", false), 0);
    expectState(d.f, {"x", "y", "a", "b", "c", "z"}, "y", 2);
    // Empty and existing ids are refused.
    EXPECT_EQ(d.f.addPage(0, "", true), -2);
    EXPECT_EQ(d.f.addPage(0, "a", true), -2);
    expectState(d.f, {"x", "y", "a", "b", "c", "z"}, "y", 2);
}

TEST(FilePages, EverySuccessfulDeletionMovesTheCurrentPage) {
    struct Case {
        std::string del, current;
        bool next;
        Ids ids;
        std::string cur;
        uint32_t num;
    } cases[] = {
        {"b", "c", false, {"a", "c"}, "a", 1},  // the page before the removed one
        {"b", "a", true, {"a", "c"}, "c", 2},   // the page after it
        {"a", "c", false, {"b", "c"}, "b", 1},  // first removed: new first page
        {"c", "a", true, {"a", "b"}, "b", 2},   // last removed: new last page
    };
    // The current page moves even when another page was current: in the first row c was current,
    // yet a ends current.
    for (const auto& k : cases) {
        Doc d({"a", "b", "c"}, k.current);
        SCOPED_TRACE(k.del);
        EXPECT_EQ(d.f.delPage(k.del, k.next), 0);
        expectState(d.f, k.ids, k.cur, k.num);
    }
    Doc d({"a", "b", "c"}, "b");
    // An unknown id returns -2 and leaves both the pages and the current page as they were.
    EXPECT_EQ(d.f.delPage("z", false), -2);
    expectState(d.f, {"a", "b", "c"}, "b", 2);
}

TEST(FilePages, TheLastPageIsNeverDeleted) {
    Doc d({"a", "b"}, "b");
    EXPECT_EQ(d.f.delPage("a", false), 0);
    // The sole remaining page is refused with -2, even though it is the current page.
    EXPECT_EQ(d.f.delPage("b", false), -2);
    expectState(d.f, {"b"}, "b", 1);
}

TEST(FilePages, SelectAndLookups) {
    Doc d({"a", "b", "c"}, "a");
    EXPECT_EQ(d.f.selectPage("c"), 0);
    expectState(d.f, {"a", "b", "c"}, "c", 3);
    // An unknown id returns -2 and keeps c current.
    EXPECT_EQ(d.f.selectPage("q"), -2);
    EXPECT_EQ(d.f.getCurPageId(), "c");
    // toPageNum counts from 1 and gives count plus one for an unknown id. toPageID indexes from 0
    // and gives an empty id past the end.
    EXPECT_EQ(d.f.toPageNum("b"), 2u);
    EXPECT_EQ(d.f.toPageNum("q"), 4u);
    EXPECT_EQ(d.f.toPageID(2), "c");
    EXPECT_EQ(d.f.toPageID(3), "");
    // The ids are joined by single spaces in page order.
    EXPECT_EQ(d.f.toPageListStr(), "a b c");
}

TEST(FilePages, PageIdsOfAPdfAreBoundedByTheListNotThePdfPageCount) {
    OrvaneWbFile f("pdf", "p", "", {});
    f.setFirstPage("pdf-1");
    // The reported page count becomes 40 while the id list still holds one entry. toPageID gives
    // an empty id beyond the list, even for indexes below 40.
    f.setPdfPageState(40, 17);
    EXPECT_EQ(f.getPageCount(), 40u);
    EXPECT_EQ(f.toPageID(0), "pdf-1");
    EXPECT_EQ(f.toPageID(16), "");
    EXPECT_EQ(f.toPageID(39), "");
}

TEST(FilePages, ReceivedListsReplaceThePagesAndKeepACurrentPageThatIsListed) {
    struct Case {
        Ids ids;
        std::string current;
        int result;
        Ids after;
        std::string cur;
        uint32_t num;
    } cases[] = {
        {{"p1", "p2"}, "p2", 0, {"p1", "p2"}, "p2", 2},
        {{"p1", "c"}, "zz", 0, {"p1", "c"}, "c", 2},   // old current still listed: it stays
        {{"p1"}, "zz", 0, {"p1"}, "p1", 1},            // otherwise the first page
        {{}, "a", -2, {"a", "b", "c"}, "c", 3},        // a document keeps at least one page
        {{"p1", "p1"}, "p1", -2, {"a", "b", "c"}, "c", 3},
        {{"p1", ""}, "p1", -2, {"a", "b", "c"}, "c", 3},
    };
    for (const auto& k : cases) {
        // Every row starts from a, b, c with c current. Refused rows expect exactly that state
        // back, so a refusal must not partly apply.
        Doc d({"a", "b", "c"}, "c");
        EXPECT_EQ(d.f.syncPage(k.ids, k.current), k.result);
        expectState(d.f, k.after, k.cur, k.num);
    }
}

TEST(FilePages, TheSequenceCounterNeverGoesBackAndSkipsListedIds) {
    OrvaneWbFile f("doc0", "doc0", "", {});
    EXPECT_EQ(f.takeNextSeq(), 1u);
    f.setFirstPage("doc0-1");
    EXPECT_EQ(f.getMaxSeq(), 2u);
    f.mergeMaxSeq(1);  // a peer's lower counter is ignored
    EXPECT_EQ(f.getMaxSeq(), 2u);
    f.mergeMaxSeq(6);
    EXPECT_EQ(f.getMaxSeq(), 6u);
    // Listed pages push the counter past themselves, whatever maxSeq came with them.
    EXPECT_EQ(f.syncPage({"doc0-1", "doc0-9", "other-50", "doc0-x3"}, "doc0-9"), 0);
    // The own ids doc0-1 and doc0-9 give 9, so maxSeq becomes 10. other-50 and doc0-x3 are not
    // this document's pages and add nothing.
    EXPECT_EQ(f.getMaxSeq(), 10u);
    f.mergeMaxSeq(4000000000u);  // beyond the limit: refused
    EXPECT_EQ(f.getMaxSeq(), 10u);
    // An id past the limit is not an own page, so it does not raise the counter.
    EXPECT_EQ(f.syncPage({"doc0-1", "doc0-99999999999"}, "doc0-1"), 0);
    EXPECT_EQ(f.getMaxSeq(), 10u);
    // takeNextSeq returns maxSeq and then increments it: 10 is handed out and 11 is left.
    EXPECT_EQ(f.takeNextSeq(), 10u);
    EXPECT_EQ(f.getMaxSeq(), 11u);
}

TEST(FilePages, APageIdBelongsToItsDocumentOnlyAsFileIdDashNumber) {
    using namespace std::string_literals;
    const struct {
        const char* fileId;
        std::string pageId;
        uint32_t seq;
    } cases[] = {
        {"doc0", "doc0-1", 1},
        {"doc0", "doc0-1000000000", kMaxPageSeq},
        {"my-doc", "my-doc-12", 12},
        {"docB", "doc0-2", 0},          // another document's page
        {"doc0", "docB-2", 0},
        {"doc", "doc0-2", 0},           // a longer id that starts with the document's
        {"doc0", "doc0-0", 0},
        {"doc0", "doc0-01", 0},         // not as toPageID writes it: one page under two ids
        {"doc0", "doc0-1000000001", 0}, // beyond the counter's limit
        {"doc0", "doc0-99999999999999999999999", 0},
        {"doc0", "doc0-", 0},
        {"doc0", "doc0", 0},
        {"doc0", "doc0-+1", 0},
        {"doc0", "doc0- 1", 0},
        {"doc0", "doc0-1 ", 0},
        {"doc0", "doc0-0x10", 0},
        {"doc0", "doc0-1\0x"s, 0},
        {"doc0", "doc0_1", 0},
        {"doc0", "4", 0},               // bare numbers
        {"doc0", "0x10", 0},
        {"doc0", " 5", 0},
        {"doc0", "", 0},
    };
    // Only fileId, one dash and a canonical decimal from 1 up to kMaxPageSeq count: no sign,
    // space, leading zero, hex or trailing byte. isPageOf is true exactly when pageSeqOf is
    // nonzero.
    for (const auto& c : cases) {
        EXPECT_EQ(OrvaneWbFile::pageSeqOf(c.fileId, c.pageId), c.seq) << c.fileId << " / " << c.pageId;
        EXPECT_EQ(OrvaneWbFile::isPageOf(c.fileId, c.pageId), c.seq != 0) << c.fileId << " / " << c.pageId;
    }
}

TEST(FilePages, StepsOfEnumPageIdMayUseTheDocumentsPageOperations) {
    Doc d({"a", "b"}, "a");
    Ids seen;
    d.f.enumPageId([&d, &seen](void*, const std::string& id) {
        seen.push_back(id + ":" + std::to_string(d.f.toPageNum(id)));
        d.f.addPage(0, id + "'", false);
    }, nullptr);
    // Only the two original pages are visited, so enumeration walks the ids as they stood when it
    // began. b reads 3 because a' was inserted ahead of it.
    EXPECT_EQ(seen, (Ids{"a:1", "b:3"}));
    EXPECT_EQ(d.f.getPageCount(), 4u);
}

}  // namespace
