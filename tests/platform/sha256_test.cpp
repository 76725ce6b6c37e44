// SHA-256 against the standard's known answers, in one piece and fed in pieces of every size.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256Test, KnownAnswersWholeAndInPieces) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // The padding just fits, just does not, and takes a block of its own.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        EXPECT_EQ(engine::Sha256::Of(c.bytes), c.digest);
    }
    // Around the block and padding edges (55, 56, 64 bytes ...), pieces agree with the whole.
    for (const size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string bytes;
        for (size_t i = 0; i < length; ++i) bytes += static_cast<char>('a' + i % 26);
        const std::string whole = engine::Sha256::Of(bytes);
        for (const size_t piece : {1u, 3u, 63u, 64u, 65u}) {
            engine::Sha256 sum;
            for (size_t at = 0; at < bytes.size(); at += piece) sum.Add(bytes.substr(at, piece));
            EXPECT_EQ(sum.Hex(), whole) << length << " bytes in pieces of " << piece;
        }
    }
    // Fields carry their length: the same bytes split differently are different keys.
    EXPECT_NE(engine::Sha256().Field("ab").Field("c").Hex(),
              engine::Sha256().Field("a").Field("bc").Hex());
}

}  // namespace
