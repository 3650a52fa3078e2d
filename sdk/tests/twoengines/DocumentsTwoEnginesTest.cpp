// Documents made, switched, removed and copied on participant A, seen on participant B: what B's
// host hears (add, switch and remove reports), what B lists (getDocIds) and describes
// (getDocInfo), which document B shows and what its pages hold. Both SDK engines run the real
// whiteboard engine, joined to "room1" through the fake signalling server.
#include "twoengines/ReportingTwoEngines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

class DocumentsOnTwoEngines : public ReportingTwoEngines {
 public:
  // A document of blank pages made on A, reported to both hosts as added.
  std::string createOnA(const char* name, size_t pages, bool autoSwitch) {
    const KLString id = a->board->createDoc(KelvoExtDocParam{name, pages, 1280, 720}, autoSwitch);
    const std::string made = id.data != nullptr ? id.data : "";
    EXPECT_EQ(made.rfind("doc", 0), 0u) << made;
    settle();
    EXPECT_TRUE(reportsOfA.waitFor("add 0 " + made));
    EXPECT_TRUE(reportsOfB.waitFor("add 0 " + made));
    return made;
  }

  // The record getDocInfo gives for the id, checked field by field.
  static void expectInfo(SdkParticipant& p, const std::string& id, const char* name, const char* creator,
                         KelvoDocType type) {
    SCOPED_TRACE(p.userId);
    const KelvoDocInfo* info = p.board->getDocInfo(id.c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->docId, id.c_str());
    EXPECT_STREQ(info->name, name);
    EXPECT_STREQ(info->creator, creator);
    EXPECT_EQ(info->type, type);
  }

  static std::string currentDocOf(SdkParticipant& p) {
    const KLString id = p.board->getCurrentDocId();
    return id.data != nullptr ? id.data : "";
  }
};

TEST_F(DocumentsOnTwoEngines, ADocumentMadeAndSwitchedToOnAIsListedDescribedAndShownOnB) {
  const std::string id = createOnA("Lesson", 2, true);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(reportsOfB.waitFor("switch 0 " + id));

  for (SdkParticipant* p : {a.get(), b.get()}) {
    SCOPED_TRACE(p->userId);
    EXPECT_EQ(docIdsOf(*p), (std::vector<std::string>{"doc0", id}));
    EXPECT_EQ(currentDocOf(*p), id);
    EXPECT_EQ(p->board->getTotalPages(), 2);
    EXPECT_EQ(p->board->getCurrentPage(), 1);
    expectInfo(*p, id, "Lesson", "alice", kDocTypeExternal);
  }
}

TEST_F(DocumentsOnTwoEngines, ADocumentMadeWithoutSwitchingLeavesBOnTheDefaultDocument) {
  const std::string id = createOnA(nullptr, 3, false);
  ASSERT_FALSE(HasFailure());
  for (SdkParticipant* p : {a.get(), b.get()}) {
    SCOPED_TRACE(p->userId);
    EXPECT_EQ(docIdsOf(*p), (std::vector<std::string>{"doc0", id}));
    EXPECT_EQ(currentDocOf(*p), "doc0");
    EXPECT_EQ(p->board->getTotalPages(), 1);
  }
  // A document made without a name is named after its id on both sides.
  expectInfo(*a, id, id.c_str(), "alice", kDocTypeExternal);
  expectInfo(*b, id, id.c_str(), "alice", kDocTypeExternal);
  // Switching on A afterwards brings B along, and back again.
  ASSERT_EQ(a->board->switchDoc(id.c_str()), 0);
  settle();
  EXPECT_TRUE(reportsOfB.waitFor("switch 0 " + id));
  EXPECT_EQ(currentDocOf(*b), id);
  EXPECT_EQ(b->board->getTotalPages(), 3);
  ASSERT_EQ(a->board->switchDoc("doc0"), 0);
  settle();
  EXPECT_TRUE(reportsOfB.waitFor("switch 0 doc0"));
  EXPECT_EQ(currentDocOf(*b), "doc0");
  EXPECT_EQ(b->board->getTotalPages(), 1);
}

TEST_F(DocumentsOnTwoEngines, ADocumentRemovedOnAIsGoneFromBAndBShowsTheDefaultDocument) {
  const std::string kept = createOnA("Kept", 1, false);
  const std::string gone = createOnA("Gone", 2, true);
  ASSERT_FALSE(HasFailure());
  // B's record of the kept document, taken before the removal, stays valid through it.
  const KelvoDocInfo* keptOnB = b->board->getDocInfo(kept.c_str());
  ASSERT_NE(keptOnB, nullptr);

  ASSERT_EQ(a->board->removeDoc(gone.c_str()), 0);
  settle();
  EXPECT_TRUE(reportsOfA.waitFor("remove 0 " + gone));
  EXPECT_TRUE(reportsOfB.waitFor("remove 0 " + gone));
  for (SdkParticipant* p : {a.get(), b.get()}) {
    SCOPED_TRACE(p->userId);
    EXPECT_EQ(docIdsOf(*p), (std::vector<std::string>{"doc0", kept}));
    EXPECT_EQ(currentDocOf(*p), "doc0");
    EXPECT_EQ(p->board->getTotalPages(), 1);
  }
  EXPECT_STREQ(keptOnB->docId, kept.c_str());
  EXPECT_STREQ(keptOnB->name, "Kept");
  EXPECT_STREQ(keptOnB->creator, "alice");
  // The default document stays: the engine refuses to remove it, and nothing changes on B.
  EXPECT_NE(a->board->removeDoc("doc0"), 0);
  settle();
  EXPECT_EQ(docIdsOf(*b), (std::vector<std::string>{"doc0", kept}));
}

TEST_F(DocumentsOnTwoEngines, APageCopiedOnAIntoAnotherDocumentShowsTheCopyOnB) {
  drawStroke(*a, 6);
  settle();
  ASSERT_EQ(b->shapes().size(), 1u);
  const OvShapeID originalId = a->shapes()[0]->getShapeId();
  std::vector<float> originalPoints;
  a->shapes()[0]->getPointData(originalPoints);
  const std::string id = createOnA("Copy", 2, false);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(a->board->copyDocPage("doc0", 1, id.c_str(), 2, false), 0);
  ASSERT_EQ(a->board->switchDoc(id.c_str()), 0);
  settle();
  ASSERT_EQ(a->board->gotoPage(2), 0);
  settle();
  for (SdkParticipant* p : {a.get(), b.get()}) {
    SCOPED_TRACE(p->userId);
    EXPECT_EQ(currentDocOf(*p), id);
    EXPECT_EQ(p->board->getCurrentPage(), 2);
    const std::vector<std::shared_ptr<IOvShapeObj>> copies = p->shapes();
    ASSERT_EQ(copies.size(), 1u);
    // The copy has an identity of its own, owned by A, with the original's points.
    const OvShapeID copyId = copies[0]->getShapeId();
    EXPECT_EQ(copyId.user.userId, "alice");
    EXPECT_NE(copyId.id, originalId.id);
    std::vector<float> points;
    copies[0]->getPointData(points);
    EXPECT_EQ(points, originalPoints);
  }
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
  // The copy's first page stays blank on both.
  ASSERT_EQ(a->board->gotoPage(1), 0);
  settle();
  EXPECT_TRUE(a->shapes().empty());
  EXPECT_TRUE(b->shapes().empty());
}

}  // namespace
}  // namespace kelvo::testing
