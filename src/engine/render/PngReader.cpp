/*
 * Opens a PNG, checks its signature and header, and sets libpng up to turn pixels into four bytes
 * each, then hands out rows on request. The constructor does all the work before the first row and
 * leaves streamable_ false on failure, so ReadRows refuses at once. Header and row reading each
 * sit in a small function with its own setjmp, because the error handler jumps and does not
 * return. Rows come in file order, counted by rowsRead_.
 */
#include "engine/render/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

struct PngReader::State {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[256] = {};

    // libpng is torn down before the file it reads from is closed. info is still null when only
    // the first of the two structs could be made.
    ~State() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

namespace {

void OnError(png_structp png, png_const_charp message) {
    // The error pointer is State::error, passed in when the read struct is made; 256 below must
    // match that array's size.
    auto* state = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(state, 256, "%s", message ? message : "?");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here: these two hold no object with a destructor,
// and nothing they change before the jump is read after it.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, int* width, int* height, bool* interlaced) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    // png_error jumps to the setjmp above, so this also ends as a plain false with its text in
    // State::error.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "image size out of range");
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    *interlaced = interlace != PNG_INTERLACE_NONE;
    // A good header without any conversions set: the constructor then leaves streamable_ false
    // without logging.
    if (*interlaced) return true;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where the image has no alpha
    png_read_update_info(png, info);
    // ReadSomeRows steps through the output by width * 4, so a 100 pixel row must be exactly 400
    // bytes.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "unexpected row size");
    return true;
}

bool ReadSomeRows(png_structp png, std::uint8_t* out, int rows, int width) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int i = 0; i < rows; ++i)
        png_read_row(png, out + static_cast<std::size_t>(i) * static_cast<std::size_t>(width) * 4, nullptr);
    return true;
}

}  // namespace

PngReader::PngReader(const std::string& path) : state_(std::make_unique<State>()), path_(path) {
    State& s = *state_;
    s.file = std::fopen(path.c_str(), "rb");
    if (!s.file) {
        Log::Error("image: cannot open " + path);
        return;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, s.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        Log::Error("image: " + path + " is not a PNG file");
        return;
    }
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s.error, OnError, OnWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
        Log::Error("image: no memory to read " + path);
        return;
    }
    // The signature bytes are already consumed from the file; without this libpng would look for
    // them again.
    png_set_sig_bytes(s.png, sizeof signature);
    bool interlaced = false;
    if (!ReadHeader(s.png, s.info, s.file, &width_, &height_, &interlaced)) {
        Log::Error("image: cannot read " + path + " (" + s.error + ")");
        // ReadHeader may have stored the size before it failed.
        width_ = height_ = 0;
        return;
    }
    streamable_ = !interlaced;
}

PngReader::~PngReader() = default;

bool PngReader::ReadRows(std::uint8_t* out, int rows) {
    if (!streamable_ || rows < 0) return false;
    // With 96 of 100 rows read, asking for 8 fails (8 > 4) but leaves streamable_ set, so asking
    // for 4 still works.
    if (rows > height_ - rowsRead_) {
        Log::Error("image: " + path_ + " has no " + std::to_string(rows) + " more rows");
        return false;
    }
    if (!ReadSomeRows(state_->png, out, rows, width_)) {
        Log::Error("image: " + path_ + " is damaged (" + state_->error + ")");
        streamable_ = false;  // libpng cannot go on after an error
        return false;
    }
    rowsRead_ += rows;
    return true;
}

}  // namespace engine
