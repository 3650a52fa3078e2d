// Helpers shared by the font tests: font files of this machine, a log capture and a temporary
// system font directory.
#pragma once

#include "SystemFonts.h"
#include "foundation/LogMessage.h"
#include "text/OvFtFontManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace fonttest {

inline const std::string kNotoPath = std::string(zv::platform::kDebianNotoFontDir) + "NotoSansCJK-Regular.ttc";
inline const std::string kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuMonoPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A FreeType library instance for a font used on its own. Declared before the font so that it
// outlives it.
struct FtLibrary {
    FtLibrary() { FT_Init_FreeType(&handle); }
    ~FtLibrary() { FT_Done_FreeType(handle); }
    FT_Library handle = nullptr;
};

// Collects the engine's log lines while it exists.
class LogCapture : public LogSink {
public:
    LogCapture() { LogMessage::AddLogToStream(this, LS_VERBOSE); }
    ~LogCapture() override { LogMessage::RemoveLogToStream(this); }

    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& text, LoggingSeverity severity, const char*) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({text, severity});
    }

    // Number of lines of at least that severity containing the text.
    int count(const std::string& text, LoggingSeverity severity = LS_VERBOSE) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& line : lines_) {
            if (line.severity >= severity && line.text.find(text) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }

private:
    struct Line {
        std::string text;
        LoggingSeverity severity;
    };
    std::mutex mutex_;
    std::vector<Line> lines_;
};

// A temporary directory standing in for the system font directory. Files are links to real
// fonts under the system font names. On destruction the directory is removed and the system
// font lookup is restored.
class TempFontDir {
public:
    TempFontDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-fonts-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        zv::platform::setSystemFontDir(dir_);
    }
    ~TempFontDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        zv::platform::setSystemFontDir("");
        OvFtFontManager::initSans();
    }
    TempFontDir(const TempFontDir&) = delete;
    TempFontDir& operator=(const TempFontDir&) = delete;

    void add(const std::string& name, const std::string& target) {
        std::filesystem::create_symlink(target, std::filesystem::path(dir_) / name);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace fonttest
