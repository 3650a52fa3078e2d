// The fuzz harnesses call the sink of an SDK engine holding a whiteboard "wb" on channel "room1" and
// an annotation "anno" on channel "room2" (SignalSinkEngine, or EngineSinkHarness on the real
// engine). Each input gets a fresh engine, so a corpus entry replays the same way on its own.
//
// Input layout shared by the harnesses: the first byte chooses the sink entry; the rest is split at
// NUL bytes into the texts that entry takes (tag first), each part running to the next NUL or the
// end. Lengths passed with texts are the sizes of the parts that follow, so a text shorter than
// its length (a NUL inside) is reachable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Built with ZV_FUZZ_REAL_ENGINE (the "_engine" harnesses), the same inputs drive the real
// whiteboard engine behind the sessions instead of the recording stand-in.
#ifdef ZV_FUZZ_REAL_ENGINE
#include "KelvoEngineSinkHarness.h"
using KelvoSinkHarness = kelvo::fuzzing::EngineSinkHarness;
#else
#include "SignalSinkEngine.h"
using KelvoSinkHarness = kelvo::testing::SignalSinkEngine;
#endif

// data[from, size) split at its first count - 1 NUL bytes: count parts (missing ones empty), the
// last keeping any further NULs.
inline std::vector<std::string> fuzzParts(const uint8_t* data, size_t size, size_t from, size_t count) {
  std::vector<std::string> parts(1);
  for (size_t i = from; i < size; ++i) {
    if (data[i] == 0 && parts.size() < count) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  while (parts.size() < count) parts.emplace_back();
  return parts;
}
