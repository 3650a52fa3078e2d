#include "engine/EngineCalls.h"

namespace {
// Calls of any engine in progress on this thread.
thread_local int tCallDepth = 0;
}  // namespace

EngineCalls::Scope::Scope(EngineCalls& calls) : inFlight_(calls) { ++tCallDepth; }

// The depth goes first: once the record of the call is gone, a waiting teardown may free the engine.
EngineCalls::Scope::~Scope() { --tCallDepth; }

bool EngineCalls::anyOnThisThread() { return tCallDepth > 0; }
