/*
 * Turns the player record into compact JSON text and back, and makes the records to start from.
 * Reading parses the text, lays its members over a freshly constructed record and returns either
 * the whole record or the first fault. Filling absent maps is a separate step, FixPlayer, which
 * FromJson does not call. The writer and the reader each list the members by name, so a new member
 * must be added to both or it is lost between runs.
 */
#include "player/PlayerInfo.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/SafeJson.h"

namespace scrivel {
namespace {

using Json = nlohmann::ordered_json;

// The float as the shortest decimal that reads back as the same float, so 0.1f is stored as 0.1.
double ShortestDouble(float f) {
    char buf[32];
    // Widening 0.1f directly would be written as 0.10000000149011612. Going through its shortest
    // text, "0.1", gives the double nearest to 0.1 instead.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return static_cast<double>(f);
    double d = 0.0;
    std::from_chars(buf, end, d);
    return d;
}

template <class M, class KeyText>
Json MapJson(const std::optional<M>& map, KeyText keyText) {
    // An absent map becomes null and an empty one {}, so the two states stay distinct after
    // reading back.
    if (!map) return Json(nullptr);
    Json j = Json::object();
    // The keys are added in the map's own order and ordered_json keeps it, so equal maps give
    // equal text, with key 2 before key 10.
    for (const auto& [k, v] : *map) j[keyText(k)] = v;
    return j;
}

std::string IntKey(int k) {
    return std::to_string(k);
}

// Reading: the first fault stops everything and is reported with the member's name.
struct Reader {
    // Only a reference, so the parsed document must outlive the reader.
    const Json& obj;
    std::string error;

    // Null both for a missing member and after any fault. In the first case the field keeps its
    // value; in the second all later reads do nothing, so callers need not check between them.
    const Json* Find(const char* key) {
        if (!error.empty()) return nullptr;
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    bool Fail(const std::string& where, const char* what) {
        if (error.empty()) error = "member \"" + where + "\": " + what;
        return false;
    }
    static bool ToInt64(const Json& v, int64_t& out) {
        // The unsigned case comes first because the library's integer test is also true for
        // unsigned values, and a number above the signed range, such as 9223372036854775808, would
        // wrap when read as signed. Numbers with a fraction part, even 1.0, are refused.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        out = v.get<int64_t>();
        return true;
    }
    static bool ToInt(const Json& v, int& out) {
        int64_t n = 0;
        // The range is checked in 64 bits before narrowing; on failure the output is left as it
        // was.
        if (!ToInt64(v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(n);
        return true;
    }
    // Overloads let Map pick the check from its value type, so one template serves int, 64-bit and
    // bool maps.
    static bool ToValue(const Json& v, int& out) { return ToInt(v, out); }
    static bool ToValue(const Json& v, int64_t& out) { return ToInt64(v, out); }
    static bool ToValue(const Json& v, bool& out) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }

    void Int(const char* key, int& out) {
        if (const Json* v = Find(key); v && !ToInt(*v, out)) Fail(key, "expected a 32-bit integer");
    }
    void Int64(const char* key, int64_t& out) {
        if (const Json* v = Find(key); v && !ToInt64(*v, out)) Fail(key, "expected a 64-bit integer");
    }
    void Bool(const char* key, bool& out) {
        if (const Json* v = Find(key); v && !ToValue(*v, out)) Fail(key, "expected true or false");
    }
    void Float(const char* key, float& out) {
        if (const Json* v = Find(key)) {
            if (!v->is_number()) {
                Fail(key, "expected a number");
                return;
            }
            const double d = v->get<double>();
            // Checked before the cast, since converting a double outside the float range is
            // undefined. Whole numbers are accepted here too.
            if (d > std::numeric_limits<float>::max() || d < std::numeric_limits<float>::lowest()) {
                Fail(key, "out of the range of a float");
                return;
            }
            out = static_cast<float>(d);
        }
    }
    void String(const char* key, std::string& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null()) return;  // a null text reads as no group
            if (!v->is_string()) {
                Fail(key, "expected a string");
                return;
            }
            out = v->get<std::string>();
        }
    }
    // parseKey: member name -> optional key.
    template <class K, class V, class ParseKey>
    void Map(const char* key, std::optional<std::map<K, V>>& out, ParseKey parseKey, const char* what) {
        const Json* v = Find(key);
        // A missing member leaves the map as it was, while an explicit null below makes it absent.
        if (!v) return;
        if (v->is_null()) {
            out.reset();
            return;
        }
        if (!v->is_object()) {
            Fail(key, "expected an object");
            return;
        }
        // Filled on the side and moved over only when every entry is good, so a fault never leaves
        // a half-read map.
        std::map<K, V> map;
        for (auto it = v->begin(); it != v->end(); ++it) {
            const std::optional<K> k = parseKey(it.key());
            if (!k) {
                Fail(std::string(key) + "." + it.key(), "not a key of this map");
                return;
            }
            V value{};
            if (!ToValue(it.value(), value)) {
                Fail(std::string(key) + "." + it.key(), what);
                return;
            }
            // Different texts can give the same key, such as "1" and "01"; the later entry wins.
            map[*k] = value;
        }
        out = std::move(map);
    }
};

std::optional<int> ParseIntKey(const std::string& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number that fits an int: "-3" passes, while "12a", "+5", " 5" and
    // an empty key are refused.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

PlayerInfo PlayerInfo::Constructed(int64_t now) {
    PlayerInfo p;
    p.createDt = now;
    return p;
}

PlayerInfo PlayerInfo::CreateDefault(int64_t now) {
    PlayerInfo p = Constructed(now);
    p.skinTimeMap.emplace();
    p.keyCollectedMap.emplace();
    // Skin 1 is owned from the start, matching the default currentSkinId of 1.
    p.skinMap = std::map<int, bool>{{1, true}};
    p.itemMap.emplace();
    p.upgradeCountMap.emplace();
    return p;
}

// Only absent maps are filled, so a second run changes nothing, and a skinMap that is present but
// empty stays empty.
void PlayerInfo::FixPlayer(PlayerInfo& player) {
    if (!player.skinMap) player.skinMap = std::map<int, bool>{{1, true}};
    if (!player.skinTimeMap) player.skinTimeMap.emplace();
    if (!player.keyCollectedMap) player.keyCollectedMap.emplace();
    if (!player.upgradeCountMap) player.upgradeCountMap.emplace();
}

std::string PlayerInfo::ToJson() const {
    // The object keeps insertion order, so the order of these lines is the order in the stored
    // text.
    Json j = Json::object();
    j["level"] = level;
    j["diamonds"] = diamonds;
    j["rated"] = rated;
    j["guided"] = guided;
    j["currentSkinId"] = currentSkinId;
    j["interstitialAdCount"] = interstitialAdCount;
    j["rewardedAdCount"] = rewardedAdCount;
    j["createDt"] = createDt;
    j["skinTimeMap"] = MapJson(skinTimeMap, IntKey);
    j["currentKeyCount"] = currentKeyCount;
    j["keyCollectedMap"] = MapJson(keyCollectedMap, IntKey);
    j["skinMap"] = MapJson(skinMap, IntKey);
    j["itemMap"] = MapJson(itemMap, ItemTypeName);
    j["randomSkinCount"] = randomSkinCount;
    j["skinGuided"] = skinGuided;
    j["lastLoginDay"] = lastLoginDay;
    j["consecutiveLoginDays"] = consecutiveLoginDays;
    j["lastClaimDailyBonusDay"] = lastClaimDailyBonusDay;
    j["mysteryBoxProgress"] = mysteryBoxProgress;
    j["groupName"] = groupName;
    j["upgradeCountMap"] = MapJson(upgradeCountMap, UpgradeTypeName);
    j["skinPercent"] = ShortestDouble(skinPercent);
    j["waitSkinId"] = waitSkinId;
    // The group name comes from outside; bad UTF-8 is replaced rather than failing the save.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<PlayerInfo> PlayerInfo::FromJson(std::string_view text, int64_t now, std::string& error) {
    auto parsed = engine::SafeJson::Parse<Json>(text, error);
    if (!parsed) {
        error = "not valid JSON: " + error;
        return std::nullopt;
    }
    const Json& j = *parsed;
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Members missing from the text keep these starting values, so a text without createDt gets
    // the time passed in.
    PlayerInfo p = Constructed(now);
    Reader r{j, {}};
    r.Int("level", p.level);
    r.Int("diamonds", p.diamonds);
    r.Bool("rated", p.rated);
    r.Bool("guided", p.guided);
    r.Int("currentSkinId", p.currentSkinId);
    r.Int("interstitialAdCount", p.interstitialAdCount);
    r.Int("rewardedAdCount", p.rewardedAdCount);
    r.Int64("createDt", p.createDt);
    // The last argument is only the wording of the fault; the accepted type comes from the map
    // itself, so the two must be kept in agreement.
    r.Map("skinTimeMap", p.skinTimeMap, ParseIntKey, "expected a 64-bit integer");
    r.Int("currentKeyCount", p.currentKeyCount);
    r.Map("keyCollectedMap", p.keyCollectedMap, ParseIntKey, "expected true or false");
    r.Map("skinMap", p.skinMap, ParseIntKey, "expected true or false");
    r.Map(
        "itemMap", p.itemMap, [](const std::string& s) { return ParseItemType(s); },
        "expected a 32-bit integer");
    r.Int("randomSkinCount", p.randomSkinCount);
    r.Bool("skinGuided", p.skinGuided);
    r.Int("lastLoginDay", p.lastLoginDay);
    r.Int("consecutiveLoginDays", p.consecutiveLoginDays);
    r.Int("lastClaimDailyBonusDay", p.lastClaimDailyBonusDay);
    r.Int("mysteryBoxProgress", p.mysteryBoxProgress);
    r.String("groupName", p.groupName);
    r.Map(
        "upgradeCountMap", p.upgradeCountMap, [](const std::string& s) { return ParseUpgradeType(s); },
        "expected a 32-bit integer");
    r.Float("skinPercent", p.skinPercent);
    r.Int("waitSkinId", p.waitSkinId);
    // One check after all reads is enough because the first fault is kept. For "diamonds": "5" the
    // error reads: member "diamonds": expected a 32-bit integer. The partly filled record is
    // dropped.
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    return p;
}

}  // namespace scrivel
