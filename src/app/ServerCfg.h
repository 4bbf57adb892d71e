#pragma once
#include <optional>
#include <string_view>

namespace scrivel {

// The small configuration the server answers at start. A missing field reads as 0 / false.
struct ServerCfg {
    int longInterval = 0;
    int shortInterval = 0;
    bool union3 = false;
    bool noUnion3 = false;

    // Nothing when the text is not a JSON object. A field of the wrong type (or an integer outside
    // 32 bits) is logged and read as missing.
    static std::optional<ServerCfg> Parse(std::string_view text);
};

}  // namespace scrivel
