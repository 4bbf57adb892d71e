/*
 * Maps a level to one of three presets: 4 gives 3.
 */
#include "engine/render/Quality.h"

namespace engine {

Quality Quality::ForLevel(int level) {
    if (level >= 5) return {5, 4, true, 1.0f};
    if (level >= 3) return {3, 2, true, 1.0f};
    return {0, 0, false, 0.75f};
}

}  // namespace engine
