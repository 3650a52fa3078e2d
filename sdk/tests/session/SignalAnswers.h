// The answer a test's channel gives to a request it recorded: the serial and channel that the
// request's tag carried, as the adaptor reads them back from the tag text.
#pragma once

#include "signal/SignalAnswer.h"
#include "signal/SignalTag.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::testing {

inline SignalAnswer answerTo(const std::string& tagText) {
  SignalTag tag;
  EXPECT_TRUE(parseSignalTag(tagText.c_str(), tag)) << tagText;
  return SignalAnswer{tag.serial, tag.channel};
}

// The answer to the last request of that kind ("join", "leave", "stop", ...) a channel that keeps
// its calls with the tag first (RecordingSignalChannel) has recorded.
template <class Channel>
SignalAnswer lastAnswerOf(Channel& channel, const std::string& kind) {
  std::string tag;
  for (const auto& call : channel.calls()) {
    if (call.kind == kind) {
      tag = call.fields[0];
    }
  }
  if (tag.empty()) {
    ADD_FAILURE() << "no " << kind << " request";
    return SignalAnswer{};
  }
  return answerTo(tag);
}

}  // namespace kelvo::testing
