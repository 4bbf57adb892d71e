#pragma once
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// An image on the GPU. The pixels stay in memory until the first upload so a texture can be
// made before the window (or without one, headless, where only its size matters). A texture loaded
// from a file reads only its size at first and decodes the pixels when they are first needed (an
// upload or image()), so headless runs never decode an image.
class Texture {
public:
    enum class Filter { Nearest, Linear, Mipmapped };

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromBitmap(Bitmap image, std::string name,
                                               Filter filter = Filter::Mipmapped);
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A 1 x 1 white texture for untextured draws.
    static std::shared_ptr<Texture> White();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }

    // Binds to a texture unit, uploading first when needed. No-op without GL.
    void Bind(int unit);
    unsigned glName();
    // Replaces a region (used by the glyph cache). Keeps the CPU copy in step.
    void Update(const Bitmap& image);
    const Bitmap& image() const;

private:
    void DecodeIfPending() const;

    std::string name_;
    mutable Bitmap image_;
    mutable bool pending_ = false;  // loaded from the file `name_`, pixels not decoded yet
    int width_ = 0, height_ = 0;
    Filter filter_ = Filter::Mipmapped;
    bool dirty_ = true;
    unsigned id_ = 0;
    unsigned generation_ = 0;
};

}  // namespace engine
