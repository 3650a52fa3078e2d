/*
 * Finds the system font directory. A non-empty override wins; otherwise stat picks the device
 * directory or else the Debian one, whichever exists as a directory, and the device path is the
 * fallback.
 */
#include "SystemFonts.h"

#include <mutex>
#include <sys/stat.h>

namespace zv::platform {
namespace {

std::mutex g_mutex;
std::string g_override;

bool isDirectory(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string systemFontDir() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_override.empty()) {
            return g_override;
        }
    }
    if (isDirectory(kDeviceFontDir)) {
        return kDeviceFontDir;
    }
    if (isDirectory(kDebianNotoFontDir)) {
        return kDebianNotoFontDir;
    }
    return kDeviceFontDir;
}

void setSystemFontDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = dir;
    // An empty string stays empty, which is what clears the override.
    if (!g_override.empty() && g_override.back() != '/') {
        g_override.push_back('/');
    }
}

}  // namespace zv::platform
