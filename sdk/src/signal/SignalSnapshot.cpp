#include "signal/SignalSnapshot.h"

#include "common/KelvoLog.h"
#include "signal/EscapedSnapshotLists.h"
#include "signal/SignalJsonText.h"

#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace kelvo {

namespace {

// Snapshot types in delivery order.
constexpr const char* kSnapshotTypes[] = {"resource", "object"};

// The types whose messages did not all arrive. Their sequence numbers are withheld, so the sequence
// check does not take them as complete and refreshes them.
using WithheldTypes = std::set<std::string>;

// The lists are moved out of `lists`.
void deliverMessages(IKelvoSignalTarget& target, uint64_t serial, nlohmann::json& lists, WithheldTypes& withheld) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] handleMessages, types : " << lists.size();
  if (lists.empty()) {
    return;
  }
  for (const char* type : kSnapshotTypes) {
    const auto list = lists.find(type);
    if (list == lists.end()) {
      continue;
    }
    if (!list->is_array()) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, list of " << type
                          << " is not an array, skipped, its sequence withheld";
      withheld.insert(type);
      continue;
    }
    size_t skipped = 0;
    std::vector<std::string> messages = jsonStringElements(std::move(*list), skipped);
    if (skipped > 0) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, " << skipped << " elements of " << type
                          << " are not strings, skipped, its sequence withheld";
      withheld.insert(type);
    }
    KELVO_LOG(LS_DEBUG) << "[SIGNAL] handleMessages, " << type << " : " << messages.size();
    target.onMessageListRecv(type, std::move(messages), serial);
  }
}

// The same delivery from the raw text of a long "messages" string, read in one pass to check it
// and in a second that hands each list over in chunks as it is decoded: the engine applies the
// first chunk while the rest is read. What is delivered, in what order, and which sequences are
// withheld are as above; a list arrives in several calls instead of one.
void deliverEscapedMessages(IKelvoSignalTarget& target, uint64_t serial, std::string_view raw,
                            WithheldTypes& withheld) {
  EscapedSnapshotLists lists(raw);
  const EscapedSnapshotLists::Check check = lists.check(kMaxChannelJsonDepth);
  if (check == EscapedSnapshotLists::Check::kTooDeep) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages text nested deeper than " << kMaxChannelJsonDepth
                        << " levels refused";
  }
  if (check != EscapedSnapshotLists::Check::kJson || !lists.isObject()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, messages is not a JSON object, skipped, sequences withheld";
    withheld.insert(std::begin(kSnapshotTypes), std::end(kSnapshotTypes));
    return;
  }
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] handleMessages, types : " << lists.keyCount();
  if (lists.keyCount() == 0) {
    return;
  }
  for (const char* type : kSnapshotTypes) {
    const std::optional<size_t> at = lists.valueAt(type);
    if (!at) {
      continue;
    }
    size_t delivered = 0;
    size_t skipped = 0;
    const auto hand = [&](std::vector<std::string> chunk) {
      delivered += chunk.size();
      target.onMessageListRecv(type, std::move(chunk), serial);
    };
    if (!lists.readStringList(*at, kSnapshotChunkMessages, hand, skipped)) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, list of " << type
                          << " is not an array, skipped, its sequence withheld";
      withheld.insert(type);
      continue;
    }
    if (skipped > 0) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, " << skipped << " elements of " << type
                          << " are not strings, skipped, its sequence withheld";
      withheld.insert(type);
    }
    KELVO_LOG(LS_DEBUG) << "[SIGNAL] handleMessages, " << type << " : " << delivered;
  }
}

void deliverSequences(IKelvoSignalTarget& target, uint64_t serial, const nlohmann::json& sequences, int source,
                      const WithheldTypes& withheld) {
  for (const char* type : kSnapshotTypes) {
    const auto found = sequences.find(type);
    if (found == sequences.end() || withheld.count(type) > 0) {
      continue;
    }
    int64_t sequence = 0;
    if (!readJsonInt64(*found, sequence)) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleSequences, sequence of " << type << " is not a 64-bit integer, skipped";
      continue;
    }
    KELVO_LOG(LS_DEBUG) << "[SIGNAL] handleSequences, " << type << " : " << sequence << ", source : " << source;
    target.onSequenceRecv(type, sequence, source, serial);
  }
}

// A type whose list did not arrive whole misses messages whether or not it has a base: it is
// marked, so the sequence check refreshes it.
void markWithheld(IKelvoSignalTarget& target, uint64_t serial, const WithheldTypes& withheld) {
  for (const std::string& type : withheld) {
    target.onSequenceRecv(type, 0, kSequenceWithheld, serial);
  }
}

}  // namespace

void deliverSignalSnapshot(IKelvoSignalTarget& target, const nlohmann::json& snapshot, int source,
                           uint64_t answerSerial, std::string_view rawMessages) {
  WithheldTypes withheld;
  if (const auto messages = snapshot.find("messages"); messages != snapshot.end()) {
    if (!rawMessages.empty()) {
      deliverEscapedMessages(target, answerSerial, rawMessages, withheld);
    } else if (!messages->is_string()) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, messages is not a string, skipped, sequences withheld";
      withheld.insert(std::begin(kSnapshotTypes), std::end(kSnapshotTypes));
    } else {
      nlohmann::json lists = parseChannelJson(std::string_view(messages->get_ref<const std::string&>()),
                                                    "handleMessages");
      if (lists.is_object()) {
        deliverMessages(target, answerSerial, lists, withheld);
      } else {
        KELVO_LOG(LS_ERROR) << "[SIGNAL] handleMessages, messages is not a JSON object, skipped, sequences withheld";
        withheld.insert(std::begin(kSnapshotTypes), std::end(kSnapshotTypes));
      }
    }
  }
  if (const auto sequences = snapshot.find("finalSequences"); sequences != snapshot.end()) {
    if (sequences->is_object()) {
      deliverSequences(target, answerSerial, *sequences, source, withheld);
    } else {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] handleSequences, finalSequences is not an object, skipped";
    }
  }
  markWithheld(target, answerSerial, withheld);
}

}  // namespace kelvo
