#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine {

// A TrueType font rasterised on demand into one glyph texture (white, coverage in alpha; one
// byte a pixel). The font files are mapped, not read: only the pages of the glyphs in use are
// loaded, which matters for a CJK face of several megabytes.
// A font may hold several faces: a code point missing from the first is taken from the next,
// so a Latin face can stand in when the CJK face is missing and the other way round.
class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    static constexpr const char* kLatinFallbackPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The glyph texture is kAtlasSize wide and starts kAtlasStartHeight tall; it doubles in height
    // up to kAtlasSize as glyphs fill it.
    static constexpr int kAtlasSize = 1024;
    static constexpr int kAtlasStartHeight = 256;

    struct Glyph {
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
        glm::vec2 offset{0.0f};  // from the pen on the baseline to the bitmap's top-left, y up
        glm::vec2 size{0.0f};    // bitmap size in pixels
        float advance = 0.0f;
        bool found = false;  // false: no face has it (drawn as nothing, advances like a space)
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face at path, then the Latin fallback behind it. Logs a clear error for each face
    // that is missing; null only when no face at all could be read.
    static std::shared_ptr<Font> Load(const std::string& path);
    bool AddFace(const std::string& path);
    std::size_t faceCount() const { return faces_.size(); }

    bool HasGlyph(std::uint32_t codepoint) const;
    const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;  // negative
    float LineGap(int pixelSize) const;
    float Kerning(std::uint32_t a, std::uint32_t b, int pixelSize) const;

    const std::shared_ptr<Texture>& texture();
    // Bumped when the glyph texture grew or was full and was cleared; cached layouts must be
    // rebuilt.
    int atlasGeneration() const { return atlasGeneration_; }
    int atlasHeight() const { return height_; }

private:
    struct Face;
    int FaceFor(std::uint32_t codepoint) const;
    bool Pack(int w, int h, int& x, int& y);
    // Doubles the texture's height; false when it is as tall as it gets.
    bool GrowAtlas();
    void ResetAtlas();
    void MarkDirty(int top, int bottom);
    std::vector<std::uint8_t> AtlasCopy() const;  // the rows in use

    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::uint64_t, Glyph> glyphs_;
    struct Unmap {
        void operator()(std::uint8_t* p) const;
    };
    // Coverage, one byte a pixel, kAtlasSize square, of which the first height_ rows are in use.
    std::unique_ptr<std::uint8_t[], Unmap> atlas_;
    int height_ = kAtlasStartHeight;
    std::shared_ptr<Texture> texture_;
    bool atlasDirty_ = false;
    int dirtyTop_ = kAtlasSize, dirtyBottom_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    int atlasGeneration_ = 0;
};

}  // namespace engine
