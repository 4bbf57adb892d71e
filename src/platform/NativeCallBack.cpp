/*
 * Routes each native message by its method name to the matching handler, which passes it on to the
 * ads or remote-config manager. The ad-finished handlers forward the text unparsed; the static
 * parsers turn such text into records, falling back to defaults when it is malformed.
 */
#include "platform/NativeCallBack.h"

#include <nlohmann/json.hpp>

#include "config/RemoteConfigManager.h"
#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"
#include "platform/AdsManager.h"

namespace scrivel {
namespace {

// The JSON object of a message, or null (with one warning) when the text is not one.
nlohmann::json ParseObject(const std::string& what, const std::string& str) {
    std::string error;
    auto j = engine::SafeJson::Parse<nlohmann::json>(str, error);
    // Two failures meet here: text that does not parse, where error holds the reason, and valid
    // JSON of another type, such as [1], which is reported as "array".
    if (!j || !j->is_object()) {
        engine::Log::Warning("NativeCallBack " + what + ": message is not a JSON object (" +
                             (j ? std::string(j->type_name()) : error) +
                             "), using defaults: " + str.substr(0, 200));
        return nullptr;
    }
    return std::move(*j);
}

}  // namespace

// A missing or non-text channelName leaves the name empty, without a warning.
InterstitialReturnInfo NativeCallBack::ParseInterstitial(const std::string& str) {
    InterstitialReturnInfo info;
    const auto j = ParseObject("OnInterstitialAdFinished", str);
    if (j.is_object() && j.contains("channelName") && j["channelName"].is_string())
        info.channelName = j["channelName"].get<std::string>();
    return info;
}

VideoReturnInfo NativeCallBack::ParseVideo(const std::string& str) {
    VideoReturnInfo info;
    const auto j = ParseObject("OnVideoAdFinished", str);
    // ParseObject has already warned, so returning here keeps it to one warning.
    if (!j.is_object()) return info;
    // Only a real boolean counts: {"isSkipped":"false"} holds text, so valid stays false and
    // earned() is false.
    if (j.contains("isSkipped") && j["isSkipped"].is_boolean()) {
        info.isSkipped = j["isSkipped"].get<bool>();
        info.valid = true;
    } else {
        engine::Log::Warning(
            "NativeCallBack OnVideoAdFinished: no boolean \"isSkipped\", the video counts as not earned: " +
            str.substr(0, 200));
    }
    return info;
}

// Names must match exactly, including the small "on"; an unknown message is logged and dropped.
void NativeCallBack::HandleMessage(const std::string& method, const std::string& arg) {
    if (method == "onInterstitialAdFinished")
        OnInterstitialAdFinished(arg);
    else if (method == "onVideoAdFinished")
        OnVideoAdFinished(arg);
    else if (method == "onShowVideoAdBegin")
        OnShowVideoAdBegin(arg);
    else if (method == "onShowVideoAdEnd")
        OnShowVideoAdEnd(arg);
    else if (method == "onShowInterstitialAdStart")
        OnShowInterstitialAdStart(arg);
    else if (method == "onRemoteConfigReceived")
        OnRemoteConfigReceived(arg);
    else
        engine::Log::Warning("NativeCallBack: unknown message " + method);
}

void NativeCallBack::OnInterstitialAdFinished(const std::string& str) {
    AdsManager::Instance()->OnAdFinished(str);
}

void NativeCallBack::OnVideoAdFinished(const std::string& str) {
    engine::Log::Info("NativeCallBack OnVideoAdFinished");
    AdsManager::Instance()->OnVideoAdFinished(str);
}

void NativeCallBack::OnShowVideoAdBegin(const std::string&) {
    engine::Log::Info("NativeCallBack OnShowVideoAdBegin");
    AdsManager::Instance()->OnShowVideoAdBegin();
}

void NativeCallBack::OnShowVideoAdEnd(const std::string&) {
    AdsManager::Instance()->OnShowVideoAdEnd();
}

void NativeCallBack::OnShowInterstitialAdStart(const std::string&) {
    AdsManager::Instance()->OnAdStart();
}

void NativeCallBack::OnRemoteConfigReceived(const std::string&) {
    // A message that comes before the manager exists is not kept for later.
    if (RemoteConfigManager::Exists())
        RemoteConfigManager::Instance()->OnRemoteConfigReceived();
    else
        engine::Log::Info("NativeCallBack onRemoteConfigReceived (nobody listens yet)");
}

}  // namespace scrivel
