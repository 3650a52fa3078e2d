// SHA-1 (FIPS 180-1). Declared in this project's namespace with hidden visibility so that these
// functions neither replace OpenSSL's SHA1* symbols in the process nor get replaced by them.
#pragma once

#include <cstdint>

#define ORVANE_HIDDEN __attribute__((visibility("hidden")))

namespace orvane {

struct SHA1_CTX {
    uint32_t state[5];
    uint32_t count[2];  // message length in bits, low word first
    unsigned char buffer[64];
};

ORVANE_HIDDEN void SHA1Init(SHA1_CTX* context);
ORVANE_HIDDEN void SHA1Update(SHA1_CTX* context, const unsigned char* data, uint32_t len);
// Pads, writes the 20-byte digest and wipes the context.
ORVANE_HIDDEN void SHA1Final(unsigned char digest[20], SHA1_CTX* context);
ORVANE_HIDDEN void SHA1Transform(uint32_t state[5], const unsigned char block[64]);
// One-shot digest; a negative length is taken as no bytes.
ORVANE_HIDDEN void SHA1(const unsigned char* data, int32_t len, unsigned char digest[20]);

}  // namespace orvane
