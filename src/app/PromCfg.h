#pragma once
#include <string>
#include <utility>

#include "app/AppName.h"

namespace scrivel {

// One cross-promotion row: a title, its sprites, its name term and how much it is pushed.
struct PromCfg {
    AppName name = AppName::None;
    std::string image;
    std::string icon;  // sprite in the "UI" atlas
    std::string key;   // localization term of the title's name
    int priority = 0;

    PromCfg() = default;
    PromCfg(AppName name, std::string image = "", std::string icon = "", std::string key = "",
            int priority = 0)
        : name(name),
          image(std::move(image)),
          icon(std::move(icon)),
          key(std::move(key)),
          priority(priority) {}

    bool operator==(const PromCfg&) const = default;
};

}  // namespace scrivel
