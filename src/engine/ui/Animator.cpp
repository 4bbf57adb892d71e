/*
 * Parses a JSON template into keyframe tracks and poses a transform tree from them. HasClip, Play,
 * SetTrigger and Sample all go through Load, which returns at once while the template path is
 * unchanged. Play names the current clip and rewinds the clock, Update advances the clock, and
 * both pass the time to Sample, which writes to the target transforms and graphics. An empty
 * current clip name means nothing is playing.
 */
#include "engine/ui/Animator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Animator::BindFields(FieldBinder& b) {
    b.Field("template", templatePath);
    b.Field("defaultClip", defaultClip);
    b.Field("speed", speed);
}

void Animator::Load() {
    // The path is remembered before anything can fail, so a bad template is reported once and not
    // on each call; a new path brings a new load.
    if (loaded_ && loadedPath_ == templatePath) return;
    loaded_ = true;
    loadedPath_ = templatePath;
    clips_.clear();
    triggers_.clear();
    if (templatePath.empty() || !Engine::Exists()) return;
    auto doc = Engine::Get().resources().LoadJson(templatePath);
    if (!doc) return;  // the loader logged it
    const std::string where = "animator template " + templatePath;
    const auto& j = *doc;
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object()) {
        Log::Error(where + ": no \"clips\" object");
        return;
    }
    for (const auto& [name, cj] : j["clips"].items()) {
        if (!cj.is_object()) {
            Log::Error(where + ": clip " + name + " is not an object; skipped");
            continue;
        }
        Clip clip;
        clip.loop = cj.value("loop", false);
        // Latest key time over the tracks kept, used as the length when the clip gives none:
        // tracks ending at 0.3 and 0.5 make a clip of 0.5.
        float end = 0.0f;
        if (cj.contains("tracks") && cj["tracks"].is_array()) {
            for (const auto& tj : cj["tracks"]) {
                Track tr;
                tr.path = tj.value("path", "");
                tr.property = tj.value("property", "");
                if (tr.property != "position" && tr.property != "scale" && tr.property != "rotation" &&
                    tr.property != "alpha") {
                    Log::Error(where + ": clip " + name + " has a track of unknown property \"" +
                               tr.property + "\"");
                    continue;
                }
                tr.size = tr.property == "alpha" ? 1 : 3;
                if (tj.contains("keys") && tj["keys"].is_array()) {
                    for (const auto& kj : tj["keys"]) {
                        // A key is either [time, value] or {"time": ..., "value": ...}. Both
                        // pointers are set together, so testing tv below also covers vv.
                        const nlohmann::ordered_json* tv = nullptr;
                        const nlohmann::ordered_json* vv = nullptr;
                        if (kj.is_array() && kj.size() == 2) {
                            tv = &kj[0];
                            vv = &kj[1];
                        } else if (kj.is_object() && kj.contains("time") && kj.contains("value")) {
                            tv = &kj["time"];
                            vv = &kj["value"];
                        }
                        Key k{0, glm::vec4(0)};
                        bool ok = tv && tv->is_number();
                        if (ok) k.t = tv->get<float>();
                        if (ok && vv->is_number()) {
                            // A single number fills all four components: a scale key of 2 scales
                            // evenly on each axis, and alpha is read back from x.
                            k.v = glm::vec4(vv->get<float>());
                        } else if (ok && vv->is_array() && !vv->empty() && vv->size() <= 4) {
                            for (std::size_t i = 0; i < vv->size(); ++i) {
                                if (!(*vv)[i].is_number())
                                    ok = false;
                                else
                                    k.v[static_cast<int>(i)] = (*vv)[i].get<float>();
                            }
                            // A two-number scale such as [2, 3] becomes (2, 3, 1), so depth is not
                            // flattened to 0.
                            if (tr.property == "scale" && vv->size() == 2) k.v.z = 1.0f;
                        } else {
                            ok = false;
                        }
                        if (!ok) {
                            Log::Error(where + ": clip " + name + " has a bad key " + kj.dump() +
                                       "; skipped");
                            continue;
                        }
                        tr.keys.push_back(k);
                    }
                }
                // Sample walks neighbouring keys and takes the last as the end, so they must be in
                // time order whatever the order in the template.
                std::sort(tr.keys.begin(), tr.keys.end(),
                          [](const Key& a, const Key& b) { return a.t < b.t; });
                // Tracks with no usable key are dropped, which lets Sample call front() and back()
                // unchecked.
                if (!tr.keys.empty()) {
                    end = std::max(end, tr.keys.back().t);
                    clip.tracks.push_back(std::move(tr));
                }
            }
        }
        // A given length wins over the keys: a longer one holds the last pose until the clip ends.
        clip.length = cj.contains("length") && cj["length"].is_number() ? cj["length"].get<float>() : end;
        clips_[name] = std::move(clip);
    }
    if (j.contains("triggers") && j["triggers"].is_object())
        for (const auto& [t, c] : j["triggers"].items())
            if (c.is_string()) triggers_[t] = c.get<std::string>();
}

bool Animator::HasClip(const std::string& clip) {
    Load();
    return clips_.count(clip) != 0;
}

void Animator::OnEnable() {
    if (!defaultClip.empty()) Play(defaultClip);
}

bool Animator::Play(const std::string& clip) {
    Load();
    // An unknown name leaves the clip now playing, and its time, untouched.
    if (!clips_.count(clip)) {
        Log::Error("animator on " + gameObject().name() + ": no clip \"" + clip + "\" in " + templatePath);
        return false;
    }
    playing_ = clip;
    time_ = 0.0f;
    // Poses at once, so the first pose does not wait for the next Update.
    Sample(clip, 0.0f);
    return true;
}

void Animator::SetTrigger(const std::string& trigger) {
    Load();
    auto it = triggers_.find(trigger);
    Play(it != triggers_.end() ? it->second : trigger);
}

void Animator::Update() {
    if (playing_.empty()) return;
    auto it = clips_.find(playing_);
    // The playing clip can be gone after a changed template path reloaded the table.
    if (it == clips_.end()) {
        playing_.clear();
        return;
    }
    const Clip& c = it->second;
    time_ += Time::deltaTime() * speed;
    // Subtracting the length keeps the overshoot: 0.65 in a 0.6 loop goes on at 0.05. A loop of
    // zero length could never wrap, so it ends below like a one-shot clip.
    if (c.loop && c.length > 0.0f) {
        while (time_ > c.length) time_ -= c.length;
        Sample(playing_, time_);
        return;
    }
    if (time_ >= c.length) {
        const std::string done = playing_;
        // Poses at the exact end, however far the frame overshot it.
        Sample(done, c.length);
        // Cleared before the callbacks, so a clip that one of them starts with Play is not wiped.
        // The callbacks run from a copy because they may change onFinished.
        playing_.clear();
        const auto fns = onFinished;
        for (const auto& f : fns) f(done);
        return;
    }
    Sample(playing_, time_);
}

void Animator::Sample(const std::string& name, float t) {
    Load();
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    for (const Track& tr : it->second.tracks) {
        Transform* target = tr.path.empty() ? &transform() : transform().Find(tr.path);
        if (!target) continue;
        // Before the first key its value holds, and from the last key on the last value holds.
        glm::vec4 v = tr.keys.front().v;
        if (t >= tr.keys.back().t) {
            v = tr.keys.back().v;
        } else {
            for (std::size_t i = 0; i + 1 < tr.keys.size(); ++i) {
                const Key& a = tr.keys[i];
                const Key& b = tr.keys[i + 1];
                if (t >= a.t && t <= b.t) {
                    // With keys 0 at time 0 and -35 at 0.3, time 0.15 gives f = 0.5 and -17.5. Two
                    // keys at the same time give 1, which avoids dividing by zero.
                    const float f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
                    v = a.v + (b.v - a.v) * f;
                    break;
                }
            }
        }
        if (tr.property == "position") {
            if (auto* rt = dynamic_cast<RectTransform*>(target))
                rt->SetAnchoredPosition({v.x, v.y});
            else
                target->SetLocalPosition(glm::vec3(v));
        } else if (tr.property == "scale") {
            target->SetLocalScale(glm::vec3(v));
        } else if (tr.property == "rotation") {
            target->SetLocalEulerAngles(glm::vec3(v));
        } else if (tr.property == "alpha") {
            for (Graphic* g : target->gameObject().GetComponents<Graphic>()) g->color.a = v.x;
        }
    }
}

}  // namespace engine
