#pragma once
#include <string>

namespace scrivel {

// Where a record's picture lives: a sprite of a sprite atlas. `atlas` is the atlas name under the
// title's resource prefix ("UI", "SkinsUI"); the sprite helpers turn it into a loaded sprite.
struct SpriteName {
    std::string atlas;
    std::string name;
    bool operator==(const SpriteName&) const = default;
};

}  // namespace scrivel
