#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"

namespace scrivel {

// Opens any view by name with sample contents, so it can be looked at and screenshot:
// `scrivel --debug --dialog NAME`. Each module registers its own views.
class DebugDialogs : public SceneSingleton<DebugDialogs> {
public:
    using Opener = std::function<void()>;
    static void Register(const std::string& name, Opener open);
    static std::vector<std::string> Names();
    // False (with a log line naming the known views) for an unknown name.
    static bool Open(const std::string& name);
    // With the settings "debug" and "debugDialog": opens that view on the first start screen.
    static void StartIfAsked();
    void Update() override;

private:
    std::string pending_;
    int waited_ = 0;
};

// The play loop's views.
void RegisterPlayLoopDebugViews();

}  // namespace scrivel
