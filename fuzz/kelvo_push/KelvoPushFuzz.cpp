// What a signalling channel delivers unasked, into an SDK engine's sink: pushes, data texts,
// commands, command results, user information and status syncs. The first byte chooses the entry;
// the rest holds its texts (see KelvoSinkHarness.h). Nothing may crash, throw or leak.
#include "KelvoSinkHarness.h"

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// User ids, one per line of text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n') {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

void userInfo(kelvo::IKelvoSignalChannelSink& sink, const std::string& tag, const std::string& text) {
  const std::vector<std::string> ids = lines(text);
  std::vector<kelvo::KelvoUserInfo> items(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) items[i].userId = ids[i].c_str();
  sink.onUserInfoUpdate(tag.c_str(), items.data(), items.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  KelvoSinkHarness harness;
  kelvo::IKelvoSignalChannelSink& sink = harness.sink();
  // Tag and one raw text (NUL bytes kept), or tag, sender, command and data.
  const std::vector<std::string> raw = fuzzParts(data, size, 1, 2);
  const std::vector<std::string> p = fuzzParts(data, size, 1, 4);
  switch (data[0] % 6) {
    case 0: {
      const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
      sink.onMessagePushRecv(text.c_str());
      break;
    }
    case 1:
      sink.onDataRecv(raw[0].c_str(), raw[1].c_str(), raw[1].size());
      break;
    case 2:
      sink.onCmdRecv(p[0].c_str(), p[1].c_str(), p[2].c_str(), p[2].size(), p[3].c_str(), p[3].size());
      break;
    case 3:
      sink.onSendCmdResult(raw[0].c_str(), raw[1].c_str(), raw[1].size(), static_cast<uint32_t>(size), data[0] >> 3);
      break;
    case 4:
      userInfo(sink, p[0], p[1]);
      break;
    default:
      sink.onStatusSync(p[0].c_str());
      break;
  }
  return 0;
}
