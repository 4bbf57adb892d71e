#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scrivel {

// The titles of the framework. This game's code refers to the others only by number.
enum class AppName : int32_t {
    None = -1,
    Inkwell = 0,
    Brushline = 1,
    Foldwing = 2,
    Crayonfall = 3,
    Whittle = 4,
    Smudge = 5,
    Quillquest = 6,
    Chalkdash = 7,
    Stencil = 8,
    Rulerstack = 9,
    Compasso = 10,
    Glowmark = 11,
    Stapleton = 12,
    Gluepop = 13,
    Snipsnap = 14,
    Scrivel = 15,
    Margins = 16,
    Origamo = 17,
    Pastello = 18,
    Graphito = 19,
    Blotter = 20,
};

inline constexpr int kAppCount = 21;

// The enumerator's name ("Scrivel"; "None" for None); empty for a value outside the enumeration.
std::string_view AppNameText(AppName name);
// Inverse of AppNameText; nothing for an unknown name.
std::optional<AppName> AppNameFromText(std::string_view text);
// True for 0 … 20.
bool IsTitle(AppName name);

}  // namespace scrivel
