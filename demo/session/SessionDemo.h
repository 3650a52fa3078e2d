// The session demo: two participants of one channel in one process, A showing its board in an
// XComponent and B in a node container, joined through the in-process signalling server. A draws a
// stroke and a rectangle with touches and sets a background colour; B's presented frame and
// snapshot must show them.
#pragma once

#include <filesystem>

// Writes participant_a.png, participant_b.png, participant_b_snapshot.jpg, logs/ and
// session_traffic.jsonl into `out`, printing each path. 0 when B shows what A drew; otherwise a
// message on stderr and 1.
int runSessionDemo(const std::filesystem::path& out);
