/*
 * Converts titles to text and back through one table indexed by the enumerator's value, so its
 * order must follow the enumeration. None is -1, outside the table, and both directions handle it
 * separately.
 */
#include "app/AppName.h"

#include <array>

namespace scrivel {
namespace {

// A name too few still compiles and leaves an empty last entry.
constexpr std::array<std::string_view, kAppCount> kNames = {
    "Inkwell",   "Brushline", "Foldwing",   "Crayonfall", "Whittle",  "Smudge",    "Quillquest",
    "Chalkdash", "Stencil",   "Rulerstack", "Compasso",   "Glowmark", "Stapleton", "Gluepop",
    "Snipsnap",  "Scrivel",   "Margins",    "Origamo",    "Pastello", "Graphito",  "Blotter",
};

}  // namespace

bool IsTitle(AppName name) {
    const auto v = static_cast<int32_t>(name);
    return v >= 0 && v < kAppCount;
}

std::string_view AppNameText(AppName name) {
    if (name == AppName::None) return "None";
    if (!IsTitle(name)) return {};
    return kNames[static_cast<std::size_t>(name)];
}

std::optional<AppName> AppNameFromText(std::string_view text) {
    if (text == "None") return AppName::None;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<AppName>(i);
    }
    return std::nullopt;
}

}  // namespace scrivel
