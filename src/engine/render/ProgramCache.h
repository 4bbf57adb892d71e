#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Linked GL programs kept on disk between runs (glGetProgramBinary). A program loaded from its
// binary never wakes the GLSL compiler, whose built-in function tables a driver may otherwise
// hold for as long as the context lives (about 8 MB on Mesa's software renderer). A binary is
// tied to the driver and to the program's sources through the key; a file that does not match
// or that GL refuses is compiled again from source and replaced.
class ProgramCache {
public:
    // dir "" keeps nothing. The folder is made at the first store.
    explicit ProgramCache(std::string dir) : dir_(std::move(dir)) {}

    bool enabled() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }
    // A key for these sources on the current context's driver (its vendor, renderer and version).
    static std::uint64_t Key(std::string_view vertex, std::string_view fragment);
    // A program linked from the binary stored for name with this key, or 0 (one warning line when
    // a stored binary for this key is damaged or refused).
    unsigned Load(std::string_view name, std::uint64_t key) const;
    // A binary is stored for name with this key (its header says so; the rest is checked by Load).
    bool Has(std::string_view name, std::uint64_t key) const;
    // Stores the linked program's binary for name. False when nothing was written (quietly when
    // the driver offers no binaries, with a warning when the file cannot be written).
    bool Store(std::string_view name, std::uint64_t key, unsigned program) const;
    std::string PathOf(std::string_view name) const;

private:
    std::string dir_;
};

}  // namespace engine
