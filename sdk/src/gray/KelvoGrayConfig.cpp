/*
 * Stores host-set gray values in the process-wide KelvoGrayConfig and relays some keys to the
 * whiteboard engine. The update functions log the call, reject empty input, write into the
 * singleton under its mutex, then forward keys that contain the engine's markers. Reads give back
 * the caller's default for a key that was never set.
 */
#include "gray/KelvoGrayConfig.h"

#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <cstring>
#include <sstream>

namespace kelvo {

KelvoGrayConfig& KelvoGrayConfig::instance() {
  // A function-local static is built on the first call, and C++11 makes that construction
  // thread-safe.
  static KelvoGrayConfig config;
  return config;
}

void KelvoGrayConfig::setBoolValue(const std::string& key, bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  boolValues_[key] = value;
}

void KelvoGrayConfig::setStringValue(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  stringValues_[key] = value;
}

bool KelvoGrayConfig::getBoolValue(const std::string& key, bool defaultValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = boolValues_.find(key);
  return found != boolValues_.end() ? found->second : defaultValue;
}

std::string KelvoGrayConfig::getStringValue(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = stringValues_.find(key);
  return found != stringValues_.end() ? found->second : defaultValue;
}

int toIntOrDefault(const std::string& text, int defaultValue) {
  std::istringstream in(text);
  int value = 0;
  in >> value;
  // For example, "42abc" gives 42, while "abc" fails and gives defaultValue, as does a number
  // beyond int's range.
  return in.fail() ? defaultValue : value;
}

namespace {

bool isEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// Keys that concern the whiteboard engine as well.
bool isEngineKey(const char* key) {
  return std::strstr(key, "kelvo_orvane_") != nullptr || std::strstr(key, "tavrix") != nullptr;
}

}  // namespace

int updateGrayStringValue(const char* key, const char* value) {
  KELVO_LOG(LS_INFO) << "IKelvoEngine::updateGrayConfigStringValue, key: " << kelvoTextOr(key, "(null)")
                     << ", value: " << kelvoTextOr(value, "(null)");
  if (isEmpty(key) || isEmpty(value)) {
    return kKelvoInvalidParam;
  }
  KelvoGrayConfig::instance().setStringValue(key, value);
  // The SDK's own store is written first, so it holds every accepted value, including keys also
  // sent to the engine; strstr matches the markers anywhere in the key.
  if (isEngineKey(key)) {
    IOrvaneWbEngine::updateConfigStringValue(key, value);
  }
  return kKelvoOk;
}

int updateGrayBoolValue(const char* key, bool value) {
  KELVO_LOG(LS_INFO) << "IKelvoEngine::updateGrayConfigBoolValue, key: " << kelvoTextOr(key, "(null)")
                     << ", value: " << (value ? "1" : "0");
  if (isEmpty(key)) {
    return kKelvoInvalidParam;
  }
  KelvoGrayConfig::instance().setBoolValue(key, value);
  if (isEngineKey(key)) {
    IOrvaneWbEngine::updateConfigBoolValue(key, value);
  }
  return kKelvoOk;
}

}  // namespace kelvo
