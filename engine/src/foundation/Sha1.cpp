/*
 * Computes SHA-1: SHA1Init sets the state and a zero bit count, SHA1Update buffers bytes and
 * transforms each full 64-byte block, and SHA1Final pads, appends the length and writes the state
 * out big-endian. Calls must run Init, then Updates, then Final, which zeroes the context.
 */
#include "foundation/Sha1.h"

#include <cstring>

namespace orvane {

namespace {

uint32_t rotl(uint32_t value, int bits) {
    // Only called with 1, 5 and 30, so neither shift reaches 32.
    return (value << bits) | (value >> (32 - bits));
}

// Reads four bytes as one word with the first byte most significant, whatever the host byte order.
uint32_t loadBigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

void SHA1Transform(uint32_t state[5], const unsigned char block[64]) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = loadBigEndian(block + 4 * t);
    }
    for (int t = 16; t < 80; ++t) {
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        uint32_t k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    // Adding the rounds' result into state, wrapping mod 2^32, chains this block onto all earlier
    // ones.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void SHA1Init(SHA1_CTX* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
    context->state[4] = 0xC3D2E1F0;
    context->count[0] = 0;
    context->count[1] = 0;
}

void SHA1Update(SHA1_CTX* context, const unsigned char* data, uint32_t len) {
    // Bytes already waiting in buffer: the bit count divided by 8, modulo 64.
    size_t used = (context->count[0] >> 3) & 63;
    const uint32_t previous = context->count[0];
    // The bit count spans two words: a wrap of the low word carries one into count[1], and len >>
    // 29 adds the bits that len << 3 shifted out.
    context->count[0] += len << 3;
    if (context->count[0] < previous) {
        ++context->count[1];
    }
    context->count[1] += len >> 29;

    size_t i = 0;
    // Example: used 60, len 10: four bytes complete the buffer, it is transformed, no whole block
    // remains, and the last six bytes start a new buffer.
    if (used + len >= 64) {
        i = 64 - used;
        std::memcpy(context->buffer + used, data, i);
        SHA1Transform(context->state, context->buffer);
        for (; i + 63 < len; i += 64) {
            SHA1Transform(context->state, data + i);
        }
        used = 0;
    }
    if (i < len) {
        std::memcpy(context->buffer + used, data + i, len - i);
    }
}

void SHA1Final(unsigned char digest[20], SHA1_CTX* context) {
    unsigned char length[8];
    // The length bytes are taken before padding because the padding calls below advance the count.
    for (int i = 0; i < 8; ++i) {
        // Big-endian 64-bit bit count: high word first.
        const uint32_t word = context->count[i < 4 ? 1 : 0];
        length[i] = static_cast<unsigned char>(word >> ((3 - (i & 3)) * 8));
    }
    const unsigned char pad = 0x80;
    SHA1Update(context, &pad, 1);
    const unsigned char zero = 0;
    // Zeros go in until 56 bytes of the block are used, so the 8 length bytes end it exactly and
    // that last SHA1Update transforms it.
    while (((context->count[0] >> 3) & 63) != 56) {
        SHA1Update(context, &zero, 1);
    }
    SHA1Update(context, length, 8);
    for (int i = 0; i < 20; ++i) {
        digest[i] = static_cast<unsigned char>(context->state[i >> 2] >> ((3 - (i & 3)) * 8));
    }
    // Volatile writes so the wipe is not optimised away.
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(context);
    for (size_t i = 0; i < sizeof(*context); ++i) {
        bytes[i] = 0;
    }
}

void SHA1(const unsigned char* data, int32_t len, unsigned char digest[20]) {
    SHA1_CTX context;
    SHA1Init(&context);
    // With len 0 or below data is never read and the digest is that of empty input.
    if (len > 0) {
        SHA1Update(&context, data, static_cast<uint32_t>(len));
    }
    SHA1Final(digest, &context);
}

}  // namespace orvane
