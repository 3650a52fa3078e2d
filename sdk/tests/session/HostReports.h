// A host's whiteboard callback that writes down what arrives as short texts ("join 0",
// "page 1/1", "add 0 d1", "snapshot 0 <path>", ...) and lets a test wait for one.
#pragma once

#include "session/ReportLog.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <string>

namespace kelvo::testing {

class HostReports : public IKelvoWhiteboardCallback, public ReportLog {
 public:
  void onJoinResult(int32_t result) override { note("join " + std::to_string(result)); }
  void onLeaveResult(int32_t result) override { note("leave " + std::to_string(result)); }
  void onPageNumUpdated(uint32_t pageNum, uint32_t totalPages) override {
    note("page " + std::to_string(pageNum) + "/" + std::to_string(totalPages));
  }
  void onSnapshotComplete(int32_t result, const char* path) override {
    note("snapshot " + std::to_string(result) + " " + (path != nullptr ? path : "(null)"));
  }
  void onAddWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("add " + std::to_string(result) + " " + fileId);
  }
  void onSwitchWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("switch " + std::to_string(result) + " " + fileId);
  }
  void onSaveWhiteboardFileComplete(int32_t result, const char* fileId, const char*) override {
    note("save " + std::to_string(result) + " " + fileId);
  }
  void onWhiteboardContentUpdate(int32_t) override { note("content"); }
};

}  // namespace kelvo::testing
