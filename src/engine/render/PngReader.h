#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Reads a PNG file a few rows at a time as RGBA8 (rows from the top), so a large image can go to
// GL in strips without a decoded copy of the whole of it in memory. Every PNG colour type and bit
// depth comes out as four bytes a pixel. Interlaced files cannot be read row by row:
// streamable() is false for them and the caller decodes the file whole.
class PngReader {
public:
    explicit PngReader(const std::string& path);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // The header was read and rows can be read. False, with one log line, for a missing or
    // damaged file; false without a line for an interlaced one.
    bool streamable() const { return streamable_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int rowsRead() const { return rowsRead_; }

    // Reads the next `rows` rows into out (width() * 4 bytes each). False, with one log line, when
    // the file is damaged or fewer rows are left; the rows already read stay valid.
    bool ReadRows(std::uint8_t* out, int rows);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string path_;
    int width_ = 0, height_ = 0;
    int rowsRead_ = 0;
    bool streamable_ = false;
};

}  // namespace engine
