// Random lines (1 B to 5 KiB) at info or warning into the SDK's rotating log files at random
// budgets (64 KiB to 8 MiB), from fixed seeds. After every line the files on disk are checked
// against everything written so far: they hold it in order, with the kept first chunk and one run
// of whole later chunks missing, less a tail of info lines still buffered in the file being
// written; after a warning line and after the sink is deleted nothing is left out.
#include "LogFileTestSupport.h"
#include "log/SessionFileRotatingLogSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

    // Rotations after total bytes written: at the first limit, then at every later limit.
    size_t Rotations(size_t total) const {
        return total < layout_.firstLimit ? 0 : 1 + (total - layout_.firstLimit) / layout_.laterLimit;
    }

    // What the files hold once every byte written so far has reached them, oldest first: the first
    // chunk, then all but the later chunks deleted by rotation.
    std::string Expected(const std::string& written) const {
        const size_t head = layout_.firstLimit;
        if (written.size() <= head) return written;
        const size_t completed = (written.size() - head) / layout_.laterLimit;
        const size_t kept = std::min(completed, layout_.fileCount - 2);
        const size_t missing = (completed - kept) * layout_.laterLimit;
        return written.substr(0, head) + written.substr(head + missing);
    }

    // Bytes of the file being written once everything has reached it.
    size_t ExpectedNewestSize(size_t total) const {
        if (total < layout_.firstLimit) return total;
        return (total - layout_.firstLimit) % layout_.laterLimit;
    }

    // Content: read from the highest index down, the files give the expected text, less a tail
    // shorter than a later file that is still buffered; with complete, no tail at all.
    void CheckContent(const std::string& written, bool complete) const {
        const int highest = HighestIndex();
        std::string onDisk;
        for (int i = highest; i >= 0; --i) {
            onDisk += ReadWholeFile(names_.FileName(static_cast<size_t>(i)));
        }
        const std::string expected = Expected(written);
        ASSERT_LE(onDisk.size(), expected.size());
        const size_t pending = expected.size() - onDisk.size();
        ASSERT_LT(pending, layout_.laterLimit);
        if (complete) ASSERT_EQ(pending, 0u);
        ASSERT_TRUE(expected.compare(0, onDisk.size(), onDisk) == 0) << "the files differ from what was written";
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
        auto sink = std::make_unique<SessionFileRotatingLogSink>(dir.dir(), "kelvo", budget);
        ASSERT_TRUE(sink->Init());

        const size_t fileCount = names.Layout().fileCount;
        std::bernoulli_distribution warning(0.125);
        std::string written;
        // Run until the files have gone round twice past the point where the first chunk is kept.
        for (size_t n = 0; checker.Rotations(written.size()) < fileCount + 2; ++n) {
            const std::string line = RandomLine(rng, n);
            const bool flushed = warning(rng);
            const size_t rotationsBefore = checker.Rotations(written.size());
            sink->WriteLine(line, flushed ? LS_WARNING : LS_INFO, "KELVO");
            written += line;
            ASSERT_NO_FATAL_FAILURE(checker.CheckSizes());
            const size_t newest = FileSize(names.FileName(0));
            const size_t expectedNewest = checker.ExpectedNewestSize(written.size());
            ASSERT_LE(newest, expectedNewest);
            if (flushed) ASSERT_EQ(newest, expectedNewest) << "a warning line leaves nothing buffered";
            if (budget <= kContentCheckEveryLineUpTo || checker.Rotations(written.size()) != rotationsBefore) {
                ASSERT_NO_FATAL_FAILURE(checker.CheckContent(written, flushed));
            }
        }
        sink.reset();
        ASSERT_NO_FATAL_FAILURE(checker.CheckContent(written, true)) << "deleting the sink writes every line";
        ASSERT_NO_FATAL_FAILURE(checker.CheckSizes());
        EXPECT_EQ(checker.HighestIndex(), static_cast<int>(fileCount - 1));
    }
}

}  // namespace
}  // namespace kelvo
