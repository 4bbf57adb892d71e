#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include "engine/render/Gl.h"

namespace engine {

Texture::~Texture() {
    if (id_ != 0 && Gl::Available() && generation_ == Gl::Generation()) glDeleteTextures(1, &id_);
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap image, std::string name, Filter filter) {
    auto t = std::make_shared<Texture>();
    t->width_ = image.width;
    t->height_ = image.height;
    t->image_ = std::move(image);
    t->name_ = std::move(name);
    t->filter_ = filter;
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    const auto size = Bitmap::ReadSize(path);
    if (!size) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = size->first;
    t->height_ = size->second;
    t->name_ = path;
    t->pending_ = true;
    return t;
}

void Texture::DecodeIfPending() const {
    if (!pending_) return;
    pending_ = false;
    auto img = Bitmap::Load(name_);  // logs what went wrong
    if (img && img->width == width_ && img->height == height_)
        image_ = std::move(*img);
    else
        image_ = Bitmap(width_, height_);  // a file that breaks after its header draws clear
}

const Bitmap& Texture::image() const {
    DecodeIfPending();
    return image_;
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
    pending_ = false;
    image_ = image;
    width_ = image.width;
    height_ = image.height;
    dirty_ = true;
}

unsigned Texture::glName() {
    if (!Gl::Available()) return 0;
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
        DecodeIfPending();
        glBindTexture(GL_TEXTURE_2D, id_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image_.pixels.data());
        const GLint mag = filter_ == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint min = filter_ == Filter::Mipmapped ? GL_LINEAR_MIPMAP_LINEAR : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (filter_ == Filter::Mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
        dirty_ = false;
    }
    return id_;
}

void Texture::Bind(int unit) {
    if (!Gl::Available()) return;
    const unsigned id = glName();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace engine
