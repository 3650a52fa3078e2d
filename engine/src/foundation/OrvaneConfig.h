// Process-wide store of boolean and string settings by key (filled from the host's gray
// configuration, read by the engine). Knows no keys itself: every reader gives its default.
#pragma once

#include <map>
#include <mutex>
#include <string>

class OrvaneConfig {
public:
    static OrvaneConfig* GetInstance();

    void UpdateBoolValue(const std::string& key, bool value);
    void UpdateStringValue(const std::string& key, const std::string& value);
    bool GetBoolValue(const std::string& key, bool defaultValue);
    std::string GetStringValue(const std::string& key, const std::string& defaultValue);
    // Kept for callers that reset the store; the values stay.
    void Reset();

private:
    OrvaneConfig() = default;

    std::mutex mutex_;
    std::map<std::string, bool> bools_;
    std::map<std::string, std::string> strings_;
};
