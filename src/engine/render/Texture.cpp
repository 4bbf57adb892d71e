/*
 * Keeps an image's pixels or its file path on the CPU side and turns them into a GL texture the
 * first time a name or a binding is asked for. glName() does the work: it drops a name from a lost
 * context, makes a new one and, when dirty_ is set, fills it from the compressed copy, from the
 * PNG in strips, or from pixels in memory. The setters just store data and set dirty_, so they
 * need no GL context. Each object is also listed in a process-wide registry from construction to
 * destruction.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/CompressedImage.h"
#include "engine/render/Gl.h"
#include "engine/render/PngReader.h"

namespace engine {

namespace {

// Textures held by statics (fonts, the white texture) go at exit, after any list that is itself a
// static: this one is never freed, so the last of them can still take itself off it.
std::vector<Texture*>& Alive() {
    static auto* alive = new std::vector<Texture*>();
    return *alive;
}

}  // namespace

Texture::Texture() {
    Alive().push_back(this);
}

Texture::~Texture() {
    // A name is deleted only in the context generation that made it. After a context change the
    // same number could belong to another texture.
    if (id_ != 0 && Gl::Available() && generation_ == Gl::Generation()) glDeleteTextures(1, &id_);
    auto& alive = Alive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

// This is the live list itself, so making or destroying a texture while walking it invalidates the
// iterators.
const std::vector<Texture*>& Texture::All() {
    return Alive();
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap image, std::string name, Filter filter) {
    auto t = std::make_shared<Texture>();
    t->width_ = image.width;
    t->height_ = image.height;
    t->pixels_ = std::move(image.pixels);
    t->name_ = std::move(name);
    t->filter_ = filter;
    return t;
}

std::shared_ptr<Texture> Texture::FromAlpha(int width, int height, std::vector<std::uint8_t> alpha,
                                            std::string name, Filter filter) {
    auto t = std::make_shared<Texture>();
    t->format_ = Format::Alpha8;
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(alpha);
    t->name_ = std::move(name);
    t->filter_ = filter;
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, bool compressedCopy) {
    // The size is read now because layout may need it before, or without, an upload. Null means
    // that the size could not be read.
    const auto size = Bitmap::ReadSize(path);
    if (!size) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = size->first;
    t->height_ = size->second;
    t->name_ = path;
    t->sourceFile_ = path;
    t->compressedCopy_ = compressedCopy;
    t->releaseAfterUpload_ = true;
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        Bitmap img(1, 1);
        img.pixels = {255, 255, 255, 255};
        return FromBitmap(std::move(img), "white", Filter::Nearest);
    }();
    return white;
}

void Texture::Update(const Bitmap& image) {
    SetPixels(image.pixels, image.width, image.height);
}

// The buffer must hold width * height pixels in the current format. With another length, glName()
// allocates storage of the new size but uploads no data.
void Texture::SetPixels(std::vector<std::uint8_t> pixels, int width, int height) {
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    dirty_ = true;
}

bool Texture::UploadRows(int y, int rows, const std::uint8_t* pixels) {
    // With dirty_ set, the whole image is due for upload anyway and GL's storage may still have
    // the old size, so a partial write is refused.
    if (!Gl::Available() || Stale() || dirty_ || y < 0 || rows <= 0 || y + rows > height_) return false;
    glBindTexture(GL_TEXTURE_2D, id_);
    // GL assumes rows padded to 4 bytes by default. An Alpha8 row 5 pixels wide is 5 bytes here,
    // and GL would otherwise step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, rows, format_ == Format::Alpha8 ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels);
    // The lower levels were made from the old rows, so they are made again.
    if (filter_ == Filter::Mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

bool Texture::Stale() const {
    return id_ == 0 || generation_ != Gl::Generation();
}

bool Texture::needsPixels() const {
    return releaseAfterUpload_ && sourceFile_.empty() && pixels_.empty() && width_ > 0 && height_ > 0 &&
           Gl::Available() && (dirty_ || Stale());
}

unsigned Texture::glName() {
    if (!Gl::Available()) return 0;
    // The old name died with its context. It is dropped without glDeleteTextures, which would act
    // on the new context.
    if (id_ != 0 && generation_ != Gl::Generation()) {
        id_ = 0;
        dirty_ = true;
    }
    if (id_ == 0) {
        glGenTextures(1, &id_);
        generation_ = Gl::Generation();
        dirty_ = true;
    }
    if (dirty_) {
        glBindTexture(GL_TEXTURE_2D, id_);
        // The filter first: a driver that sees a mipmap filter allocates the whole chain with the
        // image, instead of reallocating (and briefly holding both) when the mipmaps are made.
        const GLint mag = filter_ == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint min = filter_ == Filter::Mipmapped ? GL_LINEAR_MIPMAP_LINEAR : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The first upload, or a new context after the pixels were let go: read the file, in
        // strips straight into GL when it can be read row by row, else whole.
        const bool fromFile = pixels_.empty() && !sourceFile_.empty();
        // The compressed copy comes first. If it fails part way, the code below still specifies
        // level 0 again from the PNG.
        const bool compressed = fromFile && compressedCopy_ && format_ == Format::Rgba8 && UploadCompressed();
        // UploadCompressed caps the mipmap level before its last GL check, so a copy refused there
        // would leave the cap on the PNG's texture.
        if (compressedCopy_ && !compressed)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);  // GL's default again
        // A small mipmapped image is read whole so that its mipmaps are made here: glGenerateMipmap
        // has llvmpipe compile shaders of its own at every start, which costs more memory than
        // the image. A large one is streamed and left to GL.
        const bool small =
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) <= 512u * 512u;
        // 512 x 512 pixels still counts as small, 1024 x 512 does not.
        const bool readWhole = filter_ == Filter::Mipmapped && small;
        const bool streamed = compressed || (fromFile && !readWhole && StreamFile());
        if (fromFile && !streamed) {
            if (auto img = Bitmap::Load(sourceFile_); img && img->width == width_ && img->height == height_)
                pixels_ = std::move(img->pixels);
            else
                Log::Error("texture: " + sourceFile_ + " cannot be read; it draws empty");
        }
        const std::size_t bytesPerPixel = format_ == Format::Alpha8 ? 1 : 4;
        // After a streamed or compressed upload pixels_ is still empty, so complete is false and
        // the steps below neither build mipmaps from memory nor release anything.
        const bool complete = pixels_.size() == static_cast<std::size_t>(width_) *
                                                    static_cast<std::size_t>(height_) * bytesPerPixel;
        const void* data = complete ? pixels_.data() : nullptr;  // nullptr: storage only
        if (format_ == Format::Alpha8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, data);
            // Sampled as white with the coverage as alpha.
            const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        } else if (!streamed) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        }
        // A compressed copy brings its own mipmaps.
        if (filter_ == Filter::Mipmapped && complete && format_ == Format::Rgba8) {
            // The pixels are all in memory here, so the levels are made on the CPU. A streamed
            // image, or an Alpha8 one, goes to glGenerateMipmap below.
            UploadMipmaps();
        } else if (filter_ == Filter::Mipmapped && !compressed) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // Cleared even when the file could not be read, so a bad file is not opened and logged
        // again on each bind.
        dirty_ = false;
        // GL holds its own copy now.
        if (complete && releaseAfterUpload_) std::vector<std::uint8_t>().swap(pixels_);
    }
    return id_;
}

void Texture::UploadMipmaps() {
    Bitmap level;
    level.width = width_;
    level.height = height_;
    level.pixels = pixels_;
    // Runs down to 1 x 1, since a mipmap filter needs the full chain up to GL's level limit: a 256
    // x 256 image gets levels 1 to 8. The work is done on a copy, so pixels_ still holds level 0
    // afterwards.
    for (int l = 1; level.width > 1 || level.height > 1; ++l) {
        level = level.Halved();
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.pixels.data());
    }
}

bool Texture::StreamFile() {
    if (format_ != Format::Rgba8) return false;
    PngReader png(sourceFile_);
    // The size is compared with the one read at load, because the storage and the strips are laid
    // out from width_ and height_. Returning before the first GL call leaves the caller free to
    // load the file whole.
    if (!png.streamable() || png.width() != width_ || png.height() != height_) return false;
    // Storage only; the strips below fill it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // About a quarter of a megabyte a strip for a 2048-pixel-wide atlas.
    const int stripRows = std::max(1, (256 * 1024) / (width_ * 4));
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(width_) * 4 *
                                    static_cast<std::size_t>(stripRows));
    // At 2048 pixels wide a row is 8192 bytes, so a strip has 32 rows, and an image 100 rows high
    // goes up as 32, 32, 32 and 4.
    for (int y = 0; y < height_; y += stripRows) {
        const int rows = std::min(stripRows, height_ - y);
        // A read error part way still ends in true: the rows already sent stay, and the caller
        // does not decode the same file again.
        if (!png.ReadRows(strip.data(), rows)) {
            Log::Error("texture: " + sourceFile_ + " is drawn as far as it could be read");
            break;
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
    }
    return true;
}

bool Texture::UploadCompressed() {
    const std::string path = CompressedImage::PathFor(sourceFile_, CompressedImage::Format::Bc3);
    if (!Gl::hasS3tc()) {
        static bool told = false;
        // Logged once per process, not once per texture.
        if (!std::exchange(told, true))
            Log::Info("texture: the GL driver samples no S3TC textures; atlases are read from their PNGs");
        return false;
    }
    auto img = CompressedImage::Open(path, sourceFile_);
    if (!img) return false;
    if (img->width() != width_ || img->height() != height_) {
        Log::Warning("texture: " + path + " is not the size of " + sourceFile_ + "; the PNG is used instead");
        return false;
    }
    const auto& levels = img->levels();
    // Without a mipmap filter the lower levels would never be sampled, so they are not read.
    const int lastLevel = filter_ == Filter::Mipmapped ? static_cast<int>(levels.size()) - 1 : 0;
    // Whole rows of blocks, about a quarter of a megabyte at a time.
    std::vector<std::uint8_t> strip(std::min<std::size_t>(levels[0].bytes, 256 * 1024));
    for (int l = 0; l <= lastLevel; ++l) {
        const auto& level = levels[static_cast<std::size_t>(l)];
        // Reserves the level without data. The byte count must still match what the format needs
        // for this size.
        glCompressedTexImage2D(GL_TEXTURE_2D, l, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, level.width, level.height,
                               0, static_cast<GLsizei>(level.bytes), nullptr);
        // A height of 4 pixels is one row of blocks. BC3 takes 16 bytes for each 4 x 4 block, so a
        // level 1024 wide has 256 blocks, or 4096 bytes, a row, and a full strip holds 64 such
        // rows.
        const std::size_t rowBytes = CompressedImage::LevelBytes(img->format(), level.width, 4);
        const int rowsPerStrip = static_cast<int>(std::max<std::size_t>(1, strip.size() / rowBytes));
        // Rounded up, as a partly filled block is stored whole: a height of 10 needs 3 rows of
        // blocks.
        const int blockRows = (level.height + 3) / 4;
        for (int r = 0; r < blockRows; r += rowsPerStrip) {
            const int n = std::min(rowsPerStrip, blockRows - r);
            const std::size_t bytes = rowBytes * static_cast<std::size_t>(n);
            if (!img->Read(level.offset + rowBytes * static_cast<std::size_t>(r), bytes, strip.data())) {
                Log::Warning("texture: " + path + " could not be read; " + sourceFile_ + " is used instead");
                return false;
            }
            // Offsets and heights are in pixels, and the last strip is cut to the level's edge: 3
            // block rows of a level 10 high give h = 10, not 12. GL accepts a height that is no
            // multiple of 4 only at that edge.
            const int y = r * 4, h = std::min(n * 4, level.height - y);
            glCompressedTexSubImage2D(GL_TEXTURE_2D, l, 0, y, level.width, h,
                                      GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, static_cast<GLsizei>(bytes),
                                      strip.data());
        }
    }
    // The copy may stop before 1 x 1. Without this cap GL would treat the missing levels as an
    // incomplete texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lastLevel);
    return Gl::Check("compressed texture " + path);
}

void Texture::Bind(int unit) {
    if (!Gl::Available()) return;
    // Must come before glActiveTexture: an upload binds this texture to whichever unit is active
    // at that moment, and the requested unit is selected and bound afterwards.
    const unsigned id = glName();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace engine
