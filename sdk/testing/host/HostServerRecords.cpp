/*
 * Turns the fake server's recorded traffic into counts and values for one endpoint. Each function
 * maps the endpoint to its server id, then filters the request or delivery list by id and kind.
 * Statistics come from event-tracking request bodies: the "log" text is pulled out, then parsed
 * again as JSON. recordsNamed, keysOf and attributeKeysOf then pick apart those parsed records.
 */
#include "HostServerRecords.h"

namespace kelvo::host {
namespace {

using fakeserver::RecordedDelivery;
using fakeserver::RecordedRequest;

// The statistics text of an event-tracking request: the classic record's "log", or in the generic
// form the "log" of the body's one element.
std::string statsTextOf(const RecordedRequest& request) {
  // Parsing without exceptions means a malformed body becomes a value that is neither array nor
  // object, so "" is returned.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  // In the array form only the first element is read.
  const nlohmann::json& fields = body.is_array() && !body.empty() ? body[0] : body;
  if (fields.is_object() && fields.contains("log") && fields["log"].is_string()) {
    return fields["log"].get<std::string>();
  }
  return "";
}

}  // namespace

size_t pushesDeliveredTo(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint) {
  const fakeserver::EndpointId id = server.endpointId(endpoint);
  size_t count = 0;
  for (const RecordedDelivery& delivery : server.traffic().deliveries()) {
    // Only deliveries to the push slot count; other slot deliveries to the same endpoint are
    // ignored.
    if (delivery.endpoint == id && delivery.slot == fakeserver::SinkSlot::MessagePushRecv) {
      ++count;
    }
  }
  return count;
}

size_t requestsFrom(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint, fakeserver::RequestKind kind) {
  const fakeserver::EndpointId id = server.endpointId(endpoint);
  size_t count = 0;
  for (const RecordedRequest& request : server.traffic().requests()) {
    if (request.endpoint == id && request.kind == kind) {
      ++count;
    }
  }
  return count;
}

std::vector<nlohmann::json> statsRecordsFrom(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint) {
  const fakeserver::EndpointId id = server.endpointId(endpoint);
  std::vector<nlohmann::json> records;
  for (const RecordedRequest& request : server.traffic().requests()) {
    if (request.endpoint == id && request.kind == fakeserver::RequestKind::EventTracking) {
      // A request with no usable "log" contributes the parse of "", which is not an object and is
      // skipped by recordsNamed.
      records.push_back(nlohmann::json::parse(statsTextOf(request), nullptr, false));
    }
  }
  return records;
}

std::vector<nlohmann::json> recordsNamed(const std::vector<nlohmann::json>& records, const std::string& event) {
  std::vector<nlohmann::json> named;
  for (const nlohmann::json& record : records) {
    if (record.is_object() && record.value("event", "") == event) {
      named.push_back(record);
    }
  }
  return named;
}

std::set<std::string> keysOf(const nlohmann::json& object) {
  std::set<std::string> keys;
  if (object.is_object()) {
    for (const auto& member : object.items()) {
      keys.insert(member.key());
    }
  }
  return keys;
}

std::set<std::string> attributeKeysOf(const nlohmann::json& record) {
  // The attribute object travels as a string of JSON, so it is parsed a second time here.
  if (!record.is_object() || !record.contains("kelvo_attr") || !record["kelvo_attr"].is_string()) {
    return {};
  }
  // Text that does not parse to an object yields an empty set through keysOf.
  return keysOf(nlohmann::json::parse(record["kelvo_attr"].get<std::string>(), nullptr, false));
}


std::vector<std::string> messagesSentBy(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint) {
  const fakeserver::EndpointId id = server.endpointId(endpoint);
  std::vector<std::string> messages;
  for (const fakeserver::RecordedRequest& request : server.traffic().requests()) {
    // Only sync requests carry the messages; other kinds are skipped.
    if (request.endpoint != id || request.kind != fakeserver::RequestKind::Sync) {
      continue;
    }
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    const nlohmann::json& fields = body.is_array() && !body.empty() ? body[0] : body;
    if (fields.is_object() && fields.contains("message") && fields["message"].is_string()) {
      messages.push_back(fields["message"].get<std::string>());
    }
  }
  return messages;
}

}  // namespace kelvo::host
