// SHA-256 (FIPS 180-4) of bytes given in pieces: the keys of the level check's kept verdicts and
// of the picture cache. Plain code, so it is the same on every target the game builds for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    Sha256& Add(std::string_view bytes);
    // A field of a key: its length first, so that no two lists of fields hash alike.
    Sha256& Field(std::string_view bytes);
    // The digest as 64 lowercase hexadecimal digits; the object is used up.
    std::string Hex();

    // The digest of `bytes` in one go.
    static std::string Of(std::string_view bytes) { return Sha256().Add(bytes).Hex(); }

private:
    void Compress();

    std::uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t block_[64] = {};
    std::size_t fill_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace engine
