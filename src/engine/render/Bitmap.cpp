/*
 * Turns image files or encoded bytes into 8-bit pixels with four channels through stb, writes them
 * out as PNG, and flips or halves them. Failed reads and writes log an error and return an empty
 * optional or false. The stb implementations are compiled here, so no other source linked with
 * this one may define those macros too.
 */
#include "engine/render/Bitmap.h"

#include <algorithm>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::optional<Bitmap> Bitmap::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("image: cannot read " + path + " (" +
                   (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
        return std::nullopt;
    }
    // The copy length comes from img.pixels, so the constructor must size it to w * h * 4, which
    // is what stb returns when asked for four channels.
    Bitmap img(w, h);
    std::copy(data, data + img.pixels.size(), img.pixels.begin());
    stbi_image_free(data);
    return img;
}

// Parses only the image header, so it costs far less than Load when the pixels aren't needed.
std::optional<std::pair<int, int>> Bitmap::ReadSize(const std::string& path) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
        Log::Error("image: cannot read " + path + " (" +
                   (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
        return std::nullopt;
    }
    return std::pair<int, int>(w, h);
}

std::optional<Bitmap> Bitmap::Decode(const std::uint8_t* bytes, std::size_t size, const std::string& what) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!data) {
        Log::Error("image: cannot decode " + what);
        return std::nullopt;
    }
    Bitmap img(w, h);
    std::copy(data, data + img.pixels.size(), img.pixels.begin());
    stbi_image_free(data);
    return img;
}

bool Bitmap::WritePng(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        Log::Error("image: nothing to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::Error("image: cannot write " + path);
        return false;
    }
    return true;
}

void Bitmap::FlipVertically() {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Stops at half the height, or each pair would be swapped back; with 5 rows, 0 and 4 then 1
    // and 3 trade places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(at(0, y), at(0, y) + row, at(0, height - 1 - y));
    }
}

Bitmap Bitmap::Halved() const {
    Bitmap out(std::max(1, width / 2), std::max(1, height / 2));
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height * 4) return out;
    for (int y = 0; y < out.height; ++y) {
        // The clamp matters only for a side of 1, whose single row or column is sampled twice.
        // Longer odd sides lose their last one: width 5 gives 2 columns, from 0-1 and 2-3.
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
            std::uint8_t* o = out.at(x, y);
            // Adding 2 rounds to nearest: a sum of 10 gives 3, not 2.
            for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}

}  // namespace engine
