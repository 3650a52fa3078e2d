/*
 * Checks writeWholeFile on a new file, on a longer file it must replace, through a symbolic link,
 * and into a missing directory. Each case starts from an emptied directory and writes bytes that
 * include a zero byte. It then checks the file's content, whether the path is still a link, and
 * that no entry other than the file and the link's target is left.
 */
#include "foundation/WholeFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using orvane::WholeFileResult;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads in binary mode so the zero byte and the exact length take part in the comparison.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart; removing first clears any tree left behind by
        // an interrupted run.
        dir = fs::temp_directory_path() / ("zv-wholefile-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(WholeFileTest, WritesReplacesOrWritesThroughWhatCannotBeReplaced) {
    struct Case {
        const char* name;
        const char* before;  // null: nothing at the path
        bool link;           // the path is a link to a file holding `before`
        WholeFileResult result;
    };
    const Case cases[] = {
        {"new", nullptr, false, WholeFileResult::kWritten},
        {"replaced", "an older and longer content", false, WholeFileResult::kWritten},
        {"through a link", "linked content", true, WholeFileResult::kWritten},
        {"missing/dir", nullptr, false, WholeFileResult::kCannotOpen},
    };
    const std::string bytes("new\0content", 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path path = dir / c.name;
        const fs::path target = dir / "target";
        if (c.before) std::ofstream(c.link ? target : path) << c.before;
        if (c.link) fs::create_symlink(target, path);

        EXPECT_EQ(orvane::writeWholeFile(path.string(), bytes.data(), bytes.size()), c.result);
        if (c.result != WholeFileResult::kWritten) {
            // On failure nothing may be created at the path.
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        EXPECT_EQ(contentOf(path), bytes);
        // A link is written through, never replaced by a file of its own.
        EXPECT_EQ(fs::is_symlink(path), c.link);
        if (c.link) {
            EXPECT_EQ(contentOf(target), bytes);
        }
        // Nothing but the file (and the link's target) is left in the directory.
        size_t entries = 0;
        // Counts every entry other than the path and the link target, so any leftover file fails
        // the case.
        for (const auto& e : fs::directory_iterator(dir)) entries += e.path() != path && e.path() != target;
        EXPECT_EQ(entries, 0u);
    }
}

}  // namespace
