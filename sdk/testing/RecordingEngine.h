// Process-wide record of the engine calls the facade makes, kept by the recording engine stand-in
// (RecordingEngine.cpp defines the engine's functions). Each call is recorded with its arguments
// as text and its thread; a result can be scripted per function name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {

struct EngineCall {
  std::string name;
  std::vector<std::string> args;
  std::thread::id thread;
};

class RecordingEngine {
 public:
  static RecordingEngine& instance();

  void record(std::string name, std::vector<std::string> args);
  std::vector<EngineCall> calls();
  std::vector<EngineCall> callsOf(const std::string& name);
  void clear();

  // The result the named function answers with next (kept until replaced); 0 when unscripted.
  void scriptResult(const std::string& name, int result);
  int resultOf(const std::string& name);
  bool isScripted(const std::string& name);

  // Runs hook on the calling thread, after the record's lock is released, each time the named
  // call is recorded (a test holds a caller inside the engine with it); cleared by clear().
  void setHook(const std::string& name, std::function<void()> hook);

 private:
  std::mutex mutex_;
  std::vector<EngineCall> calls_;
  std::map<std::string, int> results_;
  std::map<std::string, std::function<void()>> hooks_;
};

}  // namespace kelvo::testing
class IOrvaneWbEngine;
class IOrvaneWbEngineSink;
namespace kelvo::testing {
// The sink a recording engine was made with (null for a null engine).
IOrvaneWbEngineSink* sinkOf(IOrvaneWbEngine* engine);

// Pointer text as the recorder writes it.
std::string pointerText(const void* pointer);
// A float as the recorder writes it (shortest form that reads back the same).
std::string numberText(float value);
// Bytes as lower-case hex pairs, "(null)" for a null pointer.
std::string bytesText(const void* value, uint32_t size);

}  // namespace kelvo::testing
