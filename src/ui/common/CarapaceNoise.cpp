/*
 * Builds the relief from one lattice hash upwards: blended hashes become value noise, its octaves
 * become grain, and hashed points become cells, which `height` mixes with the grain. The blurs are
 * separate and keep a running sum, so their cost per sample doesn't grow with the radius. No
 * function keeps state, and the caller supplies the blur buffers. All three blurs must do their
 * additions in the same order, or their results stop matching bit for bit.
 */
#include "ui/common/CarapaceNoise.h"

#include <algorithm>
#include <cmath>

namespace veskcarapace::detail
{
float cellHash (V2 c) noexcept
{
    V2 p { frac (c.x * 123.34f), frac (c.y * 456.21f) };
    // Adding `d` to both coordinates makes each factor of the final product depend on both x and
    // y.
    const float d = p.x * (p.x + 45.32f) + p.y * (p.y + 45.32f);
    p.x += d;
    p.y += d;
    return frac (p.x * p.y);
}

float valueNoise (V2 q) noexcept
{
    const V2 c0 { std::floor (q.x), std::floor (q.y) };
    // The smoothed weights have zero slope at 0 and 1, so neighbouring squares, which share their
    // corner hashes, meet without a crease.
    const float wx = smooth (q.x - c0.x), wy = smooth (q.y - c0.y);
    const float a = cellHash (c0), b = cellHash ({ c0.x + 1.0f, c0.y });
    const float c = cellHash ({ c0.x, c0.y + 1.0f }), d = cellHash ({ c0.x + 1.0f, c0.y + 1.0f });
    const float bottom = a + (b - a) * wx, top = c + (d - c) * wx;
    return bottom + (top - bottom) * wy;
}

float fbm (V2 q) noexcept
{
    float sum = 0.0f, amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave)
    {
        sum += amplitude * valueNoise (q);
        amplitude *= 0.5f;
        // Without the offset, q = (0, 0) would sample the same lattice point in every octave.
        q = { q.x * 2.03f + 17.1f, q.y * 2.03f + 17.1f };
    }
    return sum;
}

V2 voronoi (V2 p) noexcept
{
    const V2 c0 { std::floor (p.x), std::floor (p.y) };
    // These are squared distances. The start value 8 is always replaced: the point in the own cell
    // is at most 2 away, and the nearer side neighbour's at most 3.25.
    float nearest = 8.0f, second = 8.0f;
    for (int b = -1; b <= 1; ++b)
        for (int a = -1; a <= 1; ++a)
        {
            const V2 c { c0.x + (float) a, c0.y + (float) b };
            const float h1 = cellHash (c);
            // Shifting the lattice point by the first hash gives the y offset a value of its own,
            // so points don't line up on the cell's diagonal.
            const float h2 = cellHash ({ c.x + h1 + 17.3f, c.y + h1 + 17.3f });
            const float dx = c.x + h1 - p.x, dy = c.y + h2 - p.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 < nearest)
            {
                // The old nearest must move down before it is overwritten. Distances 3, 1, 2 give
                // the pairs (3, 8), (1, 3), (1, 2).
                second = nearest;
                nearest = d2;
            }
            else if (d2 < second)
            {
                second = d2;
            }
        }
    return { std::sqrt (nearest), std::sqrt (second) };
}

float height (V2 p) noexcept
{
    const auto f = voronoi (p);
    // Zero on the border between two cells and growing inwards. The plate is flat at 0 up to 0.02,
    // reaches 0.3 at 0.08 and its full 0.6 from 0.14 on.
    const float edge = f.y - f.x;
    return 0.6f * smooth (clamp01 ((edge - 0.02f) / 0.12f)) + 0.4f * fbm ({ 2.2f * p.x, 2.2f * p.y });
}

float vignette (int column, int row) noexcept
{
    // The divisors are the full picture's width and height and must change with them. Up to 0.35
    // from the centre the factor is 1.
    const float dx = ((float) column + 0.5f) / 113.0f - 0.5f, dy = ((float) row + 0.5f) / 320.0f - 0.5f;
    const float r = std::sqrt (dx * dx + dy * dy);
    return 0.55f + 0.45f * smooth (clamp01 ((1.1f - r) / 0.75f));
}

void boxBlurLine (const float* in, float* out, int n, int stride, int r) noexcept
{
    if (n <= 0)
        return;
    const float scale = 1.0f / (float) (2 * r + 1);
    auto at = [&] (int index, int channel) { return in[juce::jlimit (0, n - 1, index) * stride + channel]; };
    for (int channel = 0; channel < 3; ++channel)
    {
        // The window of sample 0 holds r + 1 copies of it, for indices -r to 0, and the next r
        // samples. With r = 1 and inputs 3, 6, 9 the sums are 12, 18, 24, so the means are 4, 6,
        // 8.
        float sum = (float) (r + 1) * at (0, channel);
        for (int k = 1; k <= r; ++k)
            sum += at (k, channel);
        for (int p = 0; p < n; ++p)
        {
            out[p * stride + channel] = sum * scale;
            // The leaving sample lies at or behind the output just written, so `in` and `out` must
            // not be the same buffer.
            sum += at (p + r + 1, channel) - at (p - r, channel);
        }
    }
}

void boxBlurRows (const float* in, float* out, int rows, int width, int r) noexcept
{
    if (width <= 0)
        return;
    const float scale = 1.0f / (float) (2 * r + 1);
    // With width 10 and r = 2, `middle` is 2 and `tail` is 7, so outputs 2 to 6 read unclamped.
    // When r is at least the width, both equal the width and the first loop does the whole row.
    const int last = width - 1;
    // Outputs before `middle` lose a clamped sample, from `tail` on they gain one.
    const int middle = std::min (r, width), tail = std::max (middle, last - r);
    for (int row = 0; row < rows; ++row)
    {
        const float* line = in + (size_t) row * (size_t) (3 * width);
        float* target = out + (size_t) row * (size_t) (3 * width);
        const auto pixel = [line, last] (int index) { return line + 3 * juce::jlimit (0, last, index); };
        float s0 = (float) (r + 1) * line[0], s1 = (float) (r + 1) * line[1], s2 = (float) (r + 1) * line[2];
        for (int k = 1; k <= r; ++k)
        {
            const float* v = pixel (k);
            s0 += v[0];
            s1 += v[1];
            s2 += v[2];
        }
        const auto step = [&] (int p, const float* entering, const float* leaving) {
            target[3 * p] = s0 * scale;
            target[3 * p + 1] = s1 * scale;
            target[3 * p + 2] = s2 * scale;
            // The difference is taken before it is added, as in `boxBlurLine`; regrouping would
            // change the rounding.
            s0 += entering[0] - leaving[0];
            s1 += entering[1] - leaving[1];
            s2 += entering[2] - leaving[2];
        };
        int p = 0;
        for (; p < middle; ++p)
            step (p, pixel (p + r + 1), line);
        for (; p < tail; ++p)
            step (p, line + 3 * (p + r + 1), line + 3 * (p - r));
        for (; p < width; ++p)
            step (p, pixel (p + r + 1), pixel (p - r));
    }
}

void boxBlurColumns (const float* in, float* out, int rows, int rowFloats, int r, float* sums) noexcept
{
    if (rows <= 0)
        return;
    const float scale = 1.0f / (float) (2 * r + 1);
    const auto row = [&] (int index) { return in + (size_t) juce::jlimit (0, rows - 1, index) * (size_t) rowFloats; };
    const float* first = row (0);
    for (int c = 0; c < rowFloats; ++c)
        sums[c] = (float) (r + 1) * first[c];
    for (int k = 1; k <= r; ++k)
    {
        const float* next = row (k);
        for (int c = 0; c < rowFloats; ++c)
            sums[c] += next[c];
    }
    for (int p = 0; p < rows; ++p)
    {
        float* target = out + (size_t) p * (size_t) rowFloats;
        // Clamping picks whole rows, so the inner loop runs over plain memory without an index
        // check.
        const float* entering = row (p + r + 1);
        const float* leaving = row (p - r);
        for (int c = 0; c < rowFloats; ++c)
        {
            target[c] = sums[c] * scale;
            sums[c] += entering[c] - leaving[c];
        }
    }
}
} // namespace veskcarapace::detail
