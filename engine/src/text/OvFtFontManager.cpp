/*
 * Keeps one process-wide manager that maps font keys to font file paths and owns the named font
 * factories. instance() runs the path search once, under the manager's recursive mutex. The init
 * helpers use storage() instead, so they do not re-enter that first-use check. fontPathForKey
 * picks a path slot from the family and style bits of a key, and OvFtFontFactory::createFont turns
 * that path into a face.
 */
#include "text/OvFtFontManager.h"

#include "SystemFonts.h"
#include "foundation/LogMessage.h"
#include "text/OvFontRecords.h"
#include "text/OvFtFont.h"
#include "text/OvFtFontFactory.h"

#include <cstdio>

namespace {

// Slot of a style among the four paths of families 1 and 6: normal, italic, bold, bold-italic.
int styleSlot(uint32_t style) {
    // Style bits 0x1000, 0x2000 and 0x3000 pick slots 1 to 3; any other style value, 0 included,
    // falls back to slot 0.
    switch (style) {
        case 0x1000: return 1;
        case 0x2000: return 2;
        case 0x3000: return 3;
        default: return 0;
    }
}

}  // namespace

OvFtFontManager::~OvFtFontManager() = default;

OvFtFontManager& OvFtFontManager::storage() {
    static OvFtFontManager manager;
    return manager;
}

OvFtFontManager& OvFtFontManager::instance() {
    OvFtFontManager& manager = storage();
    std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
    // The mutex is recursive because initFontPath and initSans take it again on this thread while
    // it is held here.
    if (!manager.initialised_) {
        initFontPath();
        manager.initialised_ = true;
    }
    return manager;
}

OvFtFontFactory* OvFtFontManager::getFontFactory(const std::string& name) {
    OvFtFontManager& manager = instance();
    std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
    // operator[] inserts an empty pointer for a new name, which is then filled, so a name keeps
    // one factory until destroyFontFactory removes it.
    std::unique_ptr<OvFtFontFactory>& factory = manager.factories_[name];
    if (!factory) {
        factory = std::make_unique<OvFtFontFactory>();
    }
    return factory.get();
}

void OvFtFontManager::destroyFontFactory(const std::string& name) {
    OvFtFontManager& manager = instance();
    std::unique_ptr<OvFtFontFactory> doomed;
    {
        std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
        auto it = manager.factories_.find(name);
        if (it == manager.factories_.end()) {
            return;
        }
        doomed = std::move(it->second);
        manager.factories_.erase(it);
    }
    // Deleted outside the manager's lock: the factory takes its own lock while it shuts down.
}

bool OvFtFontManager::checkFileExist(const std::string& path) {
    // Existence is tested by opening the file for reading, so a file that is present but
    // unreadable counts as missing.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

void OvFtFontManager::getFontPathStr(const char* fileName, std::string& out) {
    out = zv::platform::systemFontDir() + fileName;
    if (!checkFileExist(out)) {
        out.clear();
    }
    // The log line runs in both cases and shows an empty path when the file was not found.
    ORVANE_LOG(LS_INFO) << "getFontPathStr " << out << ", font:" << fileName;
}

void OvFtFontManager::initSans() {
    std::string path;
    // The search runs outside the lock and only the result is stored under it. A later call
    // replaces sansPath_, but fonts already cached by factories keep the face they opened.
    getFontPathStr("NotoSansCJK-Regular.ttc", path);
    if (path.empty()) {
        getFontPathStr("HarmonyOS_Sans.ttf", path);
    }
    if (path.empty()) {
        getFontPathStr("HarmonyOS_Sans_SC.ttf", path);
    }
    OvFtFontManager& manager = storage();
    std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
    manager.sansPath_ = path;
}

void OvFtFontManager::initFontPath() {
    initSans();
    OvFtFontManager& manager = storage();
    std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
    manager.dpi_ = kDpi;
}

uint32_t OvFtFontManager::dpi() {
    OvFtFontManager& manager = instance();
    std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
    return manager.dpi_;
}

bool OvFtFontManager::fontPathForKey(uint32_t key, std::string& path) {
    OvFtFontManager& manager = instance();
    std::lock_guard<std::recursive_mutex> lock(manager.mutex_);
    // Example: a key with family bits 1 and style bits 0x2000 yields family1Paths_[2]. A family
    // whose slot is empty still returns true with an empty path; OvFtFont::init then fails to open
    // it and createFont returns null. Any family not listed returns false.
    uint32_t style = key & kOvFontStyleMask;
    switch (key & kOvFontFamilyMask) {
        case kOvFontFamilyExternal: path = OvFtFont::kExternalPath; return true;
        case 1: path = manager.family1Paths_[styleSlot(style)]; return true;
        case 2: path = manager.family2Path_; return true;
        case 3: path = manager.family3Path_; return true;
        case 4: path = manager.family4Path_; return true;
        case kOvFontFamilySans: path = manager.sansPath_; return true;
        case 6: path = manager.family6Paths_[styleSlot(style)]; return true;
        case 7: path = manager.family7Path_; return true;
        case 8: path = manager.family8Path_; return true;
        default: path.clear(); return false;
    }
}
