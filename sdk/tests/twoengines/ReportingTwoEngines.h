// The two-engine fixture with a report log as each participant's host callback (documents, shared
// views, saves), and the document ids a participant lists through getDocIds.
#pragma once

#include "twoengines/HostReportLog.h"
#include "twoengines/TwoSdkEngines.h"

#include <string>
#include <vector>

namespace kelvo::testing {

class ReportingTwoEngines : public TwoSdkEngines {
 public:
  // User ids without '_': the engine writes a user as user id, '_', app id, and reads that text
  // back by its first '_', so a user id holding one would arrive cut short on the other side.
  ReportingTwoEngines() {
    userIdA = "alice";
    userIdB = "bob";
  }

  void SetUp() override {
    TwoSdkEngines::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(a->board->setCallback(&reportsOfA), 0);
    ASSERT_EQ(b->board->setCallback(&reportsOfB), 0);
  }

  // The ids getDocIds hands to its callback, in the order it does.
  static std::vector<std::string> docIdsOf(SdkParticipant& p) {
    std::vector<std::string> ids;
    const int result = p.board->getDocIds(
        [](void* user, const char* id) { static_cast<std::vector<std::string>*>(user)->push_back(id); }, &ids);
    EXPECT_EQ(result, 0);
    return ids;
  }

  HostReportLog reportsOfA;
  HostReportLog reportsOfB;
};

}  // namespace kelvo::testing
