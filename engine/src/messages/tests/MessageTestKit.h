// Shared pieces of the message tests: hand-written fixture texts and a writer on a frozen clock.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "messages/OrvaneMessageWriter.h"

namespace msgtest {

// Start of every fixture's clock: 2023-11-14T22:13:20Z.
inline constexpr int64_t kWallMs = 1700000000000;

inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZV_MESSAGE_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// A writer whose steady clock stands still unless the test moves it.
struct FrozenWriter {
    std::shared_ptr<int64_t> steadyNs = std::make_shared<int64_t>(5'000'000'000);
    std::shared_ptr<int64_t> wallMs = std::make_shared<int64_t>(kWallMs);
    orvane::OrvaneMessageWriter writer{[w = wallMs] { return *w; }, [s = steadyNs] { return *s; }};

    FrozenWriter() { writer.setJoinInfo("ch1", "node7"); }
};

}  // namespace msgtest
