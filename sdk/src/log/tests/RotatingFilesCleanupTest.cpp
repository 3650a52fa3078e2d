// What opening the log files deletes, and how the files are created.
#include "LogFileTestSupport.h"
#include "log/SessionFileRotatingLogSink.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace kelvo {
namespace {

using test::Exists;
using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// Kinds of entry placed before the sink opens: a plain file, a directory, a symbolic link to a
// file in another directory, and a link whose target does not exist.
enum class Kind { kFile, kDirectory, kLinkToOutsideFile, kDanglingLink };

struct EntryCase {
    const char* name;
    Kind kind;
    // Whether the entry must still exist after Init().
    bool survives;
};

// Link targets go in a second directory, so a deleted link can be told apart from a file deleted
// through it. A plain file holds "old " plus its name, which is read back to prove that a kept
// file was not rewritten.
void Make(const TempDir& dir, const TempDir& outside, const EntryCase& entry) {
    const std::string path = dir.path(entry.name);
    switch (entry.kind) {
        case Kind::kFile:
            WriteWholeFile(path, std::string("old ") + entry.name);
            break;
        case Kind::kDirectory:
            std::filesystem::create_directory(path);
            break;
        case Kind::kLinkToOutsideFile:
            WriteWholeFile(outside.path(entry.name), "outside");
            std::filesystem::create_symlink(outside.path(entry.name), path);
            break;
        case Kind::kDanglingLink:
            std::filesystem::create_symlink(outside.path("nothing-here"), path);
            break;
    }
}

TEST(RotatingFilesCleanupTest, OpenDeletesOnlyEarlierLogFilesAndLinksThemselves) {
    // Only files and links named kelvo_<digits>.log go. kelvo_07.log goes despite the leading
    // zero. kelvo_1a.log, kelvo_.log, kelvo_3.log.bak, kelvo_2.txt and other_1.log stay, and so
    // does the directory kelvo_9.log.
    const EntryCase entries[] = {
        {"kelvo_settings.json", Kind::kFile, true},
        {"kelvoDB.sqlite", Kind::kFile, true},
        {"kelvo_3.log.bak", Kind::kFile, true},
        {"kelvo_.log", Kind::kFile, true},
        {"kelvo_1a.log", Kind::kFile, true},
        {"kelvo_2.txt", Kind::kFile, true},
        {"other_1.log", Kind::kFile, true},
        {"kelvo_9.log", Kind::kDirectory, true},
        {"kelvo_1.log", Kind::kLinkToOutsideFile, false},
        {"kelvo_2.log", Kind::kDanglingLink, false},
        {"kelvo_4.log", Kind::kFile, false},
        {"kelvo_07.log", Kind::kFile, false},
        {"kelvo_0.log", Kind::kFile, false},
    };
    TempDir dir;
    TempDir outside;
    for (const EntryCase& entry : entries) {
        Make(dir, outside, entry);
    }

    SessionFileRotatingLogSink sink(dir.dir(), "kelvo", 1024 * 1024);
    ASSERT_TRUE(sink.Init());

    for (const EntryCase& entry : entries) {
        SCOPED_TRACE(entry.name);
        // kelvo_0.log is marked as deleted, but Init() makes it again as the file being written,
        // so the test checks that it is empty rather than absent.
        if (std::string(entry.name) == "kelvo_0.log") {
            EXPECT_EQ(ReadWholeFile(dir.path(entry.name)), "") << "a new file replaces the old one";
            continue;
        }
        EXPECT_EQ(Exists(dir.path(entry.name)), entry.survives);
        // Only kept plain files have content to compare; a kept directory has none.
        if (entry.survives && entry.kind == Kind::kFile) {
            EXPECT_EQ(ReadWholeFile(dir.path(entry.name)), std::string("old ") + entry.name);
        }
    }
    EXPECT_EQ(ReadWholeFile(outside.path("kelvo_1.log")), "outside") << "a link is removed, not followed";
}

// A directory path long enough that the full path of an entry with a long name exceeds PATH_MAX,
// so that entry cannot be examined, while the short log file names still can.
class DeepDir {
public:
    DeepDir() {
        path_ = base_.dir();
        // Each level adds 201 characters, a slash plus a 200-character name; the loop stops at the
        // first length of at least 3900.
        while (path_.size() < 3900) {
            path_ += "/" + std::string(200, 'd');
            std::filesystem::create_directory(path_);
        }
        // fd_ lets entries be created, looked up and removed relative to the deepest directory,
        // where full paths to the long names cannot be used.
        fd_ = ::open(path_.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    }
    ~DeepDir() {
        // Entries are removed through fd_ before base_ is destroyed, since the long names can be
        // reached only relative to it.
        for (const std::string& name : made_) ::unlinkat(fd_, name.c_str(), 0);
        ::close(fd_);
    }
    void Add(const std::string& name) {
        ::close(::openat(fd_, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        made_.push_back(name);
    }
    bool Has(const std::string& name) const {
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW: an entry counts as present even when it is a link.
        return ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
    const std::string& path() const { return path_; }

private:
    TempDir base_;
    std::string path_;
    int fd_ = -1;
    std::vector<std::string> made_;
};

TEST(RotatingFilesCleanupTest, AnEntryThatCannotBeExaminedDoesNotEndTheListing) {
    DeepDir deep;
    // The log file's own full path must stay under PATH_MAX, or the sink could not create
    // kelvo_0.log here.
    ASSERT_LT(deep.path().size() + 1 + std::string("kelvo_0.log").size(), size_t{PATH_MAX});
    for (int i = 1; i <= 8; ++i) {
        deep.Add("kelvo_" + std::to_string(i) + ".log");
        // Each log file is followed by a 250-character name of its own letter ('b' to 'i'), so
        // entries that cannot be examined sit between the files to delete.
        deep.Add(std::string(250, 'a' + i));
    }
    struct stat info {};
    // Confirms the setup: the long entry's full path is refused while the short one is found.
    ASSERT_NE(::lstat((deep.path() + "/" + std::string(250, 'b')).c_str(), &info), 0) << "the long entries cannot be examined";
    ASSERT_EQ(::lstat((deep.path() + "/kelvo_1.log").c_str(), &info), 0);
    SessionFileRotatingLogSink sink(deep.path(), "kelvo", 1024 * 1024);
    ASSERT_TRUE(sink.Init());
    for (int i = 1; i <= 8; ++i) {
        // Every numbered file goes, none kept by a long entry listed before it, and every long
        // entry is left in place.
        EXPECT_FALSE(deep.Has("kelvo_" + std::to_string(i) + ".log")) << i;
        EXPECT_TRUE(deep.Has(std::string(250, 'a' + i))) << i;
    }
    EXPECT_TRUE(deep.Has("kelvo_0.log"));
}

TEST(RotatingFilesCleanupTest, LogFilesAreCreatedPrivateWhateverTheUmask) {
    // Runs with no umask and with 022, so the 0600 result cannot come from the umask.
    for (mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        TempDir dir;
        WriteWholeFile(dir.path("kelvo_0.log"), "old");
        ::chmod(dir.path("kelvo_0.log").c_str(), 0666);
        // umask is process-wide; it is put back only after the inner block has closed the sink.
        const mode_t saved = ::umask(mask);
        {
            // A tiny budget, so a few lines rotate the files and every index is created anew.
            SessionFileRotatingLogSink sink(dir.dir(), "kelvo", 1);
            EXPECT_TRUE(sink.Init());
            const std::string line(1000, 'x');
            // 100 lines of 1001 bytes make 100100 bytes, more than the 64 KiB layout that a budget
            // of 1 takes, so kelvo_1.log and kelvo_2.log come into being.
            for (int i = 0; i < 100; ++i) sink.WriteLine(line + "\n", LS_INFO, "KELVO");
        }
        ::umask(saved);
        for (const char* name : {"kelvo_0.log", "kelvo_1.log", "kelvo_2.log"}) {
            ASSERT_TRUE(Exists(dir.path(name))) << name;
            EXPECT_EQ(test::PermissionBits(dir.path(name)), mode_t{0600}) << name;
        }
    }
}

TEST(RotatingFilesCleanupTest, AnExistingFileIsTruncatedPrivateAndALinkIsNeverWrittenThrough) {
    TempDir dir;
    WriteWholeFile(dir.path("plain"), "old text");
    ::chmod(dir.path("plain").c_str(), 0644);
    WriteWholeFile(dir.path("target"), "target text");
    std::filesystem::create_symlink(dir.path("target"), dir.path("link"));

    StdioFileStream plain;
    // "w+" on an existing 0644 file must leave it empty and 0600.
    ASSERT_TRUE(plain.Open(dir.path("plain").c_str(), "w+", nullptr));
    plain.Close();
    EXPECT_EQ(ReadWholeFile(dir.path("plain")), "");
    EXPECT_EQ(test::PermissionBits(dir.path("plain")), mode_t{0600});

    StdioFileStream viaLink;
    int error = 0;
    // Opening through a symbolic link fails with ELOOP in error, and the target keeps its text.
    EXPECT_FALSE(viaLink.Open(dir.path("link").c_str(), "w+", &error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(ReadWholeFile(dir.path("target")), "target text");
}

TEST(RotatingFilesCleanupTest, ALineMeetingTheLimitIsSplitAtTheExactByte) {
    TempDir dir;
    SessionFileRotatingLogSink sink(dir.dir(), "kelvo", 64 * 1024);  // first file 32 KiB
    ASSERT_TRUE(sink.Init());
    // The filler has no newline and leaves room for exactly 10 more bytes. The 21-byte line gives
    // its first 10 bytes to the full file, which moves to kelvo_1.log, and its other 11 bytes
    // start the new kelvo_0.log.
    const std::string filler(32 * 1024 - 10, 'f');
    const std::string line = "0123456789abcdefghij\n";
    sink.WriteLine(filler, LS_INFO, "KELVO");
    sink.WriteLine(line, LS_INFO, "KELVO");
    EXPECT_EQ(ReadWholeFile(dir.path("kelvo_1.log")), filler + "0123456789");
    EXPECT_EQ(ReadWholeFile(dir.path("kelvo_0.log")), "abcdefghij\n");
}

struct BadDirCase {
    const char* label;
    std::string dir;
    // The file path that the error line must name.
    std::string failedPath;
};

TEST(RotatingFilesCleanupTest, AnUnusableDirectoryFailsInitWithOneLineAndTouchesNothing) {
    TempDir dir;
    WriteWholeFile(dir.path("plain-file"), "host data");
    // /proc/self is a directory that exists, but no file can be created in it.
    const BadDirCase cases[] = {
        {"regular file", dir.path("plain-file"), dir.path("plain-file") + "/kelvo_0.log"},
        {"missing", dir.path("missing"), dir.path("missing") + "/kelvo_0.log"},
        {"not writable", "/proc/self", "/proc/self/kelvo_0.log"},
    };
    for (const BadDirCase& c : cases) {
        SCOPED_TRACE(c.label);
        SessionFileRotatingLogSink sink(c.dir, "kelvo", 1024 * 1024);
        // stderr is captured across Init() and one WriteLine; the line must be dropped with a
        // message, not written.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sink.Init());
        sink.WriteLine("dropped\n", LS_INFO, "KELVO");
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind at position 0 tests a prefix, so the error text after "Error: " is not compared.
        EXPECT_EQ(err.rfind("Failed to open: " + c.failedPath + " Error: ", 0), 0u) << err;
        EXPECT_NE(err.find("Init() must be called before adding this sink.\n"), std::string::npos) << err;
    }
    // The regular file passed as the directory keeps its content.
    EXPECT_EQ(ReadWholeFile(dir.path("plain-file")), "host data");
}

}  // namespace
}  // namespace kelvo
