#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

// An image on the GPU. The pixels stay in memory until the first upload so a texture can be
// made before the window (or without one, headless, where only its size matters). A texture read
// from a file lets its memory copy go once GL holds the pixels, and reads the file again should a
// new GL context need them; one made from pixels keeps them, unless its owner keeps its own copy
// and says so (ReleasePixelsAfterUpload), then hands them again when needsPixels() asks. A texture
// read from a file reads only its size at first: the pixels are decoded at the first upload, so a
// headless run never decodes an image. A PNG file goes to GL a strip of rows at a time, so even a
// large atlas never exists decoded in memory.
class Texture {
public:
    enum class Filter { Nearest, Linear, Mipmapped };
    // Rgba8: four bytes a pixel. Alpha8: one byte of coverage a pixel, drawn as white with that
    // alpha (the glyph cache), a quarter of the memory.
    enum class Format { Rgba8, Alpha8 };

    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromBitmap(Bitmap image, std::string name,
                                               Filter filter = Filter::Mipmapped);
    // One byte of alpha per pixel, rows from the top.
    static std::shared_ptr<Texture> FromAlpha(int width, int height, std::vector<std::uint8_t> alpha,
                                              std::string name, Filter filter = Filter::Linear);
    // compressedCopy: the PNG has a copy the GPU samples as it is beside it (CompressedImage),
    // used when the driver has the format; a missing, damaged or outdated copy is logged and the
    // PNG is read.
    static std::shared_ptr<Texture> Load(const std::string& path, bool compressedCopy = false);
    // A 1 x 1 white texture for untextured draws.
    static std::shared_ptr<Texture> White();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    Format format() const { return format_; }
    Filter filter() const { return filter_; }
    // The file the pixels come from ("" for a texture made from pixels), and whether it asked for
    // the compressed copy beside it.
    const std::string& sourceFile() const { return sourceFile_; }
    bool wantsCompressedCopy() const { return compressedCopy_; }
    // Every texture alive, in the order made.
    static const std::vector<Texture*>& All();

    // Binds to a texture unit, uploading first when needed. No-op without GL.
    void Bind(int unit);
    unsigned glName();
    // Replaces the whole image (same format); uploaded on the next bind.
    void Update(const Bitmap& image);
    void SetPixels(std::vector<std::uint8_t> pixels, int width, int height);
    // Sends rows [y, y + rows) of the image to GL at once from pixels laid out as those rows of
    // the whole image, without a copy. False (nothing done) when GL does not hold the image yet or
    // its context is gone: the owner hands the whole image with SetPixels then.
    bool UploadRows(int y, int rows, const std::uint8_t* pixels);
    void ReleasePixelsAfterUpload() { releaseAfterUpload_ = true; }
    // True when the next bind has nothing to upload from: the pixels were let go after an upload
    // to a context that is gone and no file can give them back. The owner calls SetPixels.
    bool needsPixels() const;
    // Bytes held in memory for the next upload (0 once GL has them).
    std::size_t memoryBytes() const { return pixels_.capacity(); }

private:
    bool Stale() const;
    // Fills level 0 of the bound texture from the PNG file a strip at a time; false when the file
    // cannot be read row by row (nothing uploaded then).
    bool StreamFile();
    // Levels 1 and below of the bound texture, made from the pixels in memory.
    void UploadMipmaps();
    // Fills every level of the bound texture from the compressed copy; false (one log line, nothing
    // usable uploaded) when the copy cannot be used.
    bool UploadCompressed();

    std::string name_;
    std::string sourceFile_;  // set when read from a file: the pixels can be read again
    bool compressedCopy_ = false;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    Format format_ = Format::Rgba8;
    Filter filter_ = Filter::Mipmapped;
    bool releaseAfterUpload_ = false;
    bool dirty_ = true;
    unsigned id_ = 0;
    unsigned generation_ = 0;
};

}  // namespace engine
