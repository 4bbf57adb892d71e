/*
 * Checks row-by-row PNG reading against whole-file decoding, on files written into a temporary
 * folder. A helper drains a reader strip by strip into one buffer, which can then be compared
 * directly with the decoded bitmap's pixels. The failure test counts log lines across several
 * readers in turn, so the order of its steps matters to the totals it expects.
 */
#include "engine/render/PngReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/TestSupport.h"
#include "PngFiles.h"
#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"

namespace {

using engine::Bitmap;
using engine::PngReader;

// Reads the whole file in strips of `strip` rows (the last one shorter).
std::vector<std::uint8_t> ReadInStrips(PngReader& png, int strip) {
    // Four bytes per pixel whatever the file holds, since the reader gives RGBA8. An empty result
    // means that a strip failed.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(png.width()) * png.height() * 4);
    for (int y = 0; y < png.height(); y += strip) {
        // Ten rows in strips of 3 are read as 3, 3, 3 and 1; asking for a full last strip would go
        // past the end and be refused.
        const int rows = std::min(strip, png.height() - y);
        if (!png.ReadRows(&out[static_cast<std::size_t>(y) * png.width() * 4], rows)) return {};
    }
    return out;
}

// Row by row, every colour type and depth gives the same RGBA8 pixels as decoding the file whole.
TEST(PngReader, EveryColourTypeReadsInStripsAsTheWholeDecodeDoes) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        png_files::PixelFormat format;
    };
    const Case cases[] = {
        {"rgba8", {PNG_COLOR_TYPE_RGBA, 8}},   {"rgb8", {PNG_COLOR_TYPE_RGB, 8}},
        {"gray8", {PNG_COLOR_TYPE_GRAY, 8}},   {"gray-alpha8", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}},
        {"gray2", {PNG_COLOR_TYPE_GRAY, 2}},   {"palette4-with-alpha", {PNG_COLOR_TYPE_PALETTE, 4}},
        {"rgba16", {PNG_COLOR_TYPE_RGBA, 16}}, {"rgb16", {PNG_COLOR_TYPE_RGB, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path() / (std::string(c.name) + ".png")).string();
        // 23 pixels at 2 or 4 bits do not fill whole bytes in every case, 46 bits for gray2, so
        // the end of a packed row is covered too.
        ASSERT_TRUE(png_files::Write(path, 23, 10, c.format));
        const auto whole = Bitmap::Load(path);
        ASSERT_TRUE(whole);
        PngReader png(path);
        ASSERT_TRUE(png.streamable());
        EXPECT_EQ(png.width(), 23);
        EXPECT_EQ(png.height(), 10);
        EXPECT_EQ(ReadInStrips(png, 3), whole->pixels);
        // Shows that the strips used up the file exactly.
        EXPECT_EQ(png.rowsRead(), 10);
    }
}

TEST(PngReader, BadFilesAndReadsPastTheEndFailWithALine) {
    testing_support::TempDir dir;
    // Stays alive for the whole test, so the count of four further down adds up errors from all
    // the readers before it.
    engine::LogCapture log;
    const std::string good = (dir.path() / "good.png").string();
    ASSERT_TRUE(png_files::Write(good, 64, 64, {}));

    // Cut short in the pixel data: the header reads, the rows past the cut do not.
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = (dir.path() / "cut.png").string();
    // The unnamed stream closes at the end of the statement, so the shortened file is complete
    // before it is opened for reading.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    {
        PngReader png(cut);
        ASSERT_TRUE(png.streamable());
        EXPECT_TRUE(ReadInStrips(png, 8).empty());
        EXPECT_FALSE(png.streamable()) << "no reading on after an error";
        // The null buffer is never written to: a reader that has failed refuses before touching
        // it.
        EXPECT_FALSE(png.ReadRows(nullptr, 1));
        // The refused call after the failure adds no second line about the damage.
        EXPECT_EQ(log.Count("is damaged"), 1);
    }
    {
        PngReader png(good);
        std::vector<std::uint8_t> rows(64 * 4 * 64);
        EXPECT_TRUE(png.ReadRows(rows.data(), 60));
        // A request for too many rows is refused whole and uses none up, which is why the four
        // that remain can still be read next.
        EXPECT_FALSE(png.ReadRows(rows.data(), 5)) << "only four rows are left";
        EXPECT_TRUE(png.ReadRows(rows.data(), 4));
    }
    const std::string text = (dir.path() / "text.png").string();
    std::ofstream(text) << "not an image at all";
    EXPECT_FALSE(PngReader(text).streamable());
    EXPECT_FALSE(PngReader((dir.path() / "missing.png").string()).streamable());
    // One each for the cut file, the read past the end, the text file and the missing file.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);

    // An interlaced file is fine, only not row by row: no error, the caller decodes it whole.
    log.Clear();
    const std::string interlaced = (dir.path() / "adam7.png").string();
    ASSERT_TRUE(png_files::Write(interlaced, 20, 20, {PNG_COLOR_TYPE_RGB, 8, true}));
    PngReader png(interlaced);
    EXPECT_FALSE(png.streamable());
    // The size comes from the header, so it is known even though the rows cannot be streamed.
    EXPECT_EQ(png.width(), 20);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(Bitmap::Load(interlaced));
}

}  // namespace
