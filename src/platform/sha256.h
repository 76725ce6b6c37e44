// SHA-256 of a run of bytes, as 64 lower-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string Sha256Hex(std::string_view bytes);

}  // namespace engine
