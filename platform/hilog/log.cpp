// Platform-log stand-in: formats the line, hands the text to the capture hook when one is
// installed and, when switched on, writes "<level letter>/<tag>(<domain>): <text>" to standard
// error.
#include "hilog/log.h"
#include "hilog/log_control.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex& hilogMutex() {
    static std::mutex m;
    return m;
}

ZvHilogCaptureFn g_capture = nullptr;
void* g_captureContext = nullptr;
bool g_stderrEcho = false;

// Removes "{public}" and "{private}" directly after a conversion's '%' so the rest is a plain
// printf format.
std::string stripPrivacy(const char* fmt) {
    static const char* const kSpecifiers[] = {"{public}", "{private}"};
    std::string out;
    for (const char* p = fmt; *p != '\0';) {
        out.push_back(*p);
        if (*p++ != '%') {
            continue;
        }
        if (*p == '%') {  // "%%" is a literal percent sign, not a conversion
            out.push_back(*p++);
            continue;
        }
        for (const char* spec : kSpecifiers) {
            size_t n = std::strlen(spec);
            if (std::strncmp(p, spec, n) == 0) {
                p += n;
                break;
            }
        }
    }
    return out;
}

char levelLetter(LogLevel level) {
    switch (level) {
        case LOG_DEBUG: return 'D';
        case LOG_INFO: return 'I';
        case LOG_WARN: return 'W';
        case LOG_ERROR: return 'E';
        case LOG_FATAL: return 'F';
    }
    return '?';
}

}  // namespace

extern "C" int OH_LOG_Print(LogType type, LogLevel level, unsigned int domain, const char* tag, const char* fmt, ...) {
    if (fmt == nullptr) {
        return -1;
    }
    std::string format = stripPrivacy(fmt);

    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    if (needed < 0) {
        va_end(args);
        return -1;
    }
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format.c_str(), args);
    va_end(args);

    const char* safeTag = tag != nullptr ? tag : "";
    std::lock_guard<std::mutex> lock(hilogMutex());
    if (g_stderrEcho) {
        std::fprintf(stderr, "%c/%s(%05x): %s\n", levelLetter(level), safeTag, domain, text.data());
    }
    if (g_capture != nullptr) {
        g_capture(g_captureContext, type, level, domain, safeTag, text.data());
    }
    return needed;
}

extern "C" void ZvHilogSetCapture(ZvHilogCaptureFn fn, void* context) {
    std::lock_guard<std::mutex> lock(hilogMutex());
    g_capture = fn;
    g_captureContext = context;
}

extern "C" void ZvHilogSetStderrEcho(int on) {
    std::lock_guard<std::mutex> lock(hilogMutex());
    g_stderrEcho = on != 0;
}
