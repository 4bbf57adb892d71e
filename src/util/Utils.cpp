/*
 * Implements the game's shared helpers over one lazily built state object, which holds the
 * replaceable device callbacks, the record of failed sprite lookups and a spare random generator.
 * Device and random queries go through the callbacks, and the first such query installs the
 * defaults if none were set. Sprite, line and memory helpers talk to the engine directly and give
 * up early when it isn't running. Time and text helpers are plain calculations, apart from the
 * current time, which comes from GameClock. The state has no locking, so calls that touch it must
 * not overlap between threads.
 */
#include "util/Utils.h"

#include "app/AppConstant.h"
#include "platform/AndroidUtils.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderResources.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "util/UnitHelper.h"

namespace scrivel {

namespace {

struct State {
    Utils::Backend backend;
    // The engine's resources keep the atlases; a path whose atlas is missing is remembered so it is
    // reported once and not looked up again.
    std::set<std::string> missingAtlases;
    std::set<std::string> missingSprites;
    std::mt19937 random{std::random_device{}()};
};

// Built on first use, so a call made during another file's static initialisation still finds a
// complete state.
State& S() {
    static State state;
    return state;
}

int DefaultNativeInt(const std::string& method) {
    if (!engine::Engine::Exists()) return 0;
    return AndroidUtils::Instance()->CallStaticReturnInt(method);
}

std::string DefaultNativeString(const std::string& method) {
    if (!engine::Engine::Exists()) return "";
    return AndroidUtils::Instance()->CallStaticReturnStr(method);
}

int MachineMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A failed sysconf call returns -1, and a fixed 4096 MB then stands in for the answer.
    if (pages <= 0 || pageSize <= 0) return 4096;
    // The page count is widened before multiplying, so the byte total doesn't overflow where long
    // has 32 bits. For example, 1048576 pages of 4096 bytes give 4096 MB.
    const long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return mb > INT_MAX ? INT_MAX : static_cast<int>(mb);
}

int DefaultSystemMemoryMb() {
    return engine::Engine::Exists() ? engine::SystemInfo::MemoryMb() : MachineMemoryMb();
}

glm::vec2 DefaultScreenPixels() {
    if (!engine::Engine::Exists()) return {720, 1280};
    const engine::Settings& settings = engine::Engine::Get().settings();
    return {static_cast<float>(settings.GetInt("window.width", 720)),
            static_cast<float>(settings.GetInt("window.height", 1280))};
}

int DefaultRandomRange(int lo, int hi) {
    // An empty or reversed range yields lo. The distribution below includes both of its ends and
    // needs them in order, hence this early return and the hi - 1.
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> pick(lo, hi - 1);
    // The engine's generator keeps headless runs repeatable from their seed.
    return engine::Engine::Exists() ? pick(engine::Engine::Get().random()) : pick(S().random);
}

template <class F>
void Fill(F& member, F fallback) {
    // Only an empty member is replaced, so a caller can supply a single callback and keep the
    // defaults for the others.
    if (!member) member = std::move(fallback);
}

}  // namespace

void Utils::SetBackend(Backend backend) {
    Fill(backend.nativeInt, std::function<int(const std::string&)>(DefaultNativeInt));
    Fill(backend.nativeString, std::function<std::string(const std::string&)>(DefaultNativeString));
    Fill(backend.systemMemoryMb, std::function<int()>(DefaultSystemMemoryMb));
    Fill(backend.screenPixels, std::function<glm::vec2()>(DefaultScreenPixels));
    Fill(backend.randomRange, std::function<int(int, int)>(DefaultRandomRange));
    State& s = S();
    s.backend = std::move(backend);
    // Forgetting the failed lookups lets atlases be tried again and lets missing names be reported
    // once more.
    s.missingAtlases.clear();
    s.missingSprites.clear();
}

void Utils::ResetBackend() {
    SetBackend({});
}

namespace {

const Utils::Backend& B() {
    State& s = S();
    // SetBackend leaves no callback empty, so an empty nativeInt means that no backend was ever
    // installed. SetBackend reaches the state through S() rather than B(), which keeps this from
    // recursing.
    if (!s.backend.nativeInt) Utils::ResetBackend();
    return s.backend;
}

}  // namespace

const Utils::Backend& Utils::CurrentBackend() {
    return B();
}

// ---- Time ----

int64_t Utils::GetTotalMillionSeconds(LocalDateTime time) {
    // The microsecond difference becomes fractional milliseconds before rounding: 1500 µs is 1.5
    // and gives 2, while 2500 µs is 2.5 and also gives 2.
    const std::chrono::duration<double, std::milli> total = time - startTime;
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int64_t>(std::nearbyint(total.count()));
}

int64_t Utils::GetCurrentTime() {
    return GetTotalMillionSeconds(GameClock::Now());
}

int Utils::GetDayByTs(int64_t ts) {
    // A float holds 24 significant bits, so stamps near 1.7e12 are rounded to multiples of 131072
    // ms, a little over two minutes. Changing this to double would move some stamps near midnight
    // to another day number than the one already stored.
    const float day = std::floor(static_cast<float>(ts) / 86400000.0f);
    // 2^31 is exact in float; anything outside the int range only comes from a damaged stamp.
    if (day >= 2147483648.0f || day < -2147483648.0f) {
        engine::Log::Warning("Utils.GetDayByTs: time stamp out of range: " + std::to_string(ts));
        return day > 0 ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(day);
}

int64_t Utils::ConvertDateTimeToLong(LocalDateTime time) {
    // The epoch as the current time zone shows it.
    const std::time_t epoch = 0;
    std::tm local{};
    long gmtOffset = 0;
    if (localtime_r(&epoch, &local) != nullptr) gmtOffset = local.tm_gmtoff;
    // In a zone that was eight hours ahead in 1970 this is 08:00:00 on the first day, so a local
    // time of 08:00:10 that day gives 10.
    const LocalDateTime localEpoch = startTime + std::chrono::seconds{gmtOffset};
    return std::chrono::duration_cast<std::chrono::seconds>(time - localEpoch).count();
}

// ---- Sprites ----

Utils::Sprite Utils::GetSpriteFrame(const std::string& atlasName, const std::string& spriteFrameName,
                                    bool ignoreProject) {
    State& s = S();
    const std::string path = ignoreProject ? atlasName : AppConstant::GamePrefix + atlasName;
    // Without an engine the path isn't recorded as missing, so the same request can succeed once
    // the engine runs. A path that is recorded stays null until SetBackend or ResetBackend clears
    // the record.
    if (!engine::Engine::Exists() || s.missingAtlases.count(path) != 0) return nullptr;
    const std::shared_ptr<engine::SpriteAtlas> atlas = engine::RenderResources::LoadAtlas(path);
    if (!atlas) {
        s.missingAtlases.insert(path);
        engine::Log::Error("Utils.GetSpriteFrame: no sprite atlas at " + path);
        return nullptr;
    }
    if (!atlas->Has(spriteFrameName)) {
        // insert() reports true only for a new entry, which limits the warning to one per atlas
        // and sprite pair. Unlike a missing atlas, the sprite itself is looked up again on each
        // call.
        if (s.missingSprites.insert(path + "|" + spriteFrameName).second)
            engine::Log::Warning("Utils.GetSpriteFrame: atlas " + path + " has no sprite " + spriteFrameName);
        return nullptr;
    }
    return atlas->Get(spriteFrameName);
}

void Utils::SetSpriteFrame(engine::Image* image, const std::string& atlasName, const std::string& imageName,
                           bool ignoreProject) {
    if (image == nullptr) {
        engine::Log::Warning("Utils.SetSpriteFrame: no image for sprite " + atlasName + "/" + imageName);
        return;
    }
    Sprite sprite = GetSpriteFrame(atlasName, imageName, ignoreProject);
    // The names are stored even when the lookup returned null, so the image keeps what was asked
    // for beside its empty sprite.
    image->atlas = ignoreProject ? atlasName : AppConstant::GamePrefix + atlasName;
    image->spriteName = imageName;
    image->SetSprite(std::move(sprite));
}

void Utils::UpdateSkin(engine::Image* image, int skinId) {
    SetSpriteFrame(image, "SkinsUI", "skin_" + std::to_string(skinId));
}

// ---- Device ----

bool Utils::IsNotchScreen() {
    // Zero and negative answers both count as no.
    return B().nativeInt("isNotchScreen") > 0;
}

bool Utils::IsPad() {
    return B().nativeInt("isPad") > 0;
}

std::string Utils::GetVersion() {
    return B().nativeString("getVersion");
}

int Utils::GetSystemMemoryMb() {
    return B().systemMemoryMb();
}

bool Utils::IsLowDevice() {
    return GetSystemMemoryMb() < 4000;
}

glm::vec2 Utils::GetScreenSize() {
    const glm::vec2 screen = B().screenPixels();
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes;
    // it would pass a plain "<= 0" test.
    if (!(screen.x > 0) || !(screen.y > 0)) {
        engine::Log::Error("Utils.GetScreenSize: bad screen size " + std::to_string(screen.x) + " x " +
                           std::to_string(screen.y) + ", using 720 x 1280");
        return {720, 1280};
    }
    // A 1080 x 2400 screen has a scale of two thirds and comes out as 720 x 1600, keeping its
    // proportions.
    const float scale = 720.0f / screen.x;
    return {scale * screen.x, scale * screen.y};
}

// ---- Memory ----

void Utils::DoGC(bool clearTween) {
    if (!engine::Engine::Exists()) {
        engine::Log::Warning("Utils.DoGC: no engine running");
        return;
    }
    engine::Engine& e = engine::Engine::Get();
    if (clearTween) e.tweens().KillAll();
    // Objects are freed at the end of their frame and everything else by ownership, so releasing the
    // cached resources is the whole collection.
    const int released = e.resources().UnloadUnused();
    engine::Log::Info("Utils.DoGC: released " + std::to_string(released) + " resources");
}

// ---- Scene tree ----

void Utils::WalkNode(engine::Transform* node, const std::function<void(engine::Transform*)>& findAction) {
    if (node == nullptr || !findAction) return;
    // Walk a snapshot of handles so the action may destroy or re-parent nodes under our feet.
    std::vector<engine::Ref<engine::Transform>> children(node->children().begin(), node->children().end());
    for (const auto& ref : children) {
        // Skip children destroyed or moved elsewhere since the snapshot; a moved node is met where it
        // now lives, if that is still ahead in the walk.
        engine::Transform* child = ref.get();
        if (child == nullptr || child->parent() != node) continue;
        findAction(child);
        // The handle is read again because the action may have destroyed the child. The recursion
        // takes its own snapshot afterwards, so nodes the action added below the child are
        // visited, while new siblings of the child are not.
        if (engine::Transform* still = ref.get()) WalkNode(still, findAction);
    }
}

engine::Transform* Utils::FindChild(engine::Transform* fatherTrans, std::string_view tagName) {
    if (fatherTrans == nullptr || tagName.empty()) return nullptr;
    if (fatherTrans->gameObject().CompareTag(tagName)) return fatherTrans;
    // This loops over the live child list without a snapshot, which works because the search
    // itself changes nothing in the tree.
    for (engine::Transform* child : fatherTrans->children()) {
        if (engine::Transform* hit = FindChild(child, tagName)) return hit;
    }
    return nullptr;
}

engine::GameObject* Utils::DrawLine(const glm::vec3& start, const glm::vec3& end, const glm::vec4& color,
                                    engine::Transform* parentNode) {
    if (!engine::Engine::Exists()) {
        engine::Log::Warning("Utils.DrawLine: no running engine to draw in");
        return nullptr;
    }
    engine::GameObject* go = engine::Engine::Get().world().CreateGameObject("Line");
    go->transform().SetPosition(start);
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->SetColors(color, color);
    line->SetWidth(0.1f, 0.1f);
    line->SetPositionCount(2);
    line->SetPosition(0, start);
    line->SetPosition(1, end);
    if (parentNode != nullptr) go->transform().SetParent(parentNode);
    line->Rebuild();
    return go;
}

// ---- Text ----

std::string Utils::GetTwoDigit(int64_t num) {
    if (num >= 0 && num <= 9) return std::string("0").append(std::to_string(num));
    return std::to_string(num);
}

std::string Utils::GetFormatTime(int64_t timeSec) {
    const int64_t s = timeSec > 0 ? timeSec : 0;
    const int64_t hours = s / 3600;
    const int64_t minutes = s % 3600 / 60;
    const int64_t seconds = s % 60;
    if (s < 60) return std::string("00:").append(GetTwoDigit(seconds));
    if (s < 3600) return GetTwoDigit(minutes) + ":" + GetTwoDigit(seconds);
    // Below ten hours the hour gets a leading zero; above that it grows freely. For 3661 seconds
    // the parts are 1, 1 and 1, giving "01:01:01".
    const std::string h = s < 36000 ? std::string("0").append(std::to_string(hours)) : std::to_string(hours);
    return h + ":" + GetTwoDigit(minutes) + ":" + GetTwoDigit(seconds);
}

std::string Utils::InsertCommas(const std::string& digits) {
    // The lookahead matches a position followed by whole groups of three digits up to the end of
    // the digit run. \B rules out the position before the first digit, so "-123456" becomes
    // "-123,456" with no comma after the minus. Being static, the pattern is compiled once.
    static const std::regex kThousands(R"(\B(?=(\d{3})+(?!\d)))", std::regex::ECMAScript);
    return std::regex_replace(digits, kThousands, ",");
}

std::string Utils::GetCommaNum(const mpz_class& num, bool shortStr) {
    // Both thresholds have at least as many digits as GetExponentialNum requires, so its fallback
    // for short numbers isn't reached from here. Negative values fall below either threshold.
    const long threshold = shortStr ? 10000 : 1000000;
    if (cmp(num, threshold) < 0) return InsertCommas(num.get_str());
    return UnitHelper::GetExponentialNum(num, shortStr);
}

// ---- Lists ----

int Utils::RandomRange(int lo, int hi) {
    // Shuffle and CompareRandom draw through here as well, so a backend with a scripted
    // randomRange makes their results predictable.
    return B().randomRange(lo, hi);
}

}  // namespace scrivel
