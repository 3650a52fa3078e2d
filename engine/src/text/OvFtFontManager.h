#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class OvFtFontFactory;

// Process-wide record of the font file paths and of named font factories.
//
// The system sans font is the first of "NotoSansCJK-Regular.ttc", "HarmonyOS_Sans.ttf" and
// "HarmonyOS_Sans_SC.ttf" found in the platform's system font directory. The paths are looked up
// once per process, on first use; initSans() repeats the search (after the font directory
// changed). Glyphs are rasterised at 160 dpi.
class OvFtFontManager {
public:
    static constexpr uint32_t kDpi = 160;

    // The manager, its paths initialised on first use.
    static OvFtFontManager& instance();

    // The factory of that name, created on first request; it belongs to the manager.
    static OvFtFontFactory* getFontFactory(const std::string& name);
    // Deletes the named factory and its fonts (nothing when unknown).
    static void destroyFontFactory(const std::string& name);

    // out := system font directory + fileName when that file can be opened for reading, else "".
    static void getFontPathStr(const char* fileName, std::string& out);
    static bool checkFileExist(const std::string& path);
    // The sans path search; initFontPath also sets the dpi.
    static void initFontPath();
    static void initSans();

    // The font file of a font key ("" when its family has an empty slot); false for a family
    // that has no font file at all.
    static bool fontPathForKey(uint32_t key, std::string& path);
    // Rasterisation resolution (160 once the paths are initialised).
    static uint32_t dpi();

    ~OvFtFontManager();

private:
    OvFtFontManager() = default;
    // The one manager, paths not necessarily initialised.
    static OvFtFontManager& storage();

    std::recursive_mutex mutex_;
    std::map<std::string, std::unique_ptr<OvFtFontFactory>> factories_;
    // Families 1 and 6 have one path per style (normal, italic, bold, bold-italic); families 2, 3,
    // 4, 7 and 8 one each. Nothing fills these slots on the device, so they stay empty.
    std::string family1Paths_[4];
    std::string family6Paths_[4];
    std::string family2Path_, family3Path_, family4Path_, family7Path_, family8Path_;
    std::string sansPath_;
    uint32_t dpi_ = 0;
    bool initialised_ = false;
};
