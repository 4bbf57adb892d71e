#pragma once
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// An image on the GPU. The pixels stay in memory until the first upload so a texture can be
// made before the window (or without one, headless, where only its size matters).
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
    const Bitmap& image() const { return image_; }

private:
    std::string name_;
    Bitmap image_;
    int width_ = 0, height_ = 0;
    Filter filter_ = Filter::Mipmapped;
    bool dirty_ = true;
    unsigned id_ = 0;
    unsigned generation_ = 0;
};

}  // namespace engine
