#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A picture stored in a format the GPU samples as it is, with its whole mip chain, made at asset
// time from a PNG (tools/texc). It goes to GL with no decode and takes a quarter of the memory
// of RGBA8. The file names the PNG it was made from by length and CRC-32, so an atlas drawn again
// without encoding it again is noticed and the PNG is used instead.
//
// Layout, little-endian: "SCTX", u32 version, u32 format, u32 width, u32 height, u32 levels,
// u32 source length, u32 source CRC-32, u32 CRC-32 of the data, then the levels from the largest,
// each ceil(w / 4) * ceil(h / 4) blocks, rows of blocks from the top.
class CompressedImage {
public:
    // Bc3: 16 bytes per 4 x 4 block, RGBA (S3TC DXT5). ETC2 would come next for GLES phones.
    enum class Format : std::uint32_t { Bc3 = 1 };

    struct Level {
        int width = 0, height = 0;
        std::size_t offset = 0;  // from the start of the data
        std::size_t bytes = 0;
    };

    CompressedImage(const CompressedImage&) = delete;
    CompressedImage& operator=(const CompressedImage&) = delete;
    CompressedImage(CompressedImage&&) = default;
    CompressedImage& operator=(CompressedImage&&) = default;
    ~CompressedImage();

    // "dir/UI.png" -> "dir/UI.bc3".
    static std::string PathFor(const std::string& pngPath, Format format);
    // The file at path, checked whole: its header, its length, its data against the CRC in it and
    // that it was made from sourcePng as that file is now. Null with one log line otherwise.
    static std::unique_ptr<CompressedImage> Open(const std::string& path, const std::string& sourcePng);
    // Writes levels (each of LevelBytes for its size, halving down to 1 x 1) made from sourcePng.
    static bool Write(const std::string& path, Format format, int width, int height,
                      const std::vector<std::vector<std::uint8_t>>& levels, const std::string& sourcePng);
    static std::size_t LevelBytes(Format format, int width, int height);
    // Levels of a full chain down to 1 x 1.
    static int LevelCount(int width, int height);
    // CRC-32 and length of a whole file; nullopt when it cannot be read.
    static std::optional<std::pair<std::uint32_t, std::uint64_t>> FileCrc(const std::string& path);

    Format format() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Level>& levels() const { return levels_; }
    // Reads bytes [offset, offset + n) of the data; false when the file cannot give them.
    bool Read(std::size_t offset, std::size_t n, std::uint8_t* out);

private:
    CompressedImage() = default;
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;
    File file_;
    Format format_ = Format::Bc3;
    int width_ = 0, height_ = 0;
    std::vector<Level> levels_;
    long dataStart_ = 0;
};

}  // namespace engine
