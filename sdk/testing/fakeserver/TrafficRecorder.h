// The fake server's record of its traffic: every request it received and every sink call it made,
// in the order they happened. Tests read it; writeJsonLines writes one JSON object per line.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "Delivery.h"
#include "RequestKind.h"

namespace kelvo::fakeserver {

struct RecordedRequest {
  std::optional<RequestKind> kind;  // none for an unknown generic path
  bool generic = false;  // came through request(path, body, tag)
  EndpointId endpoint = 0;
  std::string path;  // the generic path; "" for a classic request
  std::string tag;
  // The generic body text, or the classic record's fields (all but the tag) as a JSON object text.
  std::string body;
  std::string thread;
  int64_t timeNs = 0;  // since the recorder was made
  int result = 0;      // what the request call returned
};

struct RecordedDelivery {
  EndpointId endpoint = 0;
  SinkSlot slot = SinkSlot::StatusSync;
  bool success = true;
  std::optional<std::string> tag;
  std::optional<std::string> text;
  int64_t timeNs = 0;
};

using TrafficEntry = std::variant<RecordedRequest, RecordedDelivery>;

class TrafficRecorder {
 public:
  TrafficRecorder();

  // Stamps thread and time.
  void recordRequest(RecordedRequest request);
  // Stamps time.
  void recordDelivery(const Delivery& delivery);

  std::vector<TrafficEntry> entries() const;
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedDelivery> deliveries() const;
  void clear();

  void writeJsonLines(std::ostream& out) const;
  bool writeJsonLines(const std::string& path) const;
  // The steady-clock time that timeNs counts from.
  std::chrono::steady_clock::time_point startTime() const { return start_; }

 private:
  int64_t elapsedNs() const;

  const std::chrono::steady_clock::time_point start_;
  mutable std::mutex mutex_;
  std::vector<TrafficEntry> entries_;
};

// One line of writeJsonLines, without the line feed.
std::string toJsonLine(const TrafficEntry& entry);

}  // namespace kelvo::fakeserver
