/*
 * Tests a byte buffer that writes and reads integers most significant byte first, keeping one
 * position shared by reads and writes. The buffer either owns a block allocated for a given
 * capacity or wraps a caller's block, and the two kinds behave differently on reserve and reset.
 * Any transfer that does not fit fails whole: nothing is copied, the position stays, and a "buffer
 * full" warning is logged. The tests read these effects back through position, capacity, data and
 * the captured log.
 */
#include "text/OrvaneByteBuffer.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies only the bytes from the start up to the position, so unwritten capacity never shows up in
// the comparisons.
Bytes contents(const OrvaneByteBuffer& b) { return Bytes(b.data(), b.data() + b.position()); }

TEST(OrvaneByteBufferTest, EncodesBigEndianAndRefusesWritesPastTheEnd) {
    fonttest::LogCapture log;
    OrvaneByteBuffer b(6);
    // The 2 bytes of 0x1234 and the 4 two's-complement bytes of -2 (FF FF FF FE) fill the 6-byte
    // capacity exactly.
    EXPECT_TRUE(b.encode(uint16_t{0x1234}));
    EXPECT_TRUE(b.encode(int32_t{-2}));
    EXPECT_EQ(contents(b), (Bytes{0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(b.position(), 6u);

    // A seventh byte does not fit, so the write is refused with one warning and the position stays
    // at 6.
    EXPECT_FALSE(b.encode(uint8_t{0}));
    EXPECT_EQ(b.position(), 6u);
    EXPECT_EQ(log.count("OrvaneByteBuffer::write buffer full", LS_WARNING), 1);
}

// Every width and signedness: the exact wire bytes, and the value read back from them.
TEST(OrvaneByteBufferTest, EveryIntegerTypeRoundTripsThroughItsWireBytes) {
    // Each case pairs an encode call and a decode-and-compare call with the exact bytes expected
    // on the wire.
    struct Case {
        const char* name;
        std::function<bool(OrvaneByteBuffer&)> encode;
        std::function<bool(OrvaneByteBuffer&)> decodeAndCompare;
        Bytes wire;
    };
    // decltype makes the destination the same type as the value, so the decode for that width and
    // signedness is the one tested.
    auto roundTrip = [](auto value) {
        return std::function<bool(OrvaneByteBuffer&)>([value](OrvaneByteBuffer& b) {
            decltype(value) out{};
            return b.decode(out) && out == value;
        });
    };
    // The captured value keeps its type, which selects the matching encode.
    auto enc = [](auto value) {
        return std::function<bool(OrvaneByteBuffer&)>([value](OrvaneByteBuffer& b) { return b.encode(value); });
    };
    const Case cases[] = {
        {"int8 -128", enc(int8_t{-128}), roundTrip(int8_t{-128}), {0x80}},
        {"uint8 255", enc(uint8_t{255}), roundTrip(uint8_t{255}), {0xFF}},
        {"int16 -2", enc(int16_t{-2}), roundTrip(int16_t{-2}), {0xFF, 0xFE}},
        {"uint16 0xABCD", enc(uint16_t{0xABCD}), roundTrip(uint16_t{0xABCD}), {0xAB, 0xCD}},
        {"int32 min", enc(std::numeric_limits<int32_t>::min()),
         roundTrip(std::numeric_limits<int32_t>::min()), {0x80, 0, 0, 0}},
        {"uint32 0x01020304", enc(uint32_t{0x01020304}), roundTrip(uint32_t{0x01020304}), {1, 2, 3, 4}},
        {"int64 -256", enc(int64_t{-256}), roundTrip(int64_t{-256}),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        {"uint64 0x0102030405060708", enc(uint64_t{0x0102030405060708ULL}),
         roundTrip(uint64_t{0x0102030405060708ULL}), {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capacity 16 leaves room for the widest case, which is 8 bytes.
        OrvaneByteBuffer out(16);
        ASSERT_TRUE(c.encode(out));
        EXPECT_EQ(contents(out), c.wire);

        // A copy, because c and its wire bytes are const.
        Bytes wire = c.wire;
        OrvaneByteBuffer in(wire.data(), static_cast<uint32_t>(wire.size()));
        EXPECT_TRUE(c.decodeAndCompare(in));
        // A successful decode consumes exactly the width of its type, no more and no less.
        EXPECT_EQ(in.position(), wire.size());
    }
}

TEST(OrvaneByteBufferTest, DecodesInt64FromWireBytes) {
    // Big-endian: the 1 sits in the second-to-last byte, so the value is 1 << 8 = 256.
    Bytes wire = {0, 0, 0, 0, 0, 0, 1, 0};
    OrvaneByteBuffer in(wire.data(), 8);
    int64_t v = 0;
    ASSERT_TRUE(in.decode(v));
    EXPECT_EQ(v, 256);
}

TEST(OrvaneByteBufferTest, ShortReadLeavesPositionAndDestinationAlone) {
    fonttest::LogCapture log;
    Bytes wire = {1, 2, 3, 4, 5};
    OrvaneByteBuffer in(wire.data(), 5);
    uint16_t first = 0;
    ASSERT_TRUE(in.decode(first));
    uint32_t v = 0xDEADBEEF;
    // After the 2-byte read only 3 bytes remain and a uint32_t needs 4, so the read fails.
    EXPECT_FALSE(in.decode(v));
    EXPECT_EQ(v, 0xDEADBEEFu);
    EXPECT_EQ(in.position(), 2u);
    EXPECT_EQ(log.count("OrvaneByteBuffer::read buffer full", LS_WARNING), 1);
    uint8_t rest[3] = {};
    // The failed read moved nothing, so the remaining 3 bytes, ending with 5, can still be read.
    EXPECT_TRUE(in.read(rest, 3));
    EXPECT_EQ(rest[2], 5);
    EXPECT_EQ(in.remaining(), 0u);
}

// A length close to 2^32 must not wrap the bounds test around into "fits" once the position is
// past zero: nothing may be copied and the position must stay.
TEST(OrvaneByteBufferTest, HugeLengthsCannotWrapTheBoundsTest) {
    fonttest::LogCapture log;
    Bytes block(16, 0xAA);
    OrvaneByteBuffer b(block.data(), 16);
    uint8_t four[4] = {};
    ASSERT_TRUE(b.read(four, 4));

    // With the position at 4, a 32-bit sum wraps: 4 + 0xFFFFFFFF = 3, 4 + 0xFFFFFFFD = 1 and 4 +
    // 0xFFFFFFFC = 0, all within 16. 13 gives 17, a plain overrun.
    const uint32_t lengths[] = {0xFFFFFFFFu, 0xFFFFFFFDu, 0xFFFFFFFCu, 13u};
    for (uint32_t len : lengths) {
        SCOPED_TRACE(len);
        uint8_t sink[32] = {};
        EXPECT_FALSE(b.read(sink, len));
        EXPECT_FALSE(b.write(four, len));
        EXPECT_EQ(b.position(), 4u);
    }
    // Four lengths, each tried once by read and once by write, give 8 warnings.
    EXPECT_EQ(log.count("buffer full", LS_WARNING), 8);
    EXPECT_EQ(block, Bytes(16, 0xAA));
}

TEST(OrvaneByteBufferTest, ReadIntoNullIsAnError) {
    fonttest::LogCapture log;
    Bytes wire = {1, 2};
    OrvaneByteBuffer in(wire.data(), 2);
    // A null destination is refused at error level before any bounds test, and the position is
    // unchanged.
    EXPECT_FALSE(in.read(nullptr, 1));
    EXPECT_EQ(in.position(), 0u);
    EXPECT_EQ(log.count("OrvaneByteBuffer::read invalid param data", LS_ERROR), 1);
}

TEST(OrvaneByteBufferTest, ReserveKeepsWrappedBlocksAndGrowsOwnedOnes) {
    Bytes block(8, 0);
    OrvaneByteBuffer wrapped(block.data(), 8);
    ASSERT_TRUE(wrapped.encode(uint16_t{7}));
    // A wrapped block cannot grow: reserve fails and leaves the pointer, capacity and position as
    // they were.
    EXPECT_FALSE(wrapped.reserve(64));
    EXPECT_EQ(wrapped.data(), block.data());
    EXPECT_EQ(wrapped.capacity(), 8u);
    EXPECT_EQ(wrapped.position(), 2u);

    OrvaneByteBuffer owned(16);
    uint8_t* original = owned.data();
    ASSERT_TRUE(owned.encode(uint32_t{1}));
    // Asking for less than the capacity keeps the same block but rewinds the position to 0.
    EXPECT_TRUE(owned.reserve(8));
    EXPECT_EQ(owned.data(), original);
    EXPECT_EQ(owned.capacity(), 16u);
    EXPECT_EQ(owned.position(), 0u);

    // Growing to 32 also leaves the position at 0, so four 8-byte values fill it exactly and a
    // 33rd byte is refused.
    EXPECT_TRUE(owned.reserve(32));
    EXPECT_EQ(owned.capacity(), 32u);
    EXPECT_TRUE(owned.encode(uint64_t{1}));
    EXPECT_TRUE(owned.encode(uint64_t{2}));
    EXPECT_TRUE(owned.encode(uint64_t{3}));
    EXPECT_TRUE(owned.encode(uint64_t{4}));
    EXPECT_FALSE(owned.encode(uint8_t{5}));
}

TEST(OrvaneByteBufferTest, ResetFreesOwnedBlocksOnly) {
    OrvaneByteBuffer owned(16);
    ASSERT_TRUE(owned.encode(uint32_t{1}));
    // Resetting an owned buffer frees its block, so capacity is 0 and any later write fails.
    EXPECT_TRUE(owned.reset());
    EXPECT_EQ(owned.data(), nullptr);
    EXPECT_EQ(owned.capacity(), 0u);
    EXPECT_FALSE(owned.encode(uint8_t{1}));

    Bytes block(4, 0);
    OrvaneByteBuffer wrapped(block.data(), 4);
    ASSERT_TRUE(wrapped.encode(uint16_t{1}));
    // Resetting a wrapped buffer keeps the caller's block and only rewinds, so the next write
    // overwrites it from the start.
    EXPECT_TRUE(wrapped.reset());
    EXPECT_EQ(wrapped.data(), block.data());
    EXPECT_EQ(wrapped.position(), 0u);
    EXPECT_TRUE(wrapped.encode(uint32_t{0x01020304}));
    EXPECT_EQ(block, (Bytes{1, 2, 3, 4}));
}

TEST(OrvaneByteBufferTest, EmptyBufferTakesOnlyEmptyTransfers) {
    OrvaneByteBuffer empty;
    EXPECT_EQ(empty.capacity(), 0u);
    uint8_t byte = 0;
    // Zero-length transfers succeed even with no block at all, and any nonzero length fails.
    EXPECT_TRUE(empty.write(&byte, 0));
    EXPECT_TRUE(empty.read(&byte, 0));
    EXPECT_FALSE(empty.write(&byte, 1));
    EXPECT_FALSE(empty.read(&byte, 1));
    EXPECT_FALSE(OrvaneByteBuffer::big_e());
}

}  // namespace
