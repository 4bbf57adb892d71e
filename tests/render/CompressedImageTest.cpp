#include "engine/render/CompressedImage.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "../support/TestSupport.h"
#include "Bc3Codec.h"
#include "PngFiles.h"
#include "engine/core/Log.h"

namespace {

using engine::CompressedImage;
using texc::Bc3Codec;
namespace fs = std::filesystem;

using Block = std::array<std::uint8_t, 64>;

// Blocks the encoder must get exactly or nearly right: what a UI atlas is mostly made of.
TEST(Bc3Codec, FlatTwoToneAndCoverageBlocksComeBackNearlyExact) {
    const auto fill = [](auto&& pixel) {
        Block b{};
        for (int i = 0; i < 16; ++i) {
            const auto p = pixel(i % 4, i / 4);
            for (int k = 0; k < 4; ++k)
                b[static_cast<std::size_t>(4 * i + k)] = p[static_cast<std::size_t>(k)];
        }
        return b;
    };
    using Px = std::array<std::uint8_t, 4>;
    struct Case {
        const char* name;
        Block in;
        int colourError;  // largest per channel on pixels that show
        int alphaError;
    };
    const Case cases[] = {
        // One colour between two 5:6:5 steps: interpolation gets it within a step's third.
        {"flat", fill([](int, int) {
             return Px{100, 150, 200, 255};
         }),
         3, 0},
        // Two colours on a hard edge (text, outlines): both are ends of the line.
        {"two tone", fill([](int x, int) {
             return x < 2 ? Px{255, 255, 255, 255} : Px{156, 158, 171, 255};
         }),
         3, 0},
        // A sprite's edge over the transparent gap: coverage 0/255 exact, the colour kept.
        {"edge", fill([](int x, int y) {
             return x + y < 4 ? Px{250, 190, 40, 255} : Px{0, 0, 0, 0};
         }),
         4, 0},
        // Antialiased coverage: a few values in one block.
        {"soft edge", fill([](int x, int) {
             return Px{255, 255, 255, static_cast<std::uint8_t>(x * 85)};
         }),
         3, 0},
        // A gentle gradient, as on buttons and panels.
        {"gradient", fill([](int, int y) {
             return Px{static_cast<std::uint8_t>(60 + 8 * y), 120, 220, 255};
         }),
         6, 0},
        // Coverage ramp of 16 values: eight levels, each pixel within a level's half step.
        {"alpha ramp", fill([](int x, int y) {
             return Px{40, 40, 40, static_cast<std::uint8_t>(17 * (4 * y + x))};
         }),
         3, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, 16> packed{};
        Block out{};
        Bc3Codec::EncodeBlock(c.in.data(), packed.data());
        Bc3Codec::DecodeBlock(packed.data(), out.data());
        int colour = 0, alpha = 0;
        for (std::size_t i = 0; i < 16; ++i) {
            alpha = std::max(alpha, std::abs(out[4 * i + 3] - c.in[4 * i + 3]));
            if (c.in[4 * i + 3] == 0) continue;
            for (std::size_t k = 0; k < 3; ++k)
                colour = std::max(colour, std::abs(out[4 * i + k] - c.in[4 * i + k]));
        }
        EXPECT_LE(colour, c.colourError);
        EXPECT_LE(alpha, c.alphaError);
    }
}

// An image whose size is no multiple of four: the blocks past its edges take its last row and
// column, so the pixels inside decode the same wherever they sit.
TEST(Bc3Codec, ImagesOfAnySizeKeepTheirPixelsInPlace) {
    const int w = 10, h = 7;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>(4 * (y * w + x))];
            const bool dark = (x / 2 + y / 2) % 2 == 0;  // 2 x 2 checks: two tones a block
            p[0] = p[1] = p[2] = dark ? 30 : 230;
            p[3] = 255;
        }
    const auto blocks = Bc3Codec::Encode(rgba.data(), w, h);
    EXPECT_EQ(blocks.size(), CompressedImage::LevelBytes(CompressedImage::Format::Bc3, w, h));
    const auto back = Bc3Codec::Decode(blocks.data(), w, h);
    ASSERT_EQ(back.size(), rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) ASSERT_NEAR(back[i], rgba[i], 3) << "byte " << i;
    const auto chain = Bc3Codec::EncodeChain(rgba.data(), w, h);
    ASSERT_EQ(static_cast<int>(chain.size()), CompressedImage::LevelCount(w, h));
    EXPECT_EQ(chain.back().size(), 16u);  // 1 x 1
}

// A copy that cannot be trusted is refused with one warning naming it, so the PNG is read: missing,
// cut short, a changed byte, a foreign file, and a copy of an older drawing of the PNG.
TEST(CompressedImage, BadOrOutdatedCopiesAreRefusedWithOneLine) {
    testing_support::TempDir dir;
    const std::string png = (dir.path() / "A.png").string();
    ASSERT_TRUE(png_files::Write(png, 20, 12, {}));
    std::vector<std::uint8_t> rgba(20 * 12 * 4, 128);
    const auto levels = Bc3Codec::EncodeChain(rgba.data(), 20, 12);
    const std::string good = CompressedImage::PathFor(png, CompressedImage::Format::Bc3);
    EXPECT_EQ(fs::path(good).filename(), "A.bc3");
    ASSERT_TRUE(CompressedImage::Write(good, CompressedImage::Format::Bc3, 20, 12, levels, png));
    {
        engine::LogCapture log;
        auto img = CompressedImage::Open(good, png);
        ASSERT_TRUE(img);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        ASSERT_EQ(img->levels().size(), 5u);  // 20, 10, 5, 2, 1 wide
        std::vector<std::uint8_t> last(16);
        EXPECT_TRUE(img->Read(img->levels().back().offset, 16, last.data()));
        EXPECT_TRUE(std::equal(last.begin(), last.end(), levels.back().begin()));
    }
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        const char* name;
        std::string content;  // empty: no file
        const char* says;
    };
    std::string flipped = bytes;
    flipped[bytes.size() - 5] ^= 0x10;
    std::string foreign = bytes;
    foreign[0] = 'P';
    const Case cases[] = {{"missing", "", "cannot be opened"},
                          {"cut", bytes.substr(0, bytes.size() - 7), "is cut short"},
                          {"header cut", bytes.substr(0, 10), "is cut short"},
                          {"changed byte", flipped, "is damaged"},
                          {"longer", bytes + "xx", "is longer"},
                          {"foreign", foreign, "is not a compressed texture"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path() / (std::string(c.name) + ".bc3")).string();
        if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
        engine::LogCapture log;
        EXPECT_FALSE(CompressedImage::Open(path, png));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(c.says), 1);
    }
    // The PNG drawn again: the copy describes the old picture.
    ASSERT_TRUE(png_files::Write(png, 20, 12, {PNG_COLOR_TYPE_RGB, 8}));
    engine::LogCapture log;
    EXPECT_FALSE(CompressedImage::Open(good, png));
    EXPECT_EQ(log.Count("was not made from the present"), 1);
}

}  // namespace
