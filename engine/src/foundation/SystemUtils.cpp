/*
 * Thin wrappers over POSIX, std::chrono and std::filesystem for timestamps, thread naming, tree
 * removal, URL and path classification, and dpi-based unit conversion. Each function stands alone
 * with no shared state, and the device-model and font-path functions return fixed values.
 */
#include "foundation/SystemUtils.h"

#include <sys/prctl.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace orvane {

std::string getDateTimeString(bool utc) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The milliseconds come from the same time point as the seconds, so the fraction matches the
    // printed second; an epoch count ending in 123 ms gives 123.
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm parts{};
    if (utc) {
        gmtime_r(&seconds, &parts);
    } else {
        localtime_r(&seconds, &parts);
    }
    char date[64];
    // The trailing dot is completed by the milliseconds padded by "%03d", so 7 ms prints as "007".
    std::strftime(date, sizeof(date), "%FT%T.", &parts);
    char ms[8];
    std::snprintf(ms, sizeof(ms), "%03d", millis);
    std::string text = std::string(date) + ms;
    if (utc) {
        return text + "Z";
    }
    char offset[16];
    // %z prints the local offset as +hhmm or -hhmm, without a colon.
    std::strftime(offset, sizeof(offset), "%z", &parts);
    return text + offset;
}

int setCurrentThreadName(const char* name) {
    return ::prctl(PR_SET_NAME, name);
}

uint64_t getTickCountMS() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // Truncates nanoseconds to whole milliseconds. steady_clock's epoch is unspecified, so only
    // the difference between two calls means anything.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count()) / 1000000u;
}

int removeDir(const char* path) {
    if (path != nullptr) {
        std::error_code ignored;
        // The error_code overload reports failure in ignored instead of throwing.
        std::filesystem::remove_all(std::filesystem::path(path), ignored);
    }
    return 0;
}

// Remote means a web address: "http://" or "https://" in any case. Anything else (paths,
// "file://", other schemes, texts that merely start with "htt") is read as a local file.
bool isLocalUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return !startsWith("http://") && !startsWith("https://");
}

const char* FilenameFromPath(const char* path) {
    if (path == nullptr) {
        return path;
    }
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // Whichever separator comes later wins: "a\b/c" and "a/b\c" both yield "c".
    const char* last = slash > backslash ? slash : backslash;
    return last != nullptr ? last + 1 : path;
}

float px2vp(float px, int dpi) {
    // At 160 dpi one px is one vp; 320 px at 480 dpi gives 106.67 vp.
    return (px * 160) / dpi;
}

float vp2px(float vp, int dpi) {
    // The inverse of px2vp: 10 vp at 320 dpi gives 20 px.
    return (static_cast<float>(dpi) * vp) / 160;
}

std::string getDeviceModel() {
    return std::string();
}

std::string getFontFilePath(const char*) {
    return std::string();
}

int setFontFilePath(const char*) {
    return -7;
}

}  // namespace orvane
