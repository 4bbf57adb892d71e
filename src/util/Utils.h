#pragma once
#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/SceneSingleton.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "util/GameClock.h"

namespace engine {
class Image;
}

namespace scrivel {

// The helpers the whole game shares: the one time base, sprite lookup, device queries, number and
// clock texts, scene-tree walks, list shuffling. Every helper is static; the singleton object exists
// only so the manager can be found like the others.
//
// Time base: every time stamp is a 64-bit count of milliseconds on the device's local wall clock since
// 1970-01-01 00:00:00, with no time-zone conversion; "now" comes from GameClock so tests can move it.
class Utils : public SceneSingleton<Utils> {
public:
    // A sprite of one of the engine's atlases; null means no sprite.
    using Sprite = std::shared_ptr<const engine::Sprite>;

    // What the helpers read from the device: the native SDK's answers, the system memory, the screen
    // and the random generator. A member left empty falls back to the default: the native SDK through
    // AndroidUtils (the desktop simulator answers from the settings "device.isPad", "device.isNotch",
    // "device.version"), the settings "device.memoryMb" and "window.width" / "window.height", the
    // engine's seeded generator. Without a running engine: not a pad, no notch, the machine's memory,
    // 720 x 1280, a randomly seeded generator.
    struct Backend {
        // Static query of the native SDK returning an int / a string, e.g. nativeInt("isPad").
        std::function<int(const std::string& method)> nativeInt;
        std::function<std::string(const std::string& method)> nativeString;
        std::function<int()> systemMemoryMb;
        std::function<glm::vec2()> screenPixels;
        // A uniform integer from `lo` (inclusive) to `hi` (exclusive).
        std::function<int(int lo, int hi)> randomRange;
    };

    static void SetBackend(Backend backend);
    // What is in use now (defaults filled in); copy, change a member and set it back to wire one piece.
    static const Backend& CurrentBackend();
    // Desktop defaults again, and the record of missing atlases and sprites emptied.
    static void ResetBackend();

    // ---- Time ----

    // 1970-01-01 00:00:00 on the local clock, the origin of every time stamp.
    static constexpr LocalDateTime startTime{};

    // Milliseconds from startTime to `time`, rounded to the nearest whole millisecond (halves to even).
    static int64_t GetTotalMillionSeconds(LocalDateTime time);
    // The game's "now" in milliseconds.
    static int64_t GetCurrentTime();
    // Day number of a time stamp. The division is in single precision on purpose: every stored and
    // compared day number comes from here, so near midnight the day may turn a few minutes early or
    // late, but always the same way. Out-of-range stamps (a damaged record) are clamped to the int range.
    static int GetDayByTs(int64_t ts);
    // Whole seconds (truncated) from the Unix epoch as seen in the current time zone, to `time`.
    static int64_t ConvertDateTimeToLong(LocalDateTime time);

    // ---- Sprites ----

    // The sprite `spriteFrameName` of the engine's atlas at `atlasName`, under the title's resource
    // prefix unless `ignoreProject`. Null when the atlas or the sprite is missing (logged once each).
    static Sprite GetSpriteFrame(const std::string& atlasName, const std::string& spriteFrameName,
                                 bool ignoreProject = false);

    // Sets the sprite of a UI image; a missing sprite clears it.
    static void SetSpriteFrame(engine::Image* image, const std::string& atlasName,
                               const std::string& imageName, bool ignoreProject = false);

    // Shows the picture of skin `skinId` ("SkinsUI", "skin_<id>").
    static void UpdateSkin(engine::Image* image, int skinId);

    // ---- Device ----

    static bool IsNotchScreen();
    static bool IsPad();
    // The app's version name.
    static std::string GetVersion();
    // The device's system memory in megabytes.
    static int GetSystemMemoryMb();
    // Below 4000 MB of system memory.
    static bool IsLowDevice();
    // The screen scaled to a reference width of 720.
    static glm::vec2 GetScreenSize();

    // ---- Memory ----

    // Kills every running tween (unless `clearTween` is false), then releases the resources that
    // nothing references any more.
    static void DoGC(bool clearTween = true);

    // ---- Scene tree ----

    // Calls `findAction` on every descendant of `node` (not `node` itself), depth first in child order,
    // each child before its own children. The action may destroy or move nodes: a node destroyed before
    // it is reached is skipped, and a moved node is visited where it then lives.
    static void WalkNode(engine::Transform* node, const std::function<void(engine::Transform*)>& findAction);
    // `fatherTrans` itself when its object carries `tagName`, else the first match among its
    // descendants, depth first in child order. Nothing for an empty tag.
    static engine::Transform* FindChild(engine::Transform* fatherTrans, std::string_view tagName);
    // A debug line from `start` to `end` (world space): a new object at `start`, under `parentNode`
    // (a root object when null), with a line renderer 0.1 wide in `color`, unlit and alpha-blended,
    // drawn without depth writes or culling. Returns the new object (null without a running engine).
    static engine::GameObject* DrawLine(const glm::vec3& start, const glm::vec3& end, const glm::vec4& color,
                                        engine::Transform* parentNode);

    // ---- Text ----

    // "07" for 7, "10" for 10, "-5" for -5.
    static std::string GetTwoDigit(int64_t num);
    // "00:59", "59:59", "01:00:00", "100:00:00"; zero and negative durations give "00:00".
    static std::string GetFormatTime(int64_t timeSec);
    // Decimal text with thousands commas below 10,000 (short) or 1,000,000 (long), else the scaled form
    // with a unit suffix (UnitHelper::GetExponentialNum). Negatives always take the comma form.
    static std::string GetCommaNum(const mpz_class& num, bool shortStr);
    // Inserts a "," before every group of three digits counted from the right: "-1234567" → "-1,234,567".
    static std::string InsertCommas(const std::string& digits);

    // ---- Lists ----

    static int RandomRange(int lo, int hi);

    // Forward Fisher-Yates shuffle.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = RandomRange(i, count);
            std::swap(list[i], list[j]);
        }
    }

    // A comparison for a random sort: -1 or 1 with even odds, whatever the arguments.
    template <class T>
    static int CompareRandom(const T& /*x*/, const T& /*y*/) {
        return RandomRange(0, 100) < 50 ? -1 : 1;
    }
};

}  // namespace scrivel
