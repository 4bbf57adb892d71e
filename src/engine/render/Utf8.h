#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 decoding for text layout. Malformed bytes become U+FFFD so bad strings still draw.
class Utf8 {
public:
    static std::vector<std::uint32_t> Decode(std::string_view text);
    static std::string Encode(std::uint32_t codepoint);
};

}  // namespace engine
