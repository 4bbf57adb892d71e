/*
 * Writes and reads back the container for GPU-compressed mip chains. Write checks the levels
 * against the sizes the format demands, then stores a header with two checksums, one of the source
 * PNG and one of the data. Open repeats those size rules, builds the level table and compares both
 * checksums before it hands out an image. That image keeps the file open, and Read fetches byte
 * ranges from it on demand, so the pixel data isn't held in memory here.
 */
#include "engine/render/CompressedImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr char MAGIC[4] = {'S', 'C', 'T', 'X'};
constexpr std::uint32_t VERSION = 1;
constexpr std::size_t HEADER_WORDS = 8;  // after the magic
constexpr std::size_t HEADER_BYTES = 4 + HEADER_WORDS * 4;
constexpr std::size_t CHUNK = 256 * 1024;

// Put together byte by byte, so the result doesn't depend on the host's byte order or on how p is
// aligned.
std::uint32_t ReadLe(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteLe(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// CRC-32 and length of what is left of an open file.
std::optional<std::pair<std::uint32_t, std::uint64_t>> CrcOfRest(std::FILE* f) {
    std::vector<std::uint8_t> buf(CHUNK);
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t length = 0;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) {
        crc = crc32(crc, buf.data(), static_cast<uInt>(n));
        length += n;
    }
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart, and
    // a partial CRC must not pass for a whole one.
    if (std::ferror(f)) return std::nullopt;
    return std::make_pair(static_cast<std::uint32_t>(crc), length);
}

}  // namespace

CompressedImage::~CompressedImage() = default;

std::string CompressedImage::PathFor(const std::string& pngPath, Format format) {
    std::filesystem::path p(pngPath);
    // A new Format needs its own case here, or the PNG's own path comes back unchanged.
    switch (format) {
        case Format::Bc3:
            p.replace_extension(".bc3");
            break;
    }
    return p.string();
}

std::size_t CompressedImage::LevelBytes(Format, int width, int height) {
    // Sides round up to whole blocks, so a 6 x 5 level takes 2 x 2 blocks, 64 bytes, and a 1 x 1
    // level still takes a full 16.
    const auto blocks = [](int n) { return static_cast<std::size_t>((std::max(n, 1) + 3) / 4); };
    return blocks(width) * blocks(height) * 16;
}

int CompressedImage::LevelCount(int width, int height) {
    int levels = 1;
    // The longer side decides: 8 x 2 goes through 8, 4, 2, 1 and has 4 levels.
    for (int n = std::max(width, height); n > 1; n /= 2) ++levels;
    return levels;
}

std::optional<std::pair<std::uint32_t, std::uint64_t>> CompressedImage::FileCrc(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    return CrcOfRest(f.get());
}

std::unique_ptr<CompressedImage> CompressedImage::Open(const std::string& path,
                                                       const std::string& sourcePng) {
    const auto fail = [&](const std::string& why) {
        Log::Warning("texture: " + path + " " + why + "; " + sourcePng + " is used instead");
        return nullptr;
    };
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return fail("cannot be opened");
    std::array<std::uint8_t, HEADER_BYTES> header{};
    if (std::fread(header.data(), 1, header.size(), f.get()) != header.size()) return fail("is cut short");
    if (std::memcmp(header.data(), MAGIC, 4) != 0) return fail("is not a compressed texture");
    std::array<std::uint32_t, HEADER_WORDS> w{};
    for (std::size_t i = 0; i < HEADER_WORDS; ++i) w[i] = ReadLe(header.data() + 4 + 4 * i);
    // The names follow the order of the words in Write's header array; the two must change
    // together.
    const auto [version, format, width, height, levels, sourceLength, sourceCrc, dataCrc] = w;
    if (version != VERSION) return fail("has version " + std::to_string(version));
    if (format != static_cast<std::uint32_t>(Format::Bc3)) return fail("has an unknown format");
    // Checked before the casts to int and before any level size is computed from them.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail("has a size out of range");
    const int wi = static_cast<int>(width), hi = static_cast<int>(height);
    if (levels != static_cast<std::uint32_t>(LevelCount(wi, hi))) return fail("has no full mip chain");

    auto img = std::unique_ptr<CompressedImage>(new CompressedImage());
    img->format_ = Format::Bc3;
    img->width_ = wi;
    img->height_ = hi;
    std::size_t total = 0;
    // Sides halve rounding down but stay at least 1, as in Write. An 8 x 4 image gets levels of
    // 32, 16, 16 and 16 bytes at offsets 0, 32, 48 and 64, for a total of 80.
    for (int l = 0, lw = wi, lh = hi; l < static_cast<int>(levels);
         ++l, lw = std::max(1, lw / 2), lh = std::max(1, lh / 2)) {
        const std::size_t bytes = LevelBytes(img->format_, lw, lh);
        img->levels_.push_back({lw, lh, total, bytes});
        total += bytes;
    }

    // The whole data once, for its CRC and its length: a damaged file never reaches GL.
    const auto data = CrcOfRest(f.get());
    // The length is compared before the CRC, so that the log tells a truncated file from a damaged
    // one.
    if (!data || data->second < total) return fail("is cut short");
    if (data->second > total) return fail("is longer than its levels");
    if (data->first != dataCrc) return fail("is damaged");

    const auto source = FileCrc(sourcePng);
    if (!source || source->first != sourceCrc || source->second != sourceLength)
        return fail("was not made from the present " + sourcePng);
    // Handed over only once every check has passed; on the earlier returns f closes the file
    // itself.
    img->file_ = std::move(f);
    img->dataStart_ = static_cast<long>(HEADER_BYTES);
    return img;
}

bool CompressedImage::Read(std::size_t offset, std::size_t n, std::uint8_t* out) {
    // Seeks on each call, so ranges can be read in any order, and the CRC pass in Open, which left
    // the file at its end, does no harm.
    if (!file_ || std::fseek(file_.get(), dataStart_ + static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, n, file_.get()) == n;
}

bool CompressedImage::Write(const std::string& path, Format format, int width, int height,
                            const std::vector<std::vector<std::uint8_t>>& levels,
                            const std::string& sourcePng) {
    if (width <= 0 || height <= 0 || static_cast<int>(levels.size()) != LevelCount(width, height))
        return false;
    for (int l = 0, lw = width, lh = height; l < static_cast<int>(levels.size());
         ++l, lw = std::max(1, lw / 2), lh = std::max(1, lh / 2))
        if (levels[static_cast<std::size_t>(l)].size() != LevelBytes(format, lw, lh)) return false;
    const auto source = FileCrc(sourcePng);
    if (!source) return false;
    uLong crc = crc32(0L, Z_NULL, 0);
    // One running CRC over the levels in the order they are written, which equals the CRC Open
    // takes over the data as a single stretch.
    for (const auto& level : levels) crc = crc32(crc, level.data(), static_cast<uInt>(level.size()));

    std::array<std::uint8_t, HEADER_BYTES> header{};
    std::memcpy(header.data(), MAGIC, 4);
    const std::array<std::uint32_t, HEADER_WORDS> w = {VERSION,
                                                       static_cast<std::uint32_t>(format),
                                                       static_cast<std::uint32_t>(width),
                                                       static_cast<std::uint32_t>(height),
                                                       static_cast<std::uint32_t>(levels.size()),
                                                       static_cast<std::uint32_t>(source->second),
                                                       source->first,
                                                       static_cast<std::uint32_t>(crc)};
    for (std::size_t i = 0; i < HEADER_WORDS; ++i) WriteLe(header.data() + 4 + 4 * i, w[i]);
    File f(std::fopen(path.c_str(), "wb"));
    if (!f || std::fwrite(header.data(), 1, header.size(), f.get()) != header.size()) return false;
    for (const auto& level : levels)
        if (std::fwrite(level.data(), 1, level.size(), f.get()) != level.size()) return false;
    // Pushes out what stdio still buffers, so that a full disk shows up here as false; the result
    // of the later fclose is dropped.
    return std::fflush(f.get()) == 0;
}

}  // namespace engine
