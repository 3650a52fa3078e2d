// The demo's fixed sizes and names.
#pragma once

#include <chrono>

inline constexpr int kDemoWidth = 1280;
inline constexpr int kDemoHeight = 720;
inline constexpr const char* kDemoAppId = "demo";
inline constexpr const char* kDemoChannel = "room1";
// Only guards against a hang: every wait ends on the event it waits for.
inline constexpr std::chrono::milliseconds kDemoHangLimit{60'000};
