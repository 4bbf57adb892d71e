/*
 * Produces a PNG whose samples follow from a fixed formula, so the same size and format give the
 * same picture each time and no image files need to be stored with the tests. The caller describes
 * the format, the channel count for it decides how many samples a pixel takes, and the samples are
 * packed into rows and handed to libpng in one go. Any failure, from opening the file to closing
 * it, comes back as false.
 */
#pragma once
// Writes small PNG files of any colour type with libpng, for the readers' tests.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace png_files {

// Left at its defaults this is a plain 8-bit RGBA file. The depth is in bits per sample; for
// palette images it must be at most 4, so that the indices stay within the 16 colours.
struct PixelFormat {
    int colourType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    bool interlaced = false;
};

inline int Channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        // A palette pixel stores one index, whatever the colour behind it holds.
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        default:
            return 4;
    }
}

// A w x h picture whose samples vary with x, y and the channel; palette images index a 16-colour
// palette whose odd entries are half transparent.
inline bool Write(const std::string& path, int w, int h, const PixelFormat& format) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so a failure in the png calls below
    // ends up here, where the structures and the file are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), format.depth,
                 format.colourType, format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (format.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9),
                          static_cast<png_byte>(i * 5)};
            alpha[i] = static_cast<png_byte>(i % 2 ? 128 : 255);
        }
        // Palette and transparency belong before the pixel data in a PNG, so they are set before
        // the header is written.
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alpha, 16, nullptr);
    }
    png_write_info(png, info);
    const int channels = Channels(format.colourType);
    const int maxValue = (1 << format.depth) - 1;
    const int sampleBits = format.depth;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(h));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
        // Rows are rounded up to whole bytes: 23 grey pixels of 2 bits are 46 bits, so 6 bytes.
        // They start at zero because small samples are merged in with OR.
        row.assign((static_cast<std::size_t>(w) * channels * sampleBits + 7) / 8, 0);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const int v = (x * 37 + y * 11 + c * 71 + x * y) % (maxValue + 1);
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * sampleBits;
                if (sampleBits == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = static_cast<png_byte>(v >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(v & 0xff);
                } else {
                    // The leftmost pixel takes the highest bits. At depth 2 the second pixel
                    // starts at bit 2 and is shifted by 8 - 2 - 2 = 4. At depth 8 the shift is 0.
                    row[bit / 8] |= static_cast<png_byte>(v << (8 - sampleBits - bit % 8));
                }
            }
        pointers.push_back(row.data());
    }
    // Takes all rows at once, since an interlaced file goes over them in several passes.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may only reach the disk here, so a failed close counts as a failed write.
    return std::fclose(f) == 0;
}

}  // namespace png_files
