// Functions that need no engine object: version, logging and gray configuration, as exported
// functions and as statics of IKelvoEngine.
#include "engine/KelvoLoggingSetup.h"
#include "engine/KelvoVersion.h"
#include "gray/KelvoGrayConfig.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

namespace kelvo {

const char* IKelvoEngine::getSdkVersion() { return kKelvoSdkVersion; }

int IKelvoEngine::configLogging(LogLevel level, const char* dir, size_t maxSize) {
  configureLogging(level, dir, maxSize);
  return kKelvoOk;
}

int IKelvoEngine::updateGrayConfigStringValue(const char* key, const char* value) {
  return updateGrayStringValue(key, value);
}

int IKelvoEngine::updateGrayConfigBoolValue(const char* key, bool value) { return updateGrayBoolValue(key, value); }

}  // namespace kelvo

extern "C" {

const char* getKelvoSdkVersion() { return kelvo::kKelvoSdkVersion; }

void configKelvoLog(kelvo::LogLevel level, const char* dir, size_t maxSize) {
  kelvo::configureLogging(level, dir, maxSize);
}

int updateKelvoGrayConfigStringValue(const char* key, const char* value) {
  return kelvo::updateGrayStringValue(key, value);
}

int updateKelvoGrayConfigBoolValue(const char* key, bool value) { return kelvo::updateGrayBoolValue(key, value); }

}  // extern "C"
