/*
 * Keeps the process-wide settings in two maps guarded by one mutex; every setter and getter holds
 * the lock for its whole write or lookup.
 */
#include "foundation/OrvaneConfig.h"

OrvaneConfig* OrvaneConfig::GetInstance() {
    // Never destroyed: a task of a teardown still running while the process exits may read it.
    static auto* instance = new OrvaneConfig();
    return instance;
}

void OrvaneConfig::UpdateBoolValue(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // operator[] inserts the key on first use and overwrites its value afterwards.
    bools_[key] = value;
}

void OrvaneConfig::UpdateStringValue(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    strings_[key] = value;
}

bool OrvaneConfig::GetBoolValue(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = bools_.find(key);
    // An absent key returns the caller's default without storing it, so different callers may pass
    // different defaults for one key.
    return it != bools_.end() ? it->second : defaultValue;
}

std::string OrvaneConfig::GetStringValue(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = strings_.find(key);
    return it != strings_.end() ? it->second : defaultValue;
}

void OrvaneConfig::Reset() {}
