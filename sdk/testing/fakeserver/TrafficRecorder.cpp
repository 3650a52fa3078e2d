/*
 * Keeps requests and deliveries in one mutex-guarded list in the order they were appended,
 * stamping each with nanoseconds since construction on the steady clock. The readers copy the list
 * under the lock and filter the copy, so the lock is not held while the caller works with the
 * result. toJsonLine and the writers turn each entry into one compact JSON object per line.
 */
#include "TrafficRecorder.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

namespace kelvo::fakeserver {

namespace {

using nlohmann::json;

std::string currentThreadText() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}

// An absent tag or text is written as JSON null, so it stays distinguishable from an empty string.
json optionalText(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

json requestJson(const RecordedRequest& r) {
  // A request without a kind is written with kind "unknown".
  return json{{"direction", "request"}, {"kind", r.kind ? requestKindName(*r.kind) : "unknown"},
              {"generic", r.generic},   {"endpoint", r.endpoint},
              {"path", r.path},         {"tag", r.tag},
              {"body", r.body},         {"thread", r.thread},
              {"timeNs", r.timeNs},     {"result", r.result}};
}

json deliveryJson(const RecordedDelivery& d) {
  return json{{"direction", "delivery"}, {"slot", sinkSlotName(d.slot)}, {"endpoint", d.endpoint},
              {"success", d.success},    {"tag", optionalText(d.tag)},   {"text", optionalText(d.text)},
              {"timeNs", d.timeNs}};
}

}  // namespace

TrafficRecorder::TrafficRecorder() : start_(std::chrono::steady_clock::now()) {}

int64_t TrafficRecorder::elapsedNs() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
}

void TrafficRecorder::recordRequest(RecordedRequest request) {
  // Thread and time are stamped before taking the lock, so under contention from several threads
  // timeNs need not increase along the list.
  request.thread = currentThreadText();
  request.timeNs = elapsedNs();
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.emplace_back(std::move(request));
}

void TrafficRecorder::recordDelivery(const Delivery& delivery) {
  RecordedDelivery record{delivery.endpoint, delivery.slot, delivery.success, delivery.tag, delivery.text,
                          elapsedNs()};
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.emplace_back(std::move(record));
}

std::vector<TrafficEntry> TrafficRecorder::entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

std::vector<RecordedRequest> TrafficRecorder::requests() const {
  std::vector<RecordedRequest> out;
  for (const TrafficEntry& entry : entries()) {
    if (const auto* request = std::get_if<RecordedRequest>(&entry)) out.push_back(*request);
  }
  return out;
}

std::vector<RecordedDelivery> TrafficRecorder::deliveries() const {
  std::vector<RecordedDelivery> out;
  for (const TrafficEntry& entry : entries()) {
    if (const auto* delivery = std::get_if<RecordedDelivery>(&entry)) out.push_back(*delivery);
  }
  return out;
}

void TrafficRecorder::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

std::string toJsonLine(const TrafficEntry& entry) {
  const json line = std::holds_alternative<RecordedRequest>(entry) ? requestJson(std::get<RecordedRequest>(entry))
                                                                   : deliveryJson(std::get<RecordedDelivery>(entry));
  // Compact output; invalid UTF-8 is replaced rather than making dump throw.
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

void TrafficRecorder::writeJsonLines(std::ostream& out) const {
  for (const TrafficEntry& entry : entries()) out << toJsonLine(entry) << '\n';
}

bool TrafficRecorder::writeJsonLines(const std::string& path) const {
  // Truncates an existing file; binary mode keeps the line feeds as written.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  writeJsonLines(out);
  // False if the stream failed at any point during the write, not only on open.
  return static_cast<bool>(out);
}

}  // namespace kelvo::fakeserver
