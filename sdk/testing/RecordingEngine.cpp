#include "RecordingEngine.h"

#include "engine/IOrvaneWbEngine.h"

#include <sstream>

namespace kelvo::testing {

RecordingEngine& RecordingEngine::instance() {
  static RecordingEngine engine;
  return engine;
}

void RecordingEngine::record(std::string name, std::vector<std::string> args) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({std::move(name), std::move(args), std::this_thread::get_id()});
}

std::vector<EngineCall> RecordingEngine::calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<EngineCall> RecordingEngine::callsOf(const std::string& name) {
  std::vector<EngineCall> matching;
  for (EngineCall& call : calls()) {
    if (call.name == name) {
      matching.push_back(std::move(call));
    }
  }
  return matching;
}

void RecordingEngine::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  results_.clear();
}

void RecordingEngine::scriptResult(const std::string& name, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  results_[name] = result;
}

int RecordingEngine::resultOf(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = results_.find(name);
  return found != results_.end() ? found->second : 0;
}

std::string pointerText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

}  // namespace kelvo::testing

using kelvo::testing::RecordingEngine;

namespace {
std::string text(const char* value) { return value != nullptr ? value : "(null)"; }
}  // namespace

int IOrvaneWbEngine::updateConfigStringValue(const char* key, const char* value) {
  RecordingEngine::instance().record("updateConfigStringValue", {text(key), text(value)});
  return RecordingEngine::instance().resultOf("updateConfigStringValue");
}

int IOrvaneWbEngine::updateConfigBoolValue(const char* key, bool value) {
  RecordingEngine::instance().record("updateConfigBoolValue", {text(key), value ? "1" : "0"});
  return RecordingEngine::instance().resultOf("updateConfigBoolValue");
}

