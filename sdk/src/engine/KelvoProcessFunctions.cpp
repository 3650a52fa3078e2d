// Functions that need no engine object: version, logging and gray configuration, as exported
// functions and as statics of IKelvoEngine.
#include "common/KelvoApiGuard.h"
#include "engine/KelvoLoggingSetup.h"
#include "engine/KelvoVersion.h"
#include "gray/KelvoGrayConfig.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

namespace kelvo {

const char* IKelvoEngine::getSdkVersion() { return kKelvoSdkVersion; }

int IKelvoEngine::configLogging(LogLevel level, const char* dir, size_t maxSize) {
  // Returns kKelvoOk even when configureLogging throws, because guardApiVoid only logs the
  // exception.
  guardApiVoid("IKelvoEngine::configLogging", [&] { configureLogging(level, dir, maxSize); });
  return kKelvoOk;
}

int IKelvoEngine::updateGrayConfigStringValue(const char* key, const char* value) {
  // Returns updateGrayStringValue's own code, or the guard's failure code if it throws.
  return guardApiCode("IKelvoEngine::updateGrayConfigStringValue", [&] { return updateGrayStringValue(key, value); });
}

int IKelvoEngine::updateGrayConfigBoolValue(const char* key, bool value) {
  return guardApiCode("IKelvoEngine::updateGrayConfigBoolValue", [&] { return updateGrayBoolValue(key, value); });
}

}  // namespace kelvo

extern "C" {

const char* getKelvoSdkVersion() { return kelvo::kKelvoSdkVersion; }

// The result of configLogging is dropped here, since this entry returns nothing.
void configKelvoLog(kelvo::LogLevel level, const char* dir, size_t maxSize) {
  kelvo::IKelvoEngine::configLogging(level, dir, maxSize);
}

// The C entries only forward to the statics, so their guards apply here too.
int updateKelvoGrayConfigStringValue(const char* key, const char* value) {
  return kelvo::IKelvoEngine::updateGrayConfigStringValue(key, value);
}

int updateKelvoGrayConfigBoolValue(const char* key, bool value) {
  return kelvo::IKelvoEngine::updateGrayConfigBoolValue(key, value);
}

}  // extern "C"
