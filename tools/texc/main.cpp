// scrivel-texc IN.png [OUT] [--decoded LOOK.png]: writes the BC3 copy of a PNG with its whole mip
// chain (default OUT: IN with .bc3) and prints how far each level lands from the pixels it was
// made from; --decoded also writes level 0 as the GPU will show it, to look at beside the PNG.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Bc3Codec.h"
#include "engine/render/Bitmap.h"
#include "engine/render/CompressedImage.h"
#include "engine/render/PngReader.h"

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string decoded;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--decoded" && i + 1 < argc)
            decoded = argv[++i];
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty() || files.size() > 2) {
        std::fprintf(stderr, "usage: scrivel-texc IN.png [OUT.bc3] [--decoded LOOK.png]\n");
        return 2;
    }
    const std::string in = files[0];
    const std::string out = files.size() == 2
                                ? files[1]
                                : engine::CompressedImage::PathFor(in, engine::CompressedImage::Format::Bc3);
    engine::PngReader png(in);
    if (!png.streamable()) {
        std::fprintf(stderr, "%s: cannot be read row by row\n", in.c_str());
        return 1;
    }
    const int width = png.width(), height = png.height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (!png.ReadRows(rgba.data(), height)) return 1;
    const auto levels = texc::Bc3Codec::EncodeChain(rgba.data(), width, height);
    const auto back = texc::Bc3Codec::Decode(levels[0].data(), width, height);
    if (!decoded.empty()) {
        engine::Bitmap look(width, height);
        look.pixels = back;
        if (!look.WritePng(decoded)) std::fprintf(stderr, "%s: cannot be written\n", decoded.c_str());
    }
    // Colour counts where it shows: on pixels at least half opaque.
    int worstAlpha = 0, worstColour = 0;
    double sqAlpha = 0, sqColour = 0;
    std::size_t shown = 0;
    for (std::size_t p = 0; p < back.size(); p += 4) {
        const int da = std::abs(back[p + 3] - rgba[p + 3]);
        worstAlpha = std::max(worstAlpha, da);
        sqAlpha += static_cast<double>(da) * da;
        if (rgba[p + 3] < 128) continue;
        ++shown;
        for (std::size_t k = 0; k < 3; ++k) {
            const int d = std::abs(back[p + k] - rgba[p + k]);
            worstColour = std::max(worstColour, d);
            sqColour += static_cast<double>(d) * d;
        }
    }
    const auto psnr = [](double sq, double n) {
        return 10 * std::log10(255.0 * 255.0 / std::max(1e-9, sq / n));
    };
    std::printf(
        "%s: %zu levels; level 0: alpha PSNR %.1f dB (largest error %d), colour PSNR %.1f dB (largest %d)\n",
        out.c_str(), levels.size(), psnr(sqAlpha, static_cast<double>(back.size() / 4)), worstAlpha,
        psnr(sqColour, 3.0 * static_cast<double>(std::max<std::size_t>(shown, 1))), worstColour);
    if (!engine::CompressedImage::Write(out, engine::CompressedImage::Format::Bc3, width, height, levels,
                                        in)) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return 1;
    }
    return 0;
}
