// Statistics records of session events, and what both session kinds do with an engine error
// report besides telling their host: the work moves to the notification thread (so the host hears
// of it before the statistics go out, in the order the reports came), and each report type that
// is counted becomes one statistics record.
#include "session/KelvoSessionBase.h"

#include "stats/DrawOverLimitStatsEvent.h"
#include "stats/StatsNames.h"

namespace kelvo {

void KelvoSessionBase::runOnNotifyThread(KelvoLoopThread::Task work) {
  if (closing()) {
    return;
  }
  if (!notifyLoop_.handsOver()) {
    work();
    return;
  }
  notifyLoop_.post([this, work = std::move(work)] {
    if (!closing()) {
      work();
    }
  });
}

void KelvoSessionBase::reportEvent(int32_t event, int32_t code) {
  StatsEvent record(event, statsModule(), code);
  reportStats(record);
}

void KelvoSessionBase::reportErrorStats(int32_t event, int code, const std::string& desc, const std::string& extra) {
  if (event == kStatsDrawOverLimit) {
    // The stroke's duration and point number come with the report as a JSON text.
    DrawOverLimitStatsEvent record(statsModule(), code, desc);
    if (!extra.empty()) {
      record.fromJsonString(extra);
    }
    reportStats(record);
    return;
  }
  StatsEvent record(event, statsModule(), code, desc);
  reportStats(record);
}

}  // namespace kelvo
