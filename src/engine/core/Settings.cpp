#include "engine/core/Settings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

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

Settings::Json Settings::Defaults() {
    return Json::parse(R"({
        "dataDir": "",
        "resources": "",
        "headless": false,
        "seed": 1,
        "fixedDt": 0.0,
        "language": "Chinese",
        "debug": false,
        "window": {"width": 450, "height": 800, "fullscreen": false, "vsync": true},
        "font": "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "quality": -1,
        "server": {"configUrl": "https://config.scrivel.example/union/config.json", "timeoutSeconds": 10},
        "feedbackEmail": "feedback@scrivel.example",
        "audio": {"backend": "default", "waveFile": ""},
        "device": {"memoryMb": 4096, "isPad": false, "isNotch": false},
        "sdk": {"log": "", "interstitialReady": true, "videoReady": true, "videoPolicy": "watch",
                "interstitialSeconds": 3.0, "videoSeconds": 5.0,
                "remoteConfig": {}, "remoteConfigDelay": 1.0}
    })");
}

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("settings: cannot read " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings: " + path + " is not a JSON object");
        return false;
    }
    Merge(j);
    return true;
}

void Settings::Merge(const Json& patch) {
    if (patch.is_object()) MergeInto(root_, patch);
}

void Settings::Set(const std::string& key, Json value) {
    Json* cur = &root_;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        const std::string part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) {
            (*cur)[part] = std::move(value);
            return;
        }
        if (!(*cur)[part].is_object()) (*cur)[part] = Json::object();
        cur = &(*cur)[part];
        start = dot + 1;
    }
}

const Settings::Json* Settings::Find(const std::string& key) const {
    const Json* cur = &root_;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        const std::string part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(part);
        if (it == cur->end()) return nullptr;
        cur = &*it;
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
    return j && j->is_number() ? j->get<int>() : def;
}

double Settings::GetDouble(const std::string& key, double def) const {
    const Json* j = Find(key);
    return j && j->is_number() ? j->get<double>() : def;
}

bool Settings::GetBool(const std::string& key, bool def) const {
    const Json* j = Find(key);
    if (!j) return def;
    if (j->is_boolean()) return j->get<bool>();
    if (j->is_number()) return j->get<double>() != 0.0;
    return def;
}

}  // namespace engine
