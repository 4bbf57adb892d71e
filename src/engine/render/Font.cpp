/*
 * Rasterises glyphs with stb_truetype into one shared alpha atlas, the first time a code point is
 * asked for at a pixel size. GetGlyph checks the cache, picks a face, measures, packs, draws and
 * marks the touched rows dirty; texture() later hands those rows to GL, so it has to be called
 * after the glyphs to be drawn were fetched. When packing fails the atlas doubles in height, and
 * once at full height it is wiped. Both make UVs copied earlier wrong, which atlasGeneration_
 * signals.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// A read-only mapping of a whole file.
class MappedFile {
public:
    // Any failure, an empty file included, leaves data_ null, which is what AddFace tests. The
    // descriptor can be closed at once because a mapping outlives it.
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(p);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// One parsed font file. info points into the mapping, so file has to live as long as info is used.
// The metrics are in font units until multiplied by Scale(px), which makes ascent minus descent
// span px: with ascent 1900, descent -500 and px 24 the scale is 0.01 and the ascent 19 pixels.
struct Font::Face {
    std::string path;
    std::unique_ptr<MappedFile> file;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float Scale(int px) const { return stbtt_ScaleForPixelHeight(&info, static_cast<float>(px)); }
};

namespace {
// Address space for the full 1024 x 1024 is reserved at once, so growing changes height_ alone and
// the pixels never move.
constexpr std::size_t ATLAS_BYTES = static_cast<std::size_t>(Font::kAtlasSize) * Font::kAtlasSize;
}  // namespace

// Mapped, not allocated: the system hands zeroed pages that take memory only once a glyph is
// written to them, so a screen with little text keeps most of the atlas out of memory. (calloc
// does the same only while the block is fresh from the system, not when it reuses freed heap.)
Font::Font() {
    void* p = ::mmap(nullptr, ATLAS_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    atlas_.reset(static_cast<std::uint8_t*>(p));
    texture_ = Texture::FromAlpha(kAtlasSize, height_, AtlasCopy(), "glyphs", Texture::Filter::Linear);
    // The atlas here is the master copy; the texture's own goes once GL has it.
    texture_->ReleasePixelsAfterUpload();
}

// Unmaps the full reservation, whatever height_ is.
void Font::Unmap::operator()(std::uint8_t* p) const {
    ::munmap(p, ATLAS_BYTES);
}

// Defined here because destroying faces_ needs the complete Face type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    auto f = std::make_shared<Font>();
    const bool primary = f->AddFace(path);
    if (!primary)
        Log::Error("font: " + path +
                   " is missing; install fonts-droid-fallback for Chinese text. Using the Latin font");
    // Faces are searched in the order added, so the requested one wins. The test keeps the Latin
    // font from being added twice.
    if (path != kLatinFallbackPath) f->AddFace(kLatinFallbackPath);
    if (f->faces_.empty()) {
        Log::Error("font: no usable font; text will not be drawn");
        return nullptr;
    }
    return f;
}

// On failure faces_ is unchanged. From a font collection the first font is taken.
bool Font::AddFace(const std::string& path) {
    auto face = std::make_unique<Face>();
    face->path = path;
    face->file = std::make_unique<MappedFile>(path);
    if (!face->file->data()) return false;
    // The parser trusts the tables' offsets; a file too short for its own header is refused here.
    const int offset = face->file->size() >= 12 ? stbtt_GetFontOffsetForIndex(face->file->data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info, face->file->data(), offset)) {
        Log::Error("font: " + path + " is not a TrueType font");
        return false;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    faces_.push_back(std::move(face));
    return true;
}

// Glyph index 0 is the font's missing-glyph shape, so it counts as not having the code point.
// Returns the first face that has it, or -1.
int Font::FaceFor(std::uint32_t cp) const {
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
    return -1;
}

bool Font::HasGlyph(std::uint32_t cp) const {
    return FaceFor(cp) >= 0;
}

// Line metrics come from the first face even when a glyph is drawn from a later one, so mixed text
// keeps one line height. With no face, 0.8 and -0.2 still span px: 16 and -4 at 20.
float Font::Ascent(int px) const {
    if (faces_.empty()) return static_cast<float>(px) * 0.8f;
    return static_cast<float>(faces_[0]->ascent) * faces_[0]->Scale(px);
}
float Font::Descent(int px) const {
    if (faces_.empty()) return static_cast<float>(px) * -0.2f;
    return static_cast<float>(faces_[0]->descent) * faces_[0]->Scale(px);
}
float Font::LineGap(int px) const {
    if (faces_.empty()) return 0.0f;
    return static_cast<float>(faces_[0]->lineGap) * faces_[0]->Scale(px);
}

float Font::Kerning(std::uint32_t a, std::uint32_t b, int px) const {
    const int fa = FaceFor(a);
    // Kerning tables relate glyphs of one font only, so a pair split across faces gets none.
    if (fa < 0 || fa != FaceFor(b)) return 0.0f;
    const Face& f = *faces_[static_cast<std::size_t>(fa)];
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(a), static_cast<int>(b))) *
           f.Scale(px);
}

bool Font::GrowAtlas() {
    if (height_ >= kAtlasSize) return false;
    const float shrink = static_cast<float>(height_) / static_cast<float>(height_ * 2);
    height_ *= 2;
    // Rows are added below the old ones, so pixels and shelves stay put and only v needs
    // rescaling. From 256 to 512 rows, v 0.75 becomes 0.375, which is still row 192.
    for (auto& [key, g] : glyphs_) {
        g.uvTopLeft.y *= shrink;
        g.uvBottomRight.y *= shrink;
    }
    ++atlasGeneration_;
    MarkDirty(0, height_);
    Log::Info("font: glyph texture grows to " + std::to_string(kAtlasSize) + "x" + std::to_string(height_));
    return true;
}

// Clearing the cache also ends the life of every Glyph reference GetGlyph has returned. The pixels
// are zeroed so that old coverage does not show in the gaps between new glyphs. The height stays
// as it is.
void Font::ResetAtlas() {
    glyphs_.clear();
    std::memset(atlas_.get(), 0, static_cast<std::size_t>(height_) * kAtlasSize);
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++atlasGeneration_;
    MarkDirty(0, height_);
    Log::Info("font: glyph texture full; starting it afresh");
}

// Places glyphs left to right on shelves as tall as their tallest glyph. A first 10 x 12 glyph
// lands at (1, 1), moves shelfX_ to 12, and the next shelf starts at row 14. The one-pixel gap
// keeps linear filtering from picking up a neighbour. x and y are set only on success.
bool Font::Pack(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    // A shelf opened just above is kept on failure, so a retry after growth carries on from it.
    if (shelfY_ + h + 1 > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The reference points into a std::map, so later insertions and growth leave it valid; ResetAtlas
// does not.
const Font::Glyph& Font::GetGlyph(std::uint32_t cp, int px) {
    px = std::clamp(px, 4, 200);
    // The size fills the upper 32 bits and the code point the lower: 65 at 16 pixels gives
    // 0x1000000041.
    const std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const int fi = FaceFor(cp);
    if (fi < 0) {
        // The miss is cached too, so the faces are not searched again.
        g.advance = static_cast<float>(px) * 0.3f;
        return glyphs_[key] = g;
    }
    const Face& f = *faces_[static_cast<std::size_t>(fi)];
    const float scale = f.Scale(px);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    g.found = true;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A glyph with an empty box, such as a space, keeps its advance and takes no atlas room.
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        bool packed = Pack(w, h, ax, ay);
        while (!packed && GrowAtlas()) packed = Pack(w, h, ax, ay);
        if (!packed) {
            ResetAtlas();
            // A glyph that does not fit even an empty atlas is cached with its advance and zero
            // size.
            if (!Pack(w, h, ax, ay)) return glyphs_[key] = g;
        }
        std::vector<unsigned char> bmp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        stbtt_MakeCodepointBitmap(&f.info, bmp.data(), w, h, w, scale, scale, static_cast<int>(cp));
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                atlas_[static_cast<std::size_t>(ay + yy) * kAtlasSize + static_cast<std::size_t>(ax + xx)] =
                    bmp[static_cast<std::size_t>(yy * w + xx)];
        MarkDirty(ay, ay + h);
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        // stb_truetype measures y downwards from the baseline, so a top at y0 = -14 becomes an
        // offset of 14 upwards.
        g.offset = {static_cast<float>(x0), static_cast<float>(-y0)};
        // Read height_ only after packing, since GrowAtlas may have doubled it.
        const float u = 1.0f / static_cast<float>(kAtlasSize), v = 1.0f / static_cast<float>(height_);
        g.uvTopLeft = {static_cast<float>(ax) * u, static_cast<float>(ay) * v};
        g.uvBottomRight = {static_cast<float>(ax + w) * u, static_cast<float>(ay + h) * v};
    }
    return glyphs_[key] = g;
}

const std::shared_ptr<Texture>& Font::texture() {
    // New glyphs go to GL as the rows they changed, straight from the atlas; the whole of it is
    // handed over (and copied) only for the first upload or a new context.
    const std::size_t row = kAtlasSize;
    const bool rowsSent = atlasDirty_ && !texture_->needsPixels() &&
                          texture_->UploadRows(dirtyTop_, dirtyBottom_ - dirtyTop_,
                                               atlas_.get() + static_cast<std::size_t>(dirtyTop_) * row);
    if (!rowsSent && (atlasDirty_ || texture_->needsPixels()))
        texture_->SetPixels(AtlasCopy(), kAtlasSize, height_);
    atlasDirty_ = false;
    // An inverted range means empty: the next MarkDirty takes its own rows unchanged through min
    // and max.
    dirtyTop_ = kAtlasSize;
    dirtyBottom_ = 0;
    return texture_;
}

std::vector<std::uint8_t> Font::AtlasCopy() const {
    return std::vector<std::uint8_t>(atlas_.get(),
                                     atlas_.get() + static_cast<std::size_t>(height_) * kAtlasSize);
}

// Keeps one range covering all changes: rows 10 to 20 and then 40 to 50 give 10 to 50, the
// untouched rows between included.
void Font::MarkDirty(int top, int bottom) {
    atlasDirty_ = true;
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
}

}  // namespace engine
