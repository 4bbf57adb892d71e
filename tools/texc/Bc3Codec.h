#pragma once
#include <cstdint>
#include <vector>

namespace texc {

// BC3 (S3TC DXT5) blocks: 4 x 4 RGBA pixels in 16 bytes, an alpha block of two 8-bit ends and
// 3-bit indices, then a colour block of two RGB565 ends and 2-bit indices into four colours.
class Bc3Codec {
public:
    // rgba: 16 pixels, four bytes each, rows from the top.
    static void EncodeBlock(const std::uint8_t rgba[64], std::uint8_t out[16]);
    static void DecodeBlock(const std::uint8_t block[16], std::uint8_t rgba[64]);
    // A whole image (rows from the top, width * 4 bytes each) as rows of blocks; the blocks past
    // the right and bottom edges repeat the last column and row.
    static std::vector<std::uint8_t> Encode(const std::uint8_t* rgba, int width, int height);
    // Every mip level from the image down to 1 x 1, each made from the one before as a linear blit
    // would (GL's own mipmaps), then encoded.
    static std::vector<std::vector<std::uint8_t>> EncodeChain(const std::uint8_t* rgba, int width,
                                                              int height);
    static std::vector<std::uint8_t> Decode(const std::uint8_t* blocks, int width, int height);
};

}  // namespace texc
