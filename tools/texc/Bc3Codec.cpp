/*
 * Compresses RGBA images into BC3 blocks of 16 bytes per 4 x 4 pixels, expands them again, and
 * builds whole mip chains. Encode cuts the image into blocks and hands each to EncodeBlock, which
 * writes 8 bytes of alpha and then 8 bytes of colour, each found by its own search for two end
 * values. The searches score their candidates with Palette and AlphaPalette, the same functions
 * DecodeBlock uses, so the error they minimise is the one this decoder gives back; a change to the
 * rounding there moves both sides together. EncodeChain repeats Encode on ever smaller images made
 * by Half. Nothing is kept between calls.
 */
#include "Bc3Codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace texc {

namespace {

// How much an error in each channel shows: green most, blue least.
constexpr std::array<float, 3> CHANNEL_WEIGHT = {0.30f, 0.59f, 0.11f};
// A transparent pixel's colour still shows where filtering mixes it with its opaque neighbours,
// but much less than an opaque pixel's.
constexpr float CLEAR_WEIGHT = 0.02f;

using Rgb = std::array<int, 3>;

// One end of a colour block, as its 5:6:5 fields.
struct End {
    std::array<int, 3> q{};  // r 0..31, g 0..63, b 0..31
    // Red takes the top five bits, green the middle six and blue the low five. Each field must be
    // in range, or it would spill into its neighbour.
    std::uint16_t Packed() const { return static_cast<std::uint16_t>(q[0] << 11 | q[1] << 5 | q[2]); }
    // Repeats the top bits of a field in its empty low bits so that the full range is reached: 31
    // gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    Rgb Expanded() const { return {q[0] << 3 | q[0] >> 2, q[1] << 2 | q[1] >> 4, q[2] << 3 | q[2] >> 2}; }
};

constexpr std::array<int, 3> MAX_FIELD = {31, 63, 31};

// Rounds a 0..255 colour to the nearest field values: 128 gives 128 * 31 / 255 = 15.6, so 16 for
// red, and 31.6, so 32 for green.
End Quantize(const std::array<float, 3>& c) {
    End e;
    for (int k = 0; k < 3; ++k)
        e.q[static_cast<std::size_t>(k)] =
            std::clamp(static_cast<int>(
                           std::lround(c[static_cast<std::size_t>(k)] *
                                       static_cast<float>(MAX_FIELD[static_cast<std::size_t>(k)]) / 255.0f)),
                       0, MAX_FIELD[static_cast<std::size_t>(k)]);
    return e;
}

// The inverse of Packed; the shifts bind tighter than the masks.
End Unpack(std::uint16_t v) {
    End e;
    e.q = {v >> 11 & 31, v >> 5 & 63, v & 31};
    return e;
}

// The four colours of a block whose first end is the larger (four-colour mode, the only one BC3 has).
std::array<Rgb, 4> Palette(const End& a, const End& b) {
    const Rgb c0 = a.Expanded(), c1 = b.Expanded();
    std::array<Rgb, 4> p{c0, c1, {}, {}};
    for (std::size_t k = 0; k < 3; ++k) {
        // Integer division cuts the fraction off: ends of 255 and 0 give 170 and 85. Swapping the
        // two ends swaps exactly these two entries, which the index swap in EncodeColour relies
        // on.
        p[2][k] = (2 * c0[k] + c1[k]) / 3;
        p[3][k] = (c0[k] + 2 * c1[k]) / 3;
    }
    return p;
}

// One block in row order, with colours on the 0..255 scale. The weight grows with opacity and
// affects only the colour search; alpha is matched unweighted.
struct Pixels {
    std::array<std::array<float, 3>, 16> rgb{};
    std::array<float, 16> weight{};
    std::array<int, 16> alpha{};
};

// Gives every pixel the nearest of the four colours and returns the weighted sum of squared
// distances. The ends may come in either order, since the palette holds the same colours both
// ways. Pass null for indices when only the score is wanted.
float ColourError(const Pixels& px, const End& a, const End& b, std::array<int, 16>* indices) {
    const auto pal = Palette(a, b);
    float total = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        float best = std::numeric_limits<float>::max();
        int bestIndex = 0;
        for (int j = 0; j < 4; ++j) {
            float e = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const float d = px.rgb[i][k] - static_cast<float>(pal[static_cast<std::size_t>(j)][k]);
                e += CHANNEL_WEIGHT[k] * d * d;
            }
            // Strictly less, so a tie keeps the lowest index.
            if (e < best) best = e, bestIndex = j;
        }
        total += px.weight[i] * best;
        if (indices) (*indices)[i] = bestIndex;
    }
    return total;
}

// Ends fitted by least squares to pixels assigned to the four colours; false when they all sit
// on one colour and no line is defined.
bool FitEnds(const Pixels& px, const std::array<int, 16>& indices, std::array<float, 3>* e0,
             std::array<float, 3>* e1) {
    // Indexed by palette index, so it must match the order in Palette: index 2 is two thirds of
    // end 0 and one third of end 1.
    constexpr std::array<float, 4> SHARE = {1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f};  // of end 0
    float aa = 0, ab = 0, bb = 0;
    std::array<float, 3> ap{}, bp{};
    for (std::size_t i = 0; i < 16; ++i) {
        const float s = SHARE[static_cast<std::size_t>(indices[i])], t = 1.0f - s, w = px.weight[i];
        aa += w * s * s;
        ab += w * s * t;
        bb += w * t * t;
        for (std::size_t k = 0; k < 3; ++k) {
            ap[k] += w * s * px.rgb[i][k];
            bp[k] += w * t * px.rgb[i][k];
        }
    }
    // The sums form two equations per channel, aa * e0 + ab * e1 = ap and ab * e0 + bb * e1 = bp,
    // solved here by determinants. With eight pixels of weight 1 on each end, aa = bb = 8 and ab =
    // 0, so each end becomes the mean of its own eight.
    const float det = aa * bb - ab * ab;
    // When every pixel has the same share, aa * bb equals ab * ab and the division below would be
    // by nearly zero. The outputs are left untouched.
    if (std::abs(det) < 1e-6f) return false;
    for (std::size_t k = 0; k < 3; ++k) {
        (*e0)[k] = std::clamp((ap[k] * bb - bp[k] * ab) / det, 0.0f, 255.0f);
        (*e1)[k] = std::clamp((bp[k] * aa - ap[k] * ab) / det, 0.0f, 255.0f);
    }
    return true;
}

// Starts from the two extremes of the pixels along their main direction, refits the ends by least
// squares, then nudges single fields. Each stage keeps a candidate only if the error falls, so a
// later stage cannot make the block worse. Output is two 5:6:5 ends, low byte first, then sixteen
// 2-bit indices.
void EncodeColour(const Pixels& px, std::uint8_t out[8]) {
    // The line through the pixels: their weighted mean and principal axis.
    float wsum = 0;
    std::array<float, 3> mean{};
    for (std::size_t i = 0; i < 16; ++i) {
        wsum += px.weight[i];
        for (std::size_t k = 0; k < 3; ++k) mean[k] += px.weight[i] * px.rgb[i][k];
    }
    // The sum cannot be zero, since even a fully transparent pixel weighs CLEAR_WEIGHT.
    for (auto& m : mean) m /= wsum;
    // Each channel is scaled by the root of its weight, so the direction of greatest spread is
    // judged by the same measure as ColourError.
    std::array<std::array<float, 3>, 3> cov{};
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c)
                cov[r][c] += px.weight[i] * (px.rgb[i][r] - mean[r]) * (px.rgb[i][c] - mean[c]) *
                             std::sqrt(CHANNEL_WEIGHT[r] * CHANNEL_WEIGHT[c]);
    std::array<float, 3> axis = {1, 1, 1};
    // Power iteration: multiplying by the covariance again and again turns the vector towards the
    // direction of greatest spread.
    for (int it = 0; it < 8; ++it) {
        std::array<float, 3> next{};
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c) next[r] += cov[r][c] * axis[c];
        const float len = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        // A block of one colour has no spread, so the starting axis stays and a division by zero
        // is avoided.
        if (len < 1e-9f) break;
        for (std::size_t k = 0; k < 3; ++k) axis[k] = next[k] / len;
    }
    for (std::size_t k = 0; k < 3; ++k) axis[k] /= std::sqrt(CHANNEL_WEIGHT[k]);  // back to RGB
    // Undoing the channel scaling changed the length. It must be 1 again for the distances along
    // the axis to be in RGB units.
    const float axisLength = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (auto& a : axis) a /= axisLength;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < 16; ++i) {
        // Skips fully transparent pixels as soon as one pixel has some opacity. In a wholly
        // transparent block none are skipped, so lo and hi still get real values.
        if (px.weight[i] <= CLEAR_WEIGHT && wsum > 16 * CLEAR_WEIGHT) continue;  // opaque ones span it
        float t = 0;
        for (std::size_t k = 0; k < 3; ++k) t += (px.rgb[i][k] - mean[k]) * axis[k];
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    std::array<float, 3> f0{}, f1{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The line can leave the colour cube before it reaches the outermost pixel's distance,
        // hence the clamp.
        f0[k] = std::clamp(mean[k] + hi * axis[k], 0.0f, 255.0f);
        f1[k] = std::clamp(mean[k] + lo * axis[k], 0.0f, 255.0f);
    }

    End a = Quantize(f0), b = Quantize(f1);
    std::array<int, 16> indices{};
    float best = ColourError(px, a, b, &indices);
    End bestA = a, bestB = b;
    // Refit the ends to the colours the pixels chose, while that helps.
    for (int it = 0; it < 4; ++it) {
        // Stops when the pixels all share one index, as there is nothing to fit.
        if (!FitEnds(px, indices, &f0, &f1)) break;
        a = Quantize(f0), b = Quantize(f1);
        std::array<int, 16> next{};
        const float e = ColourError(px, a, b, &next);
        // Equal error stops too, which covers a refit that lands on the same ends. The indices
        // still belong to the best pair, because next is taken over only after this test.
        if (e >= best) break;
        best = e, bestA = a, bestB = b, indices = next;
    }
    // Then one step of a field at a time, up or down, while one helps.
    for (int pass = 0; pass < 8; ++pass) {
        bool improved = false;
        for (int end = 0; end < 2; ++end)
            for (std::size_t k = 0; k < 3; ++k)
                for (int d : {-1, 1}) {
                    // Works on copies, so a rejected step leaves the best pair as it was. An
                    // accepted step is the base for the very next trial, not only for the next
                    // pass.
                    End ta = bestA, tb = bestB;
                    int& field = end == 0 ? ta.q[k] : tb.q[k];
                    field += d;
                    if (field < 0 || field > MAX_FIELD[k]) continue;
                    const float e = ColourError(px, ta, tb, nullptr);
                    if (e < best) best = e, bestA = ta, bestB = tb, improved = true;
                }
        if (!improved) break;
    }
    // Four-colour mode wants the first end the larger; swapping them swaps the indices.
    std::uint16_t c0 = bestA.Packed(), c1 = bestB.Packed();
    // The nudges scored without storing indices, so those in hand may belong to older ends.
    ColourError(px, bestA, bestB, &indices);
    if (c0 < c1) {
        std::swap(c0, c1);
        // Maps 0 to 1, 1 to 0, 2 to 3 and 3 to 2, the same exchange the palette undergoes, so each
        // pixel keeps its colour.
        for (auto& i : indices) i = i < 2 ? 1 - i : 5 - i;
    } else if (c0 == c1) {
        // Equal ends make all four colours the same, so index 0 serves every pixel.
        indices.fill(0);
    }
    out[0] = static_cast<std::uint8_t>(c0 & 0xff);
    out[1] = static_cast<std::uint8_t>(c0 >> 8);
    out[2] = static_cast<std::uint8_t>(c1 & 0xff);
    out[3] = static_cast<std::uint8_t>(c1 >> 8);
    std::uint32_t bits = 0;
    // Pixel 0 sits in the lowest two bits, so the first index byte holds the top row.
    for (std::size_t i = 0; i < 16; ++i) bits |= static_cast<std::uint32_t>(indices[i]) << (2 * i);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The eight alpha values of a block: interpolated six (a0 > a1) or four plus 0 and 255.
std::array<int, 8> AlphaPalette(int a0, int a1) {
    std::array<int, 8> v{a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1) {
        // Ends of 255 and 0 give 6 * 255 / 7 = 218 at index 2, down to 36 at index 7.
        for (int i = 2; i < 8; ++i) v[static_cast<std::size_t>(i)] = ((8 - i) * a0 + (i - 1) * a1) / 7;
    } else {
        // Ends of 10 and 60 give 20, 30, 40 and 50, with the fixed 0 and 255 after them.
        for (int i = 2; i < 6; ++i) v[static_cast<std::size_t>(i)] = ((6 - i) * a0 + (i - 1) * a1) / 5;
        v[6] = 0;
        v[7] = 255;
    }
    return v;
}

// The alpha counterpart of ColourError. The order of a0 and a1 picks the mode, so they cannot be
// swapped freely. A result of 0 means the block is exact, and the worst sum, 16 * 255 * 255, fits
// an int.
int AlphaError(const Pixels& px, int a0, int a1, std::array<int, 16>* indices) {
    const auto pal = AlphaPalette(a0, a1);
    int total = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        int best = std::numeric_limits<int>::max(), bestIndex = 0;
        for (int j = 0; j < 8; ++j) {
            const int d = px.alpha[i] - pal[static_cast<std::size_t>(j)];
            if (d * d < best) best = d * d, bestIndex = j;
        }
        total += best;
        if (indices) (*indices)[i] = bestIndex;
    }
    return total;
}

// Tries end pairs in both modes and keeps the one with the least squared error, then writes two
// end bytes and sixteen 3-bit indices. The inner range leaves out 0 and 255, because the second
// mode supplies those without spending an end on them: values 0, 100, 110 and 255 need ends only
// for 100 to 110.
void EncodeAlpha(const Pixels& px, std::uint8_t out[8]) {
    int lo = 255, hi = 0, innerLo = 255, innerHi = 0;
    for (int a : px.alpha) {
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        if (a != 0 && a != 255) innerLo = std::min(innerLo, a), innerHi = std::max(innerHi, a);
    }
    if (innerLo > innerHi) innerLo = innerHi = lo;  // only 0 and 255: exact in the second mode
    // innerLo is never above innerHi here, so the search starts from a pair in the second mode.
    int bestA0 = innerLo, bestA1 = innerHi;
    int best = AlphaError(px, bestA0, bestA1, nullptr);
    // Ends near the block's extremes, in both modes; the first exact one ends the search.
    constexpr int REACH = 6;
    // Up to 13 x 13 pairs around the extremes. Ends a little outside the range can win, because
    // their in-between values may fall closer to the pixels.
    for (int a0 = std::max(0, hi - REACH); a0 <= std::min(255, hi + REACH) && best > 0; ++a0)
        for (int a1 = std::max(0, lo - REACH); a1 <= std::min(255, lo + REACH) && best > 0; ++a1) {
            // Such a pair would select the other mode, which the next loop covers.
            if (a0 <= a1) continue;
            const int e = AlphaError(px, a0, a1, nullptr);
            if (e < best) best = e, bestA0 = a0, bestA1 = a1;
        }
    for (int a0 = std::max(0, innerLo - REACH); a0 <= std::min(255, innerLo + REACH) && best > 0; ++a0)
        for (int a1 = std::max(a0, innerHi - REACH); a1 <= std::min(255, innerHi + REACH) && best > 0; ++a1) {
            const int e = AlphaError(px, a0, a1, nullptr);
            if (e < best) best = e, bestA0 = a0, bestA1 = a1;
        }
    std::array<int, 16> indices{};
    // The search stored no indices, so they are worked out once for the winning pair.
    AlphaError(px, bestA0, bestA1, &indices);
    out[0] = static_cast<std::uint8_t>(bestA0);
    out[1] = static_cast<std::uint8_t>(bestA1);
    std::uint64_t bits = 0;
    // Three bits per pixel make 48 bits, and some indices straddle two bytes, so they are gathered
    // in one integer before being split up.
    for (std::size_t i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(indices[i]) << (3 * i);
    for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Rows are packed without padding, so rgba holds width * height * 4 bytes.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The next mip level as a linear blit makes it: each pixel samples the larger level bilinearly at
// its own centre, which for an even size is the average of its 2 x 2 pixels.
Image Half(const Image& src) {
    Image dst;
    // A side that has reached 1 stays there while the other goes on shrinking.
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.rgba.resize(static_cast<std::size_t>(dst.width) * static_cast<std::size_t>(dst.height) * 4);
    // Clamping repeats the border pixels, which is needed when x0 + 1 or y0 + 1 falls past the
    // edge, as for a side of length 1.
    const auto at = [&](int x, int y, int k) {
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return static_cast<float>(
            src.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(src.width) +
                          static_cast<std::size_t>(x)) +
                     static_cast<std::size_t>(k)]);
    };
    const float sx = static_cast<float>(src.width) / static_cast<float>(dst.width);
    const float sy = static_cast<float>(src.height) / static_cast<float>(dst.height);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            // Maps the centre of a new pixel into the larger level. From 8 to 4 wide, x = 1 gives
            // 1.5 * 2 - 0.5 = 2.5, an even mix of pixels 2 and 3. From 5 to 2, x = 0 gives 0.75, a
            // quarter of pixel 0 and three quarters of pixel 1.
            const float fx = (static_cast<float>(x) + 0.5f) * sx - 0.5f,
                        fy = (static_cast<float>(y) + 0.5f) * sy - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            for (int k = 0; k < 4; ++k) {
                const float v = (at(x0, y0, k) * (1 - tx) + at(x0 + 1, y0, k) * tx) * (1 - ty) +
                                (at(x0, y0 + 1, k) * (1 - tx) + at(x0 + 1, y0 + 1, k) * tx) * ty;
                dst.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(dst.width) +
                              static_cast<std::size_t>(x)) +
                         static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    return dst;
}

}  // namespace

void Bc3Codec::EncodeBlock(const std::uint8_t rgba[64], std::uint8_t out[16]) {
    Pixels px;
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::size_t k = 0; k < 3; ++k) px.rgb[i][k] = rgba[4 * i + k];
        px.alpha[i] = rgba[4 * i + 3];
        // Runs from 0.02 at alpha 0 to 1 at alpha 255, so the colour of clear pixels still counts
        // a little and the weights never sum to zero.
        px.weight[i] = CLEAR_WEIGHT + (1.0f - CLEAR_WEIGHT) * static_cast<float>(px.alpha[i]) / 255.0f;
    }
    EncodeAlpha(px, out);
    EncodeColour(px, out + 8);
}

// Reads the colour half in four-colour mode whatever the order of its ends, while the order of the
// two alpha ends does choose the alpha mode.
void Bc3Codec::DecodeBlock(const std::uint8_t block[16], std::uint8_t rgba[64]) {
    const auto alpha = AlphaPalette(block[0], block[1]);
    std::uint64_t abits = 0;
    // Rebuilds the 48 index bits low byte first, matching EncodeAlpha.
    for (int i = 0; i < 6; ++i) abits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    const End a = Unpack(static_cast<std::uint16_t>(block[8] | block[9] << 8));
    const End b = Unpack(static_cast<std::uint16_t>(block[10] | block[11] << 8));
    const auto pal = Palette(a, b);
    std::uint32_t cbits = 0;
    for (int i = 0; i < 4; ++i) cbits |= static_cast<std::uint32_t>(block[12 + i]) << (8 * i);
    for (std::size_t i = 0; i < 16; ++i) {
        const auto& c = pal[cbits >> (2 * i) & 3];
        for (std::size_t k = 0; k < 3; ++k) rgba[4 * i + k] = static_cast<std::uint8_t>(c[k]);
        rgba[4 * i + 3] = static_cast<std::uint8_t>(alpha[abits >> (3 * i) & 7]);
    }
}

// Expects width * height * 4 bytes without row padding and returns the blocks row by row. Sizes
// round up to whole blocks: a width of 5 takes two.
std::vector<std::uint8_t> Bc3Codec::Encode(const std::uint8_t* rgba, int width, int height) {
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh) * 16);
    std::array<std::uint8_t, 64> block{};
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // Pixels past the right or bottom edge repeat the last column or row, so
                    // padding brings no new colours into the block. At width 5, columns 5 to 7
                    // copy column 4.
                    const int sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
                    std::memcpy(&block[static_cast<std::size_t>(4 * (y * 4 + x))],
                                rgba + 4 * (static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                                            static_cast<std::size_t>(sx)),
                                4);
                }
            EncodeBlock(block.data(), &out[16 * (static_cast<std::size_t>(by) * static_cast<std::size_t>(bw) +
                                                 static_cast<std::size_t>(bx))]);
        }
    return out;
}

// Takes the real image size, not the padded one, and reads 16 bytes for each block that Encode
// would have written for it.
std::vector<std::uint8_t> Bc3Codec::Decode(const std::uint8_t* blocks, int width, int height) {
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::array<std::uint8_t, 64> px{};
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            DecodeBlock(blocks + 16 * (static_cast<std::size_t>(by) * static_cast<std::size_t>(bw) +
                                       static_cast<std::size_t>(bx)),
                        px.data());
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const int ix = bx * 4 + x, iy = by * 4 + y;
                    // Drops the padding pixels, which have no place in the output.
                    if (ix >= width || iy >= height) continue;
                    std::memcpy(&out[4 * (static_cast<std::size_t>(iy) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>(ix))],
                                &px[static_cast<std::size_t>(4 * (y * 4 + x))], 4);
                }
        }
    return out;
}

// Returns the full-size level first and the 1 x 1 level last: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and
// 1 x 1.
std::vector<std::vector<std::uint8_t>> Bc3Codec::EncodeChain(const std::uint8_t* rgba, int width,
                                                             int height) {
    std::vector<std::vector<std::uint8_t>> levels;
    levels.push_back(Encode(rgba, width, height));
    Image level{width, height,
                std::vector<std::uint8_t>(
                    rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    while (level.width > 1 || level.height > 1) {
        // Shrinks the uncompressed pixels of the previous level, so block compression errors do
        // not build up along the chain.
        level = Half(level);
        levels.push_back(Encode(level.rgba.data(), level.width, level.height));
    }
    return levels;
}

}  // namespace texc
