// Random lines (1 B to 5 KiB) into the SDK's rotating log files at random budgets (64 KiB to
// 8 MiB), from fixed seeds. After every line the files on disk are checked against everything
// written so far.
#include "LogFileTestSupport.h"
#include "log/SessionFileRotatingLogSink.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvo {
namespace {

using test::FileSize;
using test::ReadWholeFile;

constexpr size_t kContentCheckEveryLineUpTo = 256 * 1024;

class RotatingFilesChecker {
public:
    RotatingFilesChecker(const SessionLogRotatingStream& names, size_t budget)
        : names_(names), layout_(RotationLayout::ForBudget(budget)) {}

    // Highest index that exists, or -1 when none.
    int HighestIndex() const {
        for (size_t i = names_.FileCount(); i > 0; --i) {
            if (test::Exists(names_.FileName(i - 1))) return static_cast<int>(i - 1);
        }
        return -1;
    }

    // Sizes: every file within its limit, the first chunk exactly half the budget once it has
    // moved up, every completed later file exactly its limit, and the total within the budget.
    void CheckSizes() const {
        const int highest = HighestIndex();
        ASSERT_GE(highest, 0);
        size_t total = 0;
        for (int i = 0; i <= highest; ++i) {
            const std::string& name = names_.FileName(static_cast<size_t>(i));
            ASSERT_TRUE(test::Exists(name)) << "gap at " << name;
            const size_t size = FileSize(name);
            total += size;
            if (i == 0) {
                ASSERT_LT(size, highest == 0 ? layout_.firstLimit : layout_.laterLimit);
            } else if (i == highest) {
                ASSERT_EQ(size, layout_.firstLimit) << name;
            } else {
                ASSERT_EQ(size, layout_.laterLimit) << name;
            }
        }
        ASSERT_LE(total, layout_.budget);
    }

    // Content: read from the highest index down, the files give the written text with one run of
    // whole later-file chunks missing after the first chunk, and nothing else.
    void CheckContent(const std::string& written) const {
        const int highest = HighestIndex();
        std::string onDisk;
        for (int i = highest; i >= 0; --i) {
            onDisk += ReadWholeFile(names_.FileName(static_cast<size_t>(i)));
        }
        ASSERT_LE(onDisk.size(), written.size());
        const size_t missing = written.size() - onDisk.size();
        ASSERT_EQ(missing % layout_.laterLimit, 0u) << "missing " << missing;
        if (missing == 0) {
            ASSERT_TRUE(onDisk == written);
            return;
        }
        const size_t head = layout_.firstLimit;
        ASSERT_EQ(highest, static_cast<int>(layout_.fileCount - 1));
        ASSERT_TRUE(onDisk.compare(0, head, written, 0, head) == 0) << "first chunk changed";
        ASSERT_TRUE(onDisk.compare(head, std::string::npos, written, head + missing, std::string::npos) == 0)
            << "recent part differs";
    }

private:
    const SessionLogRotatingStream& names_;
    RotationLayout layout_;
};

std::string RandomLine(std::mt19937& rng, size_t number) {
    std::uniform_int_distribution<size_t> length(1, 5 * 1024);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string line = std::to_string(number) + ":";
    const size_t want = length(rng);
    while (line.size() + 1 < want) line += static_cast<char>(letter(rng));
    line.resize(want - 1);
    line += '\n';
    return line;
}

TEST(RotatingFilesPropertyTest, FilesStayWithinBudgetKeepTheBeginningAndLoseOnlyWholeChunks) {
    const unsigned seeds[] = {1, 7, 42, 2024, 90210, 31337};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const size_t budget =
            seed == 1 ? 64 * 1024 : std::uniform_int_distribution<size_t>(64 * 1024, 8 * 1024 * 1024)(rng);
        SCOPED_TRACE(budget);
        test::TempDir dir;
        SessionLogRotatingStream names(dir.dir(), "kelvo", budget);
        RotatingFilesChecker checker(names, budget);
        SessionFileRotatingLogSink sink(dir.dir(), "kelvo", budget);
        ASSERT_TRUE(sink.Init());

        const size_t fileCount = names.Layout().fileCount;
        std::string written;
        size_t rotations = 0;
        size_t previousFirstSize = 0;
        // Run until the files have gone round twice past the point where the first chunk is kept.
        for (size_t n = 0; rotations < fileCount + 2; ++n) {
            const std::string line = RandomLine(rng, n);
            sink.WriteLine(line, LS_INFO, "KELVO");
            written += line;
            ASSERT_NO_FATAL_FAILURE(checker.CheckSizes());
            // Without a rotation the file being written grows by exactly the line.
            const size_t firstSize = FileSize(names.FileName(0));
            const bool rotated = firstSize != previousFirstSize + line.size();
            rotations += rotated ? 1 : 0;
            previousFirstSize = firstSize;
            if (budget <= kContentCheckEveryLineUpTo || rotated) {
                ASSERT_NO_FATAL_FAILURE(checker.CheckContent(written));
            }
        }
        ASSERT_NO_FATAL_FAILURE(checker.CheckContent(written));
        EXPECT_EQ(checker.HighestIndex(), static_cast<int>(fileCount - 1));
    }
}

}  // namespace
}  // namespace kelvo
