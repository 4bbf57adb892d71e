// Checks the generated art and sound files that the game loads by name: atlases, skin and step
// materials, and sound clips. The files come from tools/ and are committed; these tests catch a
// generator change that drops or breaks something a view, a level or the audio player asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../support/GameSounds.h"
#include "Bc3Codec.h"
#include "engine/render/CompressedImage.h"
#include "engine/render/PngReader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A variable that is set but empty counts as unset and falls back to the folder fixed at build
// time.
fs::path SourceRoot() {
    if (const char* env = std::getenv("SCRIVEL_SOURCE"); env != nullptr && *env != '\0') return env;
    return SCRIVEL_SOURCE_DIR;
}

fs::path Resources() {
    return SourceRoot() / "resources";
}

// Binary mode keeps each byte as stored, which the PNG and WAV readers need for their fixed
// offsets. An empty file gives an empty string, while one that cannot be opened gives no value.
std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reports a missing or malformed file as a test failure but still returns, with a value that is no
// object. Callers go on to check is_object before they use the fields.
json ReadJson(const fs::path& p) {
    auto text = ReadFile(p);
    if (!text) {
        ADD_FAILURE() << "missing file " << p;
        return json();
    }
    // The false turns exceptions off, so bad text comes back as a discarded value instead of
    // ending the test by a throw.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) ADD_FAILURE() << "not valid JSON: " << p;
    return j;
}

// PNG stores numbers with the high byte first: 00 00 08 00 is 2048. Each byte passes through
// uint8_t because a signed char of 0x80 or more would otherwise spread its sign over the upper
// bits. The caller must make sure that four bytes are there.
uint32_t Be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
// RIFF stores the low byte first: 44 AC 00 00 is 0xAC44, or 44100.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
           (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24);
}
uint16_t Le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

struct PngSize {
    uint32_t w = 0, h = 0;
};

// Looks at the header alone: 8 signature bytes, a 4-byte length, "IHDR" at 12, then the width at
// 16 and the height at 20. That is why 24 bytes are enough, and why a result says nothing about
// the pixel data.
std::optional<PngSize> ReadPngSize(const fs::path& p) {
    auto b = ReadFile(p);
    static const std::string kSig("\x89PNG\r\n\x1a\n", 8);
    if (!b || b->size() < 24 || b->compare(0, 8, kSig) != 0 || b->compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    return PngSize{Be32(*b, 16), Be32(*b, 20)};
}

// ---------------------------------------------------------------- atlases

struct AtlasCase {
    const char* path;  // resource path without extension
    // May be empty, as for SkinsUI; the layout is still checked then, and the skin test looks for
    // its sprites by id.
    std::vector<std::string> required;
};

std::vector<AtlasCase> AtlasCases() {
    return {
        {"UI",
         {"white", "panel", "btn_green", "btn_grey", "icon_close", "icon_sound", "icon_sound_off",
          "icon_music", "icon_music_off", "icon_vibrate", "icon_vibrate_off", "toggle_on", "toggle_off",
          "slot_frame", "slot_window"}},
        {"Scrivel/UI", {"icon_coin",      "diamond_2",      "box_2",
                        "buff_1",         "buff_2",         "buff_3",
                        "icon_14",        "guide_1",        "guide_2",
                        "guide_3",        "prom_1",         "prom_2",
                        "prom_3",         "prom_4",         "white",
                        "panel",          "btn_green",      "btn_yellow",
                        "btn_blue",       "btn_red",        "btn_grey",
                        "progress_back",  "progress_fill",  "step_passed",
                        "step_doing",     "step_locked",    "step_reward",
                        "step_flag",      "lock",           "selected",
                        "chest_closed",   "chest_open",     "key",
                        "wheel_disc",     "wheel_pointer",  "icon_setting",
                        "icon_home",      "icon_skin",      "icon_video",
                        "icon_sound",     "icon_sound_off", "icon_music",
                        "icon_music_off", "icon_vibrate",   "icon_vibrate_off",
                        "icon_close",     "star",           "check",
                        "hand",           "tap_to_start"}},
        {"Scrivel/SkinsUI", {}},
    };
}

void PrintTo(const AtlasCase& c, std::ostream* os) {
    *os << c.path;
}

class AtlasTest : public testing::TestWithParam<AtlasCase> {};

TEST_P(AtlasTest, SpritesExistAndLieInsideTheImageWithoutOverlap) {
    const AtlasCase& c = GetParam();
    const fs::path base = Resources() / c.path;
    json meta = ReadJson(base.string() + ".json");
    ASSERT_TRUE(meta.is_object());
    ASSERT_TRUE(meta.contains("texture") && meta["texture"].is_string());
    // The texture name is relative to the folder of the atlas, not to the resources root.
    const fs::path png = base.parent_path() / meta["texture"].get<std::string>();
    auto size = ReadPngSize(png);
    ASSERT_TRUE(size.has_value()) << "texture is not a readable PNG: " << png;
    // A missing width reads as 0 and so fails against the real size.
    EXPECT_EQ(meta.value("width", 0u), size->w);
    EXPECT_EQ(meta.value("height", 0u), size->h);
    EXPECT_LE(size->w, 2048u);
    EXPECT_LE(size->h, 2048u);

    const json& sprites = meta["sprites"];
    ASSERT_TRUE(sprites.is_object());
    for (const auto& name : c.required) EXPECT_TRUE(sprites.contains(name)) << c.path << " lacks " << name;

    struct Box {
        std::string name;
        int x, y, w, h;
    };
    std::vector<Box> boxes;
    for (const auto& [name, s] : sprites.items()) {
        // The defaults are values that the next check refuses, so a sprite without one of its
        // numbers fails instead of passing as 0.
        const int x = s.value("x", -1), y = s.value("y", -1), w = s.value("w", 0), h = s.value("h", 0);
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0) << name;
        EXPECT_LE(x + w, int(size->w)) << name;
        EXPECT_LE(y + h, int(size->h)) << name;
        ASSERT_TRUE(s.contains("border") && s["border"].is_array() && s["border"].size() == 4) << name;
        const auto& b = s["border"];  // left, bottom, right, top
        for (const auto& v : b) EXPECT_GE(v.get<int>(), 0) << name;
        // Left and right borders that add up to more than the width would leave a middle of
        // negative size: 12 + 12 does not fit into a sprite 20 wide.
        EXPECT_LE(b[0].get<int>() + b[2].get<int>(), w)
            << name << ": horizontal border wider than the sprite";
        EXPECT_LE(b[1].get<int>() + b[3].get<int>(), h) << name << ": vertical border taller than the sprite";
        ASSERT_TRUE(s.contains("pivot") && s["pivot"].size() == 2) << name;
        boxes.push_back({name, x, y, w, h});
    }
    // Starting j after i compares each pair once and never a box with itself.
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            // Two boxes are apart if one ends at or before the start of the other on either axis.
            // Touching is allowed: a box at x 0 with width 10 and one at x 10 share no pixel.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

// The GPU-ready copy an atlas names was made from the PNG as it is now (an atlas drawn again but
// not compressed again is caught here, not by a player's memory) and shows the same picture:
// every 4 x 4 block decodes close to the PNG's pixels, its coverage closest of all.
TEST_P(AtlasTest, CompressedCopyIsMadeFromThisPngAndDecodesCloseToIt) {
    const fs::path base = Resources() / GetParam().path;
    const json meta = ReadJson(base.string() + ".json");
    ASSERT_TRUE(meta.is_object());
    if (!meta.value("compressed", false)) GTEST_SKIP() << "this atlas has no compressed copy";
    const std::string png = (base.parent_path() / meta["texture"].get<std::string>()).string();
    const std::string copy = engine::CompressedImage::PathFor(png, engine::CompressedImage::Format::Bc3);
    // The PNG is passed along so that a copy made from an earlier state of it is turned down, not
    // just a missing one.
    auto img = engine::CompressedImage::Open(copy, png);
    ASSERT_TRUE(img) << copy << " is missing or out of date: run build/release/scrivel-texc " << png;
    engine::PngReader reader(png);
    ASSERT_TRUE(reader.streamable());
    ASSERT_EQ(img->width(), reader.width());
    ASSERT_EQ(img->height(), reader.height());
    const int w = reader.width(), h = reader.height();
    // Four bytes per pixel; the widening comes before the multiplication so that the product is
    // not formed in int.
    std::vector<std::uint8_t> want(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ASSERT_TRUE(reader.ReadRows(want.data(), h));
    // Level 0 is the full-size picture, the one that can be compared pixel by pixel with the PNG.
    const auto& level = img->levels()[0];
    std::vector<std::uint8_t> blocks(level.bytes);
    ASSERT_TRUE(img->Read(level.offset, level.bytes, blocks.data()));
    const auto got = texc::Bc3Codec::Decode(blocks.data(), w, h);

    // Per block: the largest coverage error, and the root mean square error of the colour as it
    // shows (weighted by coverage) where a block shows at all. A block of three hues cannot be
    // near in this format (four colours on a line), so those get a loose bound and must be rare;
    // a wrong bit, end or block order breaks most blocks by far more.
    int worstAlpha = 0, rough = 0, shown = 0;
    double worstColour = 0;
    for (int by = 0; by < h; by += 4)
        for (int bx = 0; bx < w; bx += 4) {
            double sq = 0, weight = 0;
            // The limits are cut at the image edge, so a size that is no multiple of 4 does not
            // read past the last row or column.
            for (int y = by; y < std::min(by + 4, h); ++y)
                for (int x = bx; x < std::min(bx + 4, w); ++x) {
                    // Byte offset of the pixel in both buffers: with a width of 8, the pixel at x
                    // 2, y 1 starts at 4 * (8 + 2) = 40, and its coverage is at 43.
                    const std::size_t i = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                               static_cast<std::size_t>(x));
                    // Taken before the block can be skipped below, so a wrong coverage is noticed
                    // even where the picture should be clear.
                    worstAlpha = std::max(worstAlpha, std::abs(got[i + 3] - want[i + 3]));
                    const double a = want[i + 3] / 255.0;
                    for (int k = 0; k < 3; ++k) sq += a * std::pow(got[i + k] - want[i + k], 2);
                    weight += a;
                }
            if (weight < 1) continue;  // less than one pixel's worth shows
            ++shown;
            // The sum runs over three channels, hence the 3. If 16 opaque pixels are off by 10 in
            // each channel, sq is 4800, the divisor is 48, and the result is 10.
            const double rms = std::sqrt(sq / (3 * weight));
            worstColour = std::max(worstColour, rms);
            if (rms > 16) ++rough;
        }
    EXPECT_LE(worstAlpha, 32);
    EXPECT_LE(worstColour, 96.0);
    // Whole-number division: 250 shown blocks allow 2 rough ones, and fewer than 100 allow none.
    EXPECT_LE(rough, shown / 100) << "blocks far from the PNG, of " << shown;
    std::printf("%s: worst block alpha %d, colour rms %.1f, %d of %d blocks rougher than 16\n", copy.c_str(),
                worstAlpha, worstColour, rough, shown);
}

INSTANTIATE_TEST_SUITE_P(Atlases, AtlasTest, testing::ValuesIn(AtlasCases()),
                         [](const testing::TestParamInfo<AtlasCase>& info) {
                             // Test names may hold letters, digits and underscores, so
                             // "Scrivel/UI" becomes "Scrivel_UI".
                             std::string n = info.param.path;
                             for (char& ch : n)
                                 if (ch == '/') ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------- materials

void ExpectColour(const json& m, const char* key, const std::string& what) {
    // A failed ASSERT leaves this helper but not the test that called it, so the remaining
    // materials are still checked.
    ASSERT_TRUE(m.contains(key) && m[key].is_array()) << what << " lacks " << key;
    ASSERT_EQ(m[key].size(), 4u) << what << "." << key;
    for (const auto& v : m[key]) {
        ASSERT_TRUE(v.is_number()) << what << "." << key;
        EXPECT_TRUE(v.get<double>() >= 0.0 && v.get<double>() <= 1.0) << what << "." << key << " = " << v;
    }
}

// The shader and the four-part colour are required. Texture and emission are optional, but have to
// be well formed when present, and a named texture must exist as a PNG.
void ExpectMaterial(const fs::path& p) {
    json m = ReadJson(p);
    ASSERT_TRUE(m.is_object()) << p;
    const std::string shader = m.value("shader", "");
    EXPECT_TRUE(shader == "lit" || shader == "unlit") << p << " shader " << shader;
    ExpectColour(m, "color", p.string());
    if (m.contains("texture")) {
        ASSERT_TRUE(m["texture"].is_string()) << p;
        // Materials name their texture by its path below the resources root, without the
        // extension.
        const fs::path tex = Resources() / (m["texture"].get<std::string>() + ".png");
        EXPECT_TRUE(ReadPngSize(tex).has_value()) << p << " names a texture that is not there: " << tex;
    }
    if (m.contains("emission")) {
        ASSERT_TRUE(m["emission"].is_array() && m["emission"].size() == 3) << p;
    }
}

std::vector<int> SkinIds() {
    json skins = ReadJson(SourceRoot() / "tools/art/skins.json");
    std::vector<int> ids;
    // A skin without an id becomes 0, which the check for a lowest id of 1 then catches.
    for (const auto& s : skins["skins"]) ids.push_back(s.value("id", 0));
    return ids;
}

TEST(SkinArt, EverySkinHasAPictureAndAMaterialWithHeadColours) {
    const std::vector<int> ids = SkinIds();
    // Thirty ids without repeats, the lowest 1 and the highest 30, can only be the full run from 1
    // to 30. The size check also comes first because begin and rbegin may not be read on an empty
    // set.
    ASSERT_EQ(ids.size(), 30u);
    std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "skin ids repeat";
    EXPECT_EQ(*unique.begin(), 1);
    EXPECT_EQ(*unique.rbegin(), 30);

    json atlas = ReadJson(Resources() / "Scrivel/SkinsUI.json");
    for (int id : ids) {
        const std::string sprite = "skin_" + std::to_string(id);
        EXPECT_TRUE(atlas["sprites"].contains(sprite)) << "SkinsUI lacks " << sprite;
        // The file name has a space before the number, as in "Skin 7.json", while the sprite is
        // called "skin_7".
        const fs::path mat =
            Resources() / ("Scrivel/3DModels/SkinMaterials/Skin " + std::to_string(id) + ".json");
        ExpectMaterial(mat);
        json m = ReadJson(mat);
        ExpectColour(m, "tipColor", mat.string());
        ExpectColour(m, "woodColor", mat.string());
    }
}

TEST(SkinArt, SkinColoursAreDistinct) {
    // Two skins with the same body colour and pattern would look identical in the store.
    json skins = ReadJson(SourceRoot() / "tools/art/skins.json");
    std::set<std::string> looks;
    // A missing pattern counts as "none", so a skin that leaves it out and one that spells it out
    // are still seen as the same look.
    for (const auto& s : skins["skins"]) {
        const std::string look =
            s.value("body", "") + "/" + s.value("pattern", "none") + "/" + s.value("accent", "");
        EXPECT_TRUE(looks.insert(look).second) << "skin " << s.value("id", 0) << " repeats " << look;
    }
}

TEST(StepMaterials, EveryFinishStepUpToFortyHasAMaterial) {
    for (int n = 1; n <= 40; ++n)
        ExpectMaterial(Resources() / ("Scrivel/3DModels/Step " + std::to_string(n) + ".json"));
}

TEST(SceneMaterials, TheLevelPiecesMaterialsExist) {
    for (const char* name : {"Track", "TrackEdge", "Danger", "Obstacle", "Blade", "Frame", "Saw", "Diamond",
                             "Finish", "Ground", "Background", "PencilPiece"})
        ExpectMaterial(Resources() / "Scrivel/3DModels/Materials" / (std::string(name) + ".json"));
}

// ---------------------------------------------------------------- sounds

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// Minimal RIFF/WAVE reader: walks the chunks, so extra chunks before "data" are fine.
std::optional<Wav> ReadWav(const fs::path& p, std::string& why) {
    // Sets the reason and gives back the empty result, so each early exit tells the test what was
    // wrong with the file.
    auto fail = [&why](std::string reason) {
        why = std::move(reason);
        return std::optional<Wav>();
    };
    auto b = ReadFile(p);
    if (!b) return fail("missing");
    if (b->size() < 12 || b->compare(0, 4, "RIFF") != 0 || b->compare(8, 4, "WAVE") != 0)
        return fail("no RIFF/WAVE header");
    // The size field leaves out the first 8 bytes: a file of 1044 bytes has to say 1036. A
    // truncated file fails here.
    if (Le32(*b, 4) + 8 != b->size()) return fail("RIFF size does not match the file");
    Wav w;
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= b->size()) {
        const std::string id = b->substr(at, 4);
        const uint32_t len = Le32(*b, at + 4);
        // Checked before anything in the chunk is read, so the offsets used below stay inside the
        // buffer.
        if (at + 8 + len > b->size()) return fail("chunk " + id + " runs past the end");
        // After the 8-byte chunk header come the format, the channels and the rate; bytes 16 to 21
        // are passed over, and the bits per sample follow at 22. The 16 bytes asked for cover all
        // of these.
        if (id == "fmt " && len >= 16) {
            w.format = Le16(*b, at + 8);
            w.channels = Le16(*b, at + 10);
            w.rate = Le32(*b, at + 12);
            w.bits = Le16(*b, at + 22);
            haveFmt = true;
        } else if (id == "data") {
            // Guarantees that a returned clip has its format fields filled in and not left at 0.
            if (!haveFmt) return fail("data before fmt");
            // The data is read as 16-bit samples whatever the header says, so callers have to
            // check the bits and channels before trusting the values.
            w.samples.resize(len / 2);
            for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(Le16(*b, at + 8 + 2 * i));
            return w;
        }
        // Chunks start at even offsets, so an odd length is followed by one filler byte: a length
        // of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return fail("no data chunk");
}

TEST(Sounds, EveryKeyIsAPlayableClip) {
    uintmax_t total = 0;
    for (const char* key : testing_support::kGameSoundKeys) {
        const fs::path p = Resources() / "Scrivel/Sounds" / (std::string(key) + ".wav");
        std::string why;
        auto w = ReadWav(p, why);
        ASSERT_TRUE(w.has_value()) << key << ": " << why;
        EXPECT_EQ(w->format, 1) << key << " is not PCM";
        EXPECT_EQ(w->channels, 1) << key;
        EXPECT_EQ(w->bits, 16) << key;
        EXPECT_EQ(w->rate, 44100u) << key;
        // At 44100 samples a second, 441 of them last 10 ms. This holds because the clip has one
        // channel and the rate was checked above.
        ASSERT_GT(w->samples.size(), 44100u / 100) << key << " is shorter than 10 ms";
        int peak = 0;
        // Works in int because the magnitude of -32768 does not fit into 16 bits.
        for (int16_t s : w->samples) peak = std::max(peak, std::abs(int(s)));
        // Full scale is 32768, so the loudest sample has to reach about a tenth of it.
        EXPECT_GT(peak, 3000) << key << " is (nearly) silent";
        // Counts whole files, headers included, against the limit of 3145728 bytes below.
        total += fs::file_size(p);
    }
    EXPECT_LT(total, 3u * 1024 * 1024) << "the sound folder grew past its budget";
}

TEST(Sounds, WheelMusicLoopsWithoutAClick) {
    std::string why;
    auto w = ReadWav(Resources() / "Scrivel/Sounds/wheel_bg.wav", why);
    ASSERT_TRUE(w.has_value()) << why;
    // 176400 samples, or four seconds. It also makes sure that the clip is not empty, so size() -
    // 1 below cannot wrap around.
    ASSERT_GE(w->samples.size(), 44100u * 4) << "the loop should last several seconds";
    // Across the loop point the wave must continue as smoothly as it does inside the clip.
    auto step = [&](size_t i, size_t j) { return std::abs(int(w->samples[i]) - int(w->samples[j])); };
    int largestInside = 0;
    // Finds the biggest jump between neighbouring samples, the measure for the jump from the last
    // sample back to the first.
    for (size_t i = 1; i < w->samples.size(); ++i) largestInside = std::max(largestInside, step(i - 1, i));
    EXPECT_LE(step(w->samples.size() - 1, 0), largestInside);
    // A fixed limit as well, since a clip with one hard jump inside would let an equally hard one
    // at the loop point pass the check above.
    EXPECT_LT(step(w->samples.size() - 1, 0), 2000);
}

}  // namespace
