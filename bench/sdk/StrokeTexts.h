// Stroke message texts as a participant's engine writes them, for the SDK benchmarks: the sender's
// user and participant id (its own engine then drops the echo the server sends back) and the page
// the receivers show.
#pragma once

#include "PenStroke.h"
#include "messages/OrvaneMessageWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvo::bench {

struct StrokeSender {
  std::string userId;
  std::string pid;
  std::string channel;
  std::string pageId;
};

// `count` stroke messages, the i-th of pointsOf(i) points with the id prefix + i; finished ones
// when `end`, else the interim message of a live stroke.
inline std::vector<std::string> strokeTexts(const StrokeSender& sender, size_t count, bool end,
                                            const std::function<size_t(size_t)>& pointsOf, const std::string& prefix) {
  orvane::OrvaneMessageWriter writer;
  writer.setJoinInfo(sender.channel, sender.pid);
  const orvane::UserID user{sender.userId, "app"};
  const std::string name = "Name_" + sender.userId;
  std::vector<std::string> texts;
  texts.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    OvShapeObjInfo info = benchsupport::penStroke(user, pointsOf(i), static_cast<float>(i % 97) * 3.0f);
    info.pageId = sender.pageId;
    texts.push_back(writer.toDrawJson(OvShapeID{user, prefix + std::to_string(i)}, info, end, &name));
  }
  return texts;
}

// Interim messages of `count` live strokes, one message each, of 30 to 300 points (spread evenly
// over the range in a fixed shuffled order).
inline std::vector<std::string> interimStrokeTexts(const StrokeSender& sender, size_t count) {
  return strokeTexts(sender, count, false, [](size_t i) { return 30 + (i * 131) % 271; }, "live-");
}

// Messages of `count` finished strokes of `points` points each.
inline std::vector<std::string> finishedStrokeTexts(const StrokeSender& sender, size_t count, size_t points) {
  return strokeTexts(sender, count, true, [points](size_t) { return points; }, "s-");
}

}  // namespace kelvo::bench
