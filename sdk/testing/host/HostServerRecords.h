// What the fake server recorded about one participant's endpoint, read the way the tests and the
// demo need it: pushes delivered to it, requests of a kind it sent, and the statistics records it
// sent through event tracking (each parsed from its JSON text).
#pragma once

#include "FakeSignalServer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace kelvo::host {

// Pushes (onMessagePushRecv) delivered to the endpoint so far.
size_t pushesDeliveredTo(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint);
// Requests of the kind the endpoint sent so far.
size_t requestsFrom(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint, fakeserver::RequestKind kind);
// The statistics records the endpoint sent, in order; a text that is not JSON gives a null value.
std::vector<nlohmann::json> statsRecordsFrom(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint);
// The records named `event` ("kelvo_join", ...).
std::vector<nlohmann::json> recordsNamed(const std::vector<nlohmann::json>& records, const std::string& event);
// The member names of an object (empty for anything else).
std::set<std::string> keysOf(const nlohmann::json& object);
// The member names of the record's "kelvo_attr" object, which it carries as a JSON text.
std::set<std::string> attributeKeysOf(const nlohmann::json& record);


// The message texts the endpoint sent in sync requests, in order.
std::vector<std::string> messagesSentBy(fakeserver::FakeSignalServer& server, IKelvoSignalChannel* endpoint);

}  // namespace kelvo::host
