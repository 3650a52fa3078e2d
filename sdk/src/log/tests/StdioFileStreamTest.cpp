// Reading back through the plain file stream, and what a closed stream answers.
#include "LogFileTestSupport.h"
#include "log/StdioFileStream.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(StdioFileStreamTest, WrittenBytesReadBackWithSizeAndPosition) {
    test::TempDir dir;
    StdioFileStream stream;
    ASSERT_TRUE(stream.Open(dir.path("f").c_str(), "w+", nullptr));
    EXPECT_EQ(stream.State(), SS_OPEN);
    size_t count = 0;
    // count receives the bytes written; a null error out-parameter is accepted.
    ASSERT_EQ(stream.Write("hello world", 11, &count, nullptr), SR_SUCCESS);
    EXPECT_EQ(count, 11u);
    ASSERT_TRUE(stream.Flush());
    size_t size = 0;
    EXPECT_TRUE(stream.Size(&size));
    EXPECT_EQ(size, 11u);
    // After a seek to byte 6 of 11, Available reports the 5 bytes left, and a read into a 16-byte
    // buffer returns just those.
    ASSERT_TRUE(stream.Seek(6));
    size_t available = 0;
    EXPECT_TRUE(stream.Available(&available));
    EXPECT_EQ(available, 5u);
    char buffer[16] = {};
    ASSERT_EQ(stream.Read(buffer, sizeof(buffer), &count, nullptr), SR_SUCCESS);
    EXPECT_EQ(std::string(buffer, count), "world");
    // A read at the end gives SR_EOS, and the position stays at 11.
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer), &count, nullptr), SR_EOS);
    size_t position = 0;
    EXPECT_TRUE(stream.Position(&position));
    EXPECT_EQ(position, 11u);
}

TEST(StdioFileStreamTest, AClosedStreamRefusesEverything) {
    StdioFileStream stream;
    char byte = 0;
    size_t value = 0;
    EXPECT_EQ(stream.State(), SS_CLOSED);
    // A closed stream accepts null count and error pointers; it answers SR_EOS to reads and writes
    // and false to the rest.
    EXPECT_EQ(stream.Read(&byte, 1, nullptr, nullptr), SR_EOS);
    EXPECT_EQ(stream.Write(&byte, 1, nullptr, nullptr), SR_EOS);
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.Seek(0));
    EXPECT_FALSE(stream.Size(&value));
    EXPECT_FALSE(stream.Position(&value));
    EXPECT_FALSE(stream.DisableBuffering());
    int error = 0;
    // A failed Open still fills error, here ENOENT for a missing directory.
    EXPECT_FALSE(stream.Open("/nonexistent-dir/x", "r", &error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace kelvo
