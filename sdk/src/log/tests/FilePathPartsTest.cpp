// Joining and splitting paths.
#include "log/FilePathParts.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// One join case: the folder and filename given, then the full path, base name and extension
// expected.
struct JoinCase {
    const char* folder;
    const char* filename;
    const char* pathname;
    const char* basename;
    const char* extension;
};

TEST(FilePathPartsTest, FolderAndNameJoinWithOneSeparator) {
    // Covers folders with and without a trailing separator, a backslash folder, an empty folder, a
    // leading-dot name with no extension, a name split at its last dot, and two empty parts
    // joining to "./".
    const JoinCase cases[] = {
        {"/data/logs", "kelvo_0.log", "/data/logs/kelvo_0.log", "kelvo_0", ".log"},
        {"/data/logs/", "kelvo_0.log", "/data/logs/kelvo_0.log", "kelvo_0", ".log"},
        {"C:\\logs\\", "a.txt", "C:\\logs\\a.txt", "a", ".txt"},
        {"", "kelvo_0.log", "kelvo_0.log", "kelvo_0", ".log"},
        {"d", ".hidden", "d/.hidden", ".hidden", ""},
        {"d", "name", "d/name", "name", ""},
        {"d", "a.b.c", "d/a.b.c", "a.b", ".c"},
        {"", "", "./", "", ""},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.filename);
        const FilePathParts parts(c.folder, c.filename);
        EXPECT_EQ(parts.pathname(), c.pathname);
        EXPECT_EQ(parts.basename(), c.basename);
        EXPECT_EQ(parts.extension(), c.extension);
    }
}

TEST(FilePathPartsTest, AWholePathSplitsAtItsLastSeparator) {
    // folder keeps its trailing separator, and a path with no separator has an empty folder.
    const FilePathParts parts("/var/log/kelvo_3.log");
    EXPECT_EQ(parts.folder(), "/var/log/");
    EXPECT_EQ(parts.basename(), "kelvo_3");
    EXPECT_EQ(parts.extension(), ".log");
    EXPECT_EQ(FilePathParts("plain").folder(), "");
    EXPECT_EQ(FilePathParts("plain").pathname(), "plain");
}

TEST(FilePathPartsTest, NamesAndExtensionsWithSeparatorsAreRefused) {
    FilePathParts parts("/d", "keep.log");
    EXPECT_FALSE(parts.SetFilename("a/b"));
    EXPECT_FALSE(parts.SetExtension("x/y"));
    // An extension with a dot inside is refused like one with a separator, and refused calls leave
    // the path unchanged.
    EXPECT_FALSE(parts.SetExtension("a.b"));
    EXPECT_EQ(parts.pathname(), "/d/keep.log");
    // An extension given without its dot gets one and replaces the old extension.
    EXPECT_TRUE(parts.SetExtension("txt"));
    EXPECT_EQ(parts.pathname(), "/d/keep.txt");
}

}  // namespace
}  // namespace kelvo
