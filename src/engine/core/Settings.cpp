/*
 * Keeps the settings as one JSON tree that starts from the built-in defaults and is overlaid by
 * files, patches and single keys. LoadFile parses and passes on to Merge; Merge and SetChecked
 * filter their patch through Check before MergeInto folds it into root_. Set writes into root_
 * unchecked. The typed getters look a dotted key up with Find and return the caller's fallback
 * when the value is missing or of a kind they do not take.
 */
#include "engine/core/Settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace engine {
namespace {

// Objects are merged key by key, while anything else, arrays included, is replaced whole. A patch
// of {"window": {"width": 600}} leaves the height at 800, but a new "gravity" must bring all its
// elements. A null is stored as null and does not remove the key.
void MergeInto(Settings::Json& dst, const Settings::Json& src) {
    for (auto it = src.begin(); it != src.end(); ++it) {
        if (it.value().is_object() && dst.contains(it.key()) && dst[it.key()].is_object())
            MergeInto(dst[it.key()], it.value());
        else
            dst[it.key()] = it.value();
    }
}

}  // namespace

Settings::Settings() : root_(Defaults()) {}

// Also serves as the schema: the type of each value here decides what Check accepts for that key,
// and an empty object accepts whatever is given. The text is parsed anew on each call.
Settings::Json Settings::Defaults() {
    return Json::parse(R"({
        "dataDir": "",
        "resources": "",
        "headless": false,
        "language": "",
        "debug": false,
        "window": {"width": 450, "height": 800, "fullscreen": false, "vsync": true, "maxFps": 60},
        "font": "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "quality": -1,
        "server": {"configUrl": "https://config.scrivel.example/union/config.json", "timeoutSeconds": 10},
        "http": {"connectTimeoutSeconds": 5, "caBundle": ""},
        "render": {"msaa": -1},
        "physics": {"fixedStep": 0.02, "gravity": [0, -9.81, 0]},
        "ads": {"answerTimeoutSeconds": 90},
        "autoplay": {"enabled": false, "levels": 0, "input": "inject", "economy": true},
        "clock": {"offsetHours": 0},
        "screenshot": {"file": "", "atFrame": 60, "quit": true},
        "feedbackEmail": "feedback@scrivel.example",
        "audio": {"backend": "default", "waveFile": "", "device": ""},
        "device": {"memoryMb": 4096, "isPad": false, "isNotch": false, "version": ""},
        "sdk": {"log": "", "interstitialReady": true, "videoReady": true, "videoPolicy": "watch",
                "interstitialPolicy": "watch", "interstitialSeconds": 3.0, "videoSeconds": 5.0,
                "skipAfterSeconds": 1.0, "closeAfterSeconds": 2.0, "noFillSeconds": 10.0,
                "remoteConfig": {}, "remoteConfigDelay": 1.0, "remoteConfigSchedule": [],
                "showAtStart": ""}
    })");
}

bool Settings::LoadFile(const std::string& path) {
    std::string error;
    const auto text = SafeJson::ReadFile(path, error);
    if (!text) {
        Log::Error("settings: cannot read " + path + " (" + error + ")");
        return false;
    }
    const auto parsed = SafeJson::Parse<Json>(*text, error);
    if (!parsed) {
        Log::Error("settings: " + path + " is not a JSON object (" + error + ")");
        return false;
    }
    const Json& j = *parsed;
    // A bare number or an array is valid JSON too, but has no keys to merge.
    if (!j.is_object()) {
        Log::Error("settings: " + path + " is not a JSON object");
        return false;
    }
    Merge(j);
    return true;
}

namespace {

// The library keeps signed, unsigned and floating numbers as different types, so comparing types
// alone would refuse a plain 3 where the default is 3.0.
bool SameKind(const Settings::Json& a, const Settings::Json& b) {
    if (a.is_number() && b.is_number()) return true;
    return a.type() == b.type();
}

// Past this many, unknown keys are counted in one line instead of one line each.
constexpr int kUnknownKeysNamed = 20;

// Drops values whose type differs from the default's (with a warning naming the key) and warns about
// keys no default names. Free-form subtrees (remote-config values) are taken as they are.
void Check(Settings::Json& patch, const Settings::Json& defaults, const std::string& path, int& unknown) {
    for (auto it = patch.begin(); it != patch.end();) {
        // The full dotted path is only for the messages; the lookup below uses the bare key,
        // because defaults is already the matching subtree.
        const std::string key = path.empty() ? it.key() : path + "." + it.key();
        auto d = defaults.find(it.key());
        if (d == defaults.end()) {
            if (++unknown <= kUnknownKeysNamed)
                Log::Warning("settings: unknown key \"" + key + "\" (kept, but nothing may read it)");
            // The subtree under an unknown key is not descended into, so it counts once however
            // much it holds.
            ++it;
            continue;
        }
        if (d->is_object() && d->empty()) {
            ++it;
            continue;
        }
        // Null also passes where the default is an empty string; GetString then returns the
        // caller's fallback, as null is not a string.
        if (!SameKind(*d, it.value()) &&
            !(d->is_string() && d->get<std::string>().empty() && it.value().is_null())) {
            Log::Warning("settings: \"" + key + "\" should be " + d->type_name() + ", not " +
                         it.value().type_name() + "; using the default");
            // erase returns the iterator to the next element, so this branch must not advance it
            // again.
            it = patch.erase(it);
            continue;
        }
        if (d->is_object()) Check(it.value(), *d, key, unknown);
        ++it;
    }
}

void Check(Settings::Json& patch, const Settings::Json& defaults) {
    int unknown = 0;
    // One counter is shared by all levels of the recursion. With 25 unknown keys, 20 get a line of
    // their own and the last line reports 5 more.
    Check(patch, defaults, "", unknown);
    if (unknown > kUnknownKeysNamed)
        Log::Warning("settings: " + std::to_string(unknown - kUnknownKeysNamed) +
                     " more unknown keys (kept)");
}

int KeyParts(const std::string& key) {
    // Parts are separated by dots, so "a.b.c" has two dots and three parts.
    return 1 + static_cast<int>(std::count(key.begin(), key.end(), '.'));
}

}  // namespace

void Settings::Merge(const Json& patch) {
    if (!patch.is_object()) return;
    // Check erases entries from what it is given, so it works on a copy and the caller's patch
    // stays whole.
    Json checked = patch;
    Check(checked, Defaults());
    MergeInto(root_, checked);
}

namespace {

// The value at a dotted key, made (with objects on the way) when missing.
Settings::Json& At(Settings::Json& root, const std::string& key) {
    Settings::Json* cur = &root;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        const std::string part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) return (*cur)[part];
        // A value in the way that is not an object is overwritten by an empty one: setting "a.b"
        // while "a" is 5 loses the 5.
        if (!(*cur)[part].is_object()) (*cur)[part] = Settings::Json::object();
        cur = &(*cur)[part];
        start = dot + 1;
    }
}

}  // namespace

bool Settings::SetChecked(const std::string& key, Json value) {
    // Tested before the patch is built, since each part adds a level that Check and MergeInto
    // recurse into.
    if (KeyParts(key) > kMaxKeyParts) {
        Log::Warning("settings: key \"" + key.substr(0, 64) + "…\" has more than " +
                     std::to_string(kMaxKeyParts) + " parts; ignored");
        return false;
    }
    Json patch = Json::object();
    At(patch, key) = std::move(value);
    // Check only ever removes entries, so a shorter text afterwards shows that something was
    // refused. {"window":{"width":"wide"}} has 27 characters and shrinks to {"window":{}} with 13.
    // An unknown key is kept and therefore counts as success.
    const std::size_t before = patch.dump().size();
    Check(patch, Defaults());
    // Whatever Check left is merged even when the result is false: an object value with one bad
    // member still sets its other members.
    MergeInto(root_, patch);
    return patch.dump().size() == before;
}

// Neither the type nor the number of parts is checked here, so a wrong type replaces the default
// and makes the getters fall back to their own def.
void Settings::Set(const std::string& key, Json value) {
    At(root_, key) = std::move(value);
}

const Settings::Json* Settings::Find(const std::string& key) const {
    const Json* cur = &root_;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        const std::string part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Only objects can be walked through, so "quality.x" or an array index such as
        // "physics.gravity.0" finds nothing.
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(part);
        if (it == cur->end()) return nullptr;
        cur = &*it;
        // Points into root_, so the caller must not hold it across a later change of the settings.
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    const Json* j = Find(key);
    return j && j->is_string() ? j->get<std::string>() : def;
}

int Settings::GetInt(const std::string& key, int def) const {
    const Json* j = Find(key);
    if (!j || !j->is_number()) return def;
    // A number that no int holds (5e259, 2^40) would wrap or be undefined when converted.
    const double v = j->get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too. A
    // double holds both int limits exactly.
    if (!(v >= static_cast<double>(std::numeric_limits<int>::min()) &&
          v <= static_cast<double>(std::numeric_limits<int>::max()))) {
        Log::Warning("settings: " + key + " is out of range for a whole number, using " +
                     std::to_string(def));
        return def;
    }
    // A fraction is cut off toward zero: 59.9 gives 59 and -1.5 gives -1.
    return j->is_number_float() ? static_cast<int>(v) : static_cast<int>(j->get<std::int64_t>());
}

double Settings::GetDouble(const std::string& key, double def) const {
    const Json* j = Find(key);
    return j && j->is_number() ? j->get<double>() : def;
}

bool Settings::GetBool(const std::string& key, bool def) const {
    const Json* j = Find(key);
    if (!j) return def;
    if (j->is_boolean()) return j->get<bool>();
    // Any number but zero is true. Strings are not interpreted, so "true" in quotes gives def.
    if (j->is_number()) return j->get<double>() != 0.0;
    return def;
}

}  // namespace engine
