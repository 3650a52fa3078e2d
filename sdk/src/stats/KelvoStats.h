// A session's statistics: formats records and sends them at once on the calling thread, and a
// timer facility with a loop thread of its own. Nothing in the SDK starts the facility, so no
// periodic record is ever sent; it is kept working and tested for the day something does.
#pragma once

#include "IKelvoStatsSender.h"
#include "OrvaneStatsEvent.h"
#include "StatsClock.h"
#include "StatsEvent.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace evloop {
class EventLoop;
class Timer;
}  // namespace evloop

namespace kelvo {

class KelvoStats {
public:
    explicit KelvoStats(const StatsClock& clock = StatsClock::System());
    ~KelvoStats();
    KelvoStats(const KelvoStats&) = delete;
    KelvoStats& operator=(const KelvoStats&) = delete;

    // Not owned; null drops every record.
    void setSignalHandler(IKelvoStatsSender* sender) { sender_ = sender; }

    // Fills the record's channel id and sends its text. No lock: records belong to the calling
    // thread, and the handler is set before the session sends.
    void report(const std::string& channelId, StatsEvent& record);
    // Sends the engine's drawing summary as "kelvo_orvane_stats" when it counted anything;
    // true when a record went out.
    bool reportDrawingStats(const std::string& channelId, int32_t module, const OrvaneDrawingStats& stats);

    void start();
    // Repeats the callback every interval on the statistics thread; nothing unless started or
    // when a timer of that name exists already.
    void startTimer(const std::string& name, uint32_t intervalMs, std::function<void()> callback);
    void stopTimer(const std::string& name);
    void stop();

    size_t timerCount();

private:
    void run();

    const StatsClock& clock_;
    IKelvoStatsSender* sender_ = nullptr;
    std::map<std::string, std::shared_ptr<evloop::Timer>> timers_;
    std::unique_ptr<evloop::EventLoop> loop_;
    std::thread thread_;
    bool started_ = false;
    std::mutex mutex_;
};

}  // namespace kelvo
