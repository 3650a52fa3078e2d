// The process-wide configuration values the host sets through the engine's interface.
#include "engine/IOrvaneWbEngine.h"
#include "foundation/LogMessage.h"
#include "foundation/OrvaneConfig.h"

namespace {
// A null pointer and a zero-length string both count as empty.
bool empty(const char* text) { return text == nullptr || *text == '\0'; }
}  // namespace

int IOrvaneWbEngine::updateConfigStringValue(const char* key, const char* value) {
    // Logging comes before validation, so rejected calls also appear in the log, with null
    // arguments shown as empty text.
    if (LogMessage::Loggable(LS_INFO)) {
        LogMessage(__FILE__, __LINE__, LS_INFO).stream()
            << "IOrvaneWbEngine::updateConfigStringValue, key: " << (key != nullptr ? key : "")
            << ", value: " << (value != nullptr ? value : "");
    }
    // An empty value is rejected with -4, the same as an empty key, so this call cannot set a
    // string to empty.
    if (empty(key) || empty(value)) return -4;
    OrvaneConfig::GetInstance()->UpdateStringValue(key, value);
    return 0;
}

int IOrvaneWbEngine::updateConfigBoolValue(const char* key, bool value) {
    if (LogMessage::Loggable(LS_INFO)) {
        LogMessage(__FILE__, __LINE__, LS_INFO).stream()
            << "IOrvaneWbEngine::updateConfigBoolValue, key: " << (key != nullptr ? key : "") << ", value: " << value;
    }
    // Only the key is checked here, since a bool value cannot be empty.
    if (empty(key)) return -4;
    OrvaneConfig::GetInstance()->UpdateBoolValue(key, value);
    return 0;
}
