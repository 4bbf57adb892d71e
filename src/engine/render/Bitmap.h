#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// RGBA8 pixels, rows from the top.
class Bitmap {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    // Logs and returns nothing when the file is missing or not an image.
    static std::optional<Bitmap> Load(const std::string& path);
    // Width and height from the file's header, without decoding it; one error line when unreadable.
    static std::optional<std::pair<int, int>> ReadSize(const std::string& path);
    static std::optional<Bitmap> Decode(const std::uint8_t* data, std::size_t size, const std::string& what);
    bool WritePng(const std::string& path) const;

    std::uint8_t* at(int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
    void FlipVertically();
    // The next smaller mipmap level (half the size, rounded down, at least 1): each pixel the
    // rounded mean of the 2 x 2 block it covers, or of the 2 pixels along a side that is 1 long.
    Bitmap Halved() const;
};

}  // namespace engine
