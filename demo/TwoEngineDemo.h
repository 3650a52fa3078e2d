// Second half of the demo: two whiteboard engines, each showing its board in a stand-in
// XComponent window ("wbA", "wbB") with its overlay, joined through a relay that plays the
// signalling service. A stroke drawn on A is written as B's presented frame.
#pragma once

#include <filesystem>

// Runs the two-engine scene and writes "two_engines_wbB.png" (and A's frame beside it) into `out`.
// Returns 0 on success, else prints what failed and returns 1.
int runTwoEngineDemo(const std::filesystem::path& out);
