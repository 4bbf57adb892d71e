/*
 * Translates between enumeration values and text through a table of pairs that the caller
 * supplies, searched from the front.
 */
#pragma once
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace scrivel::enum_text {

// Enumerations are stored by member name; a listed value may also be given as its decimal number.
template <class E, std::size_t N>
std::string NameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [v, n] : names)
        if (v == value) return std::string(n);
    // An unlisted value still gets a text, but Parse gives none for that number.
    return std::to_string(static_cast<int>(value));
}

template <class E, std::size_t N>
std::optional<E> Parse(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view text) {
    for (const auto& [v, n] : names)
        if (n == text) return v;
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "5" passes, while "5x", " 5" and "+5" are refused.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    for (const auto& [v, n] : names)
        if (static_cast<int>(v) == number) return v;
    return std::nullopt;
}

}  // namespace scrivel::enum_text
