#include "foundation/Sha1.h"
#include "foundation/StringUtils.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace {

std::string hex(const unsigned char* digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 15]);
    }
    return text;
}

std::string oneShot(const std::string& data) {
    unsigned char digest[20];
    orvane::SHA1(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int32_t>(data.size()), digest);
    return hex(digest);
}

std::string openssl(const std::string& data) {
    unsigned char digest[20];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha1(), nullptr);
    return hex(digest);
}

// FIPS 180 examples and other well-known digests.
TEST(Sha1Test, StandardVectors) {
    struct Case {
        std::string data;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oneShot(c.data), c.digest) << c.data.size();
        EXPECT_EQ(orvane::sha1(c.data), c.digest) << c.data.size();
    }
}

// Lengths around the 64-byte block and the 56-byte padding boundary, fed in uneven pieces.
TEST(Sha1Test, IncrementalUpdatesMatchOpenSsl) {
    std::string data;
    for (int i = 0; i < 300; ++i) {
        data.push_back(static_cast<char>(i * 31 + 7));
    }
    for (size_t len : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 200, 300}) {
        const std::string part = data.substr(0, len);
        for (size_t piece : {1, 3, 63, 64, 65, 1000}) {
            orvane::SHA1_CTX context;
            orvane::SHA1Init(&context);
            for (size_t offset = 0; offset < len; offset += piece) {
                const size_t n = std::min(piece, len - offset);
                orvane::SHA1Update(&context, reinterpret_cast<const unsigned char*>(part.data()) + offset,
                                   static_cast<uint32_t>(n));
            }
            unsigned char digest[20];
            orvane::SHA1Final(digest, &context);
            EXPECT_EQ(hex(digest), openssl(part)) << "len " << len << " piece " << piece;
            const unsigned char* wiped = reinterpret_cast<const unsigned char*>(&context);
            EXPECT_EQ(std::count(wiped, wiped + sizeof(context), 0), static_cast<long>(sizeof(context)));
        }
    }
}

TEST(Sha1Test, NegativeLengthIsNoBytes) {
    unsigned char digest[20];
    orvane::SHA1(reinterpret_cast<const unsigned char*>("abc"), -3, digest);
    EXPECT_EQ(hex(digest), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// The program exports its symbols (ENABLE_EXPORTS), so a default-visibility definition of ours
// would be what the dynamic linker finds. Ours must stay out of the way of OpenSSL's SHA1.
TEST(Sha1Test, DoesNotInterposeOpenSslSymbols) {
    EXPECT_EQ(openssl("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    void* found = dlsym(RTLD_DEFAULT, "SHA1");
    ASSERT_NE(found, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(found, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libcrypto"), std::string::npos) << info.dli_fname;

    // Our functions are hidden: not visible to the dynamic linker, even from an exporting program.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "_ZN6orvane4SHA1EPKhiPh"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "_ZN6orvane10SHA1UpdateEPNS_8SHA1_CTXEPKhj"), nullptr);
    // Control: an ordinary function of the same library is visible, so the lookup itself works.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_ZN6orvane4sha1ERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
}

}  // namespace
