#include "text/OvFtChar.h"
#include "text/OvFtFont.h"
#include "text/OvFtFontFactory.h"
#include "text/OvFtFontManager.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string sansPath() {
    std::string path;
    EXPECT_TRUE(OvFtFontManager::fontPathForKey(kOvFontFamilySans, path));
    return path;
}

// The system sans font is the first of the three names present, in the fixed order.
TEST(OvFtFontFactoryTest, SansFontFallsBackInOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const std::string*>> files;
        const char* expected;  // file name opened for key 5, null for none
    };
    const Case cases[] = {
        {"all three", {{"NotoSansCJK-Regular.ttc", &fonttest::kNotoPath},
                       {"HarmonyOS_Sans.ttf", &fonttest::kDejaVuSansPath},
                       {"HarmonyOS_Sans_SC.ttf", &fonttest::kDejaVuMonoPath}},
         "NotoSansCJK-Regular.ttc"},
        {"no Noto", {{"HarmonyOS_Sans.ttf", &fonttest::kDejaVuSansPath},
                     {"HarmonyOS_Sans_SC.ttf", &fonttest::kDejaVuMonoPath}},
         "HarmonyOS_Sans.ttf"},
        {"only the SC font", {{"HarmonyOS_Sans_SC.ttf", &fonttest::kDejaVuMonoPath}}, "HarmonyOS_Sans_SC.ttf"},
        {"Noto and SC", {{"NotoSansCJK-Regular.ttc", &fonttest::kNotoPath},
                         {"HarmonyOS_Sans_SC.ttf", &fonttest::kDejaVuMonoPath}},
         "NotoSansCJK-Regular.ttc"},
        {"none", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fonttest::TempFontDir dir;
        for (const auto& [name, target] : c.files) {
            dir.add(name, *target);
        }
        OvFtFontManager::initSans();
        OvFtFontFactory factory;
        OvFtFont* font = factory.getFont(kOvFontFamilySans);
        if (c.expected == nullptr) {
            EXPECT_EQ(sansPath(), "");
            EXPECT_EQ(font, nullptr);
        } else {
            EXPECT_EQ(sansPath(), dir.path(c.expected));
            ASSERT_NE(font, nullptr);
            EXPECT_TRUE(font->hasFace());
        }
    }
}

// A font that cannot be opened is not cached: once the file appears, the same key works.
TEST(OvFtFontFactoryTest, FailedFontIsRetriedLater) {
    fonttest::TempFontDir dir;
    OvFtFontManager::initSans();
    OvFtFontFactory factory;
    EXPECT_EQ(factory.getFont(kOvFontFamilySans), nullptr);

    dir.add("HarmonyOS_Sans.ttf", fonttest::kDejaVuSansPath);
    OvFtFontManager::initSans();
    OvFtFont* font = factory.getFont(kOvFontFamilySans);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(factory.getFont(kOvFontFamilySans), font);
}

// On this machine the default font directory holds the CJK font.
TEST(OvFtFontFactoryTest, DefaultSansFontCoversCjk) {
    OvFtFontFactory factory;
    OvFtFont* font = factory.getFont(kOvFontFamilySans);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->findChar(L'\u4E2D'), 0u);
    EXPECT_NE(font->findChar(L'\u3002'), 0u);
    EXPECT_EQ(OvFtFontManager::dpi(), 160u);
}

TEST(OvFtFontFactoryTest, KeysSelectFamiliesAndStylesOnlyWhereTheyHavePaths) {
    fonttest::LogCapture log;
    OvFtFontFactory factory;
    // The style bits do not change the file of the sans family.
    std::string plain;
    std::string bold;
    ASSERT_TRUE(OvFtFontManager::fontPathForKey(0x0005, plain));
    ASSERT_TRUE(OvFtFontManager::fontPathForKey(0x2005, bold));
    EXPECT_EQ(bold, plain);
    OvFtFont* boldFont = factory.getFont(0x2005);
    ASSERT_NE(boldFont, nullptr);
    EXPECT_NE(boldFont, factory.getFont(0x0005));

    OvFtFont* external = factory.getFont(0);
    ASSERT_NE(external, nullptr);
    EXPECT_FALSE(external->hasFace());
    EXPECT_EQ(factory.getFont(0), external);

    // Families with empty path slots fail to open; unknown families have no path at all.
    for (uint32_t key : {1u, 0x3001u, 2u, 3u, 4u, 6u, 0x1006u, 7u, 8u}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(factory.getFont(key), nullptr);
    }
    int createLogsBefore = log.count("OvFtFontFactory::createFont");
    EXPECT_EQ(factory.getFont(9), nullptr);
    EXPECT_EQ(factory.getFont(0xFFF), nullptr);
    EXPECT_EQ(log.count("OvFtFontFactory::createFont"), createLogsBefore);
}

TEST(OvFtFontFactoryTest, NamedFactoriesLiveUntilDestroyed) {
    OvFtFontFactory* a = OvFtFontManager::getFontFactory("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(OvFtFontManager::getFontFactory("a"), a);
    EXPECT_NE(OvFtFontManager::getFontFactory("b"), a);
    ASSERT_NE(a->getFont(kOvFontFamilySans), nullptr);

    OvFtFontManager::destroyFontFactory("a");
    OvFtFontManager::destroyFontFactory("never-made");
    OvFtFontFactory* again = OvFtFontManager::getFontFactory("a");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getFont(kOvFontFamilySans), nullptr);
    OvFtFontManager::destroyFontFactory("a");
    OvFtFontManager::destroyFontFactory("b");
}

// Several threads share one factory, as the canvases of a controller do. Each thread loads local
// glyphs at its own size and rebuilds them from their records in the shared external font, once
// with a font of its own and no outer lock (only the factory's internal lock separates the threads)
// and once with the shared sans font under lock() (size, glyph and bitmap belong together). Every
// thread must get exactly the bitmaps a lone thread gets.
TEST(OvFtFontFactoryTest, SharedFactoryServesThreadsConsistently) {
    const std::vector<wchar_t> text = {L'a', L'W', L'\u4E2D', L'\u6C38', L'g', L'\u3002'};
    const uint32_t sizes[] = {12, 20, 28, 36};
    const uint32_t styles[] = {0x1000, 0x2000, 0x3000, 0x4000};  // private fonts, none is key 5

    auto bitmapBytes = [](OvFtChar* ch) {
        OvCharBitmapInfo info;
        ch->getCharInfo(info);
        Bytes out;
        for (uint32_t y = 0; y < info.rows; ++y) {
            const uint8_t* row = info.pixels + static_cast<ptrdiff_t>(y) * info.pitch;
            out.insert(out.end(), row, row + info.width);
        }
        out.push_back(static_cast<uint8_t>(info.advance));
        return out;
    };
    // One glyph from the font and its copy rebuilt from the record under a code point of the
    // external font that no other thread uses.
    auto glyphPair = [&](OvFtFontFactory& factory, OvFtFont* font, wchar_t c, wchar_t externalCode) {
        std::vector<Bytes> out;
        uint32_t index = 0;
        OvFtChar* ch = font->loadFtChar(c, index);
        OvFtFont* external = factory.getFont(kOvFontFamilyExternal);
        OvFtChar* rebuilt = external ? external->getFtChar(externalCode) : nullptr;
        if (ch == nullptr || rebuilt == nullptr) {
            return out;
        }
        out.push_back(bitmapBytes(ch));
        Bytes record;
        uint32_t len = 0;
        ch->getCharOutline(record, len);
        if (rebuilt->setCharOutline(record.data(), len) == 0) {
            out.push_back(bitmapBytes(rebuilt));
        }
        return out;
    };
    auto work = [&](OvFtFontFactory& factory, size_t t) {
        std::vector<Bytes> r;
        OvFtFont* own = factory.getFont(styles[t] | kOvFontFamilySans);
        if (own == nullptr) {
            return r;
        }
        own->setFontSize(sizes[t]);
        for (wchar_t c : text) {
            for (Bytes& b : glyphPair(factory, own, c, static_cast<wchar_t>(0x100000 + t * 0x100 + c % 0x100))) {
                r.push_back(std::move(b));
            }
        }
        for (wchar_t c : text) {
            auto lock = factory.lock();
            OvFtFont* shared = factory.getFont(kOvFontFamilySans);
            if (shared == nullptr) {
                return r;
            }
            shared->setFontSize(sizes[t]);
            for (Bytes& b : glyphPair(factory, shared, c, static_cast<wchar_t>(0x10000 + c))) {
                r.push_back(std::move(b));
            }
        }
        return r;
    };

    std::vector<std::vector<Bytes>> expected;
    for (size_t t = 0; t < std::size(sizes); ++t) {
        OvFtFontFactory alone;
        expected.push_back(work(alone, t));
        ASSERT_EQ(expected.back().size(), 4 * text.size());
    }

    OvFtFontFactory shared;
    std::vector<std::vector<Bytes>> got(std::size(sizes));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(sizes); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round) {
                got[t] = work(shared, t);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    for (size_t t = 0; t < std::size(sizes); ++t) {
        SCOPED_TRACE(sizes[t]);
        EXPECT_EQ(got[t], expected[t]);
    }
}

}  // namespace
