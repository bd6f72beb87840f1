/*
 * Draws anti-aliased shapes into an array of float pixels and converts them to bytes at the end.
 * Each shape supplies a signed distance, negative inside and measured in pixels; shade turns it
 * into a coverage per pixel, and blend lays the colour over what is there. Draw order therefore
 * matters, with later shapes on top. Gradients go through blend too, while fill and grain change
 * the pixels directly.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace artgen
{
// The factor is not clamped, so values outside 0 to 1 extrapolate.
Rgba mix (Rgba a, Rgba b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

// 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0.
Rgba hex (uint32_t rgb, float alpha)
{
    return { ((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha };
}

// Pixels start as opaque black, the default of Rgba; a transparent image needs a fill with alpha 0
// first.
Canvas::Canvas (int width, int height) : w (width), h (height), px ((size_t) width * (size_t) height) {}

void Canvas::fill (Rgba colour) { std::fill (px.begin(), px.end(), colour); }

void Canvas::blend (int x, int y, Rgba c, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.0f)
        return;
    auto& d = px[(size_t) y * (size_t) w + (size_t) x];
    const float sa = c.a * std::min (coverage, 1.0f);
    // Source-over for straight alpha. Half-transparent paint on an opaque pixel gives sa = 0.5 and
    // oa = 1, an even mix; on a fully transparent pixel the result is the paint's own colour.
    const float oa = sa + d.a * (1.0f - sa);
    // Nothing is visible, and the divisions below would be by zero.
    if (oa <= 0.0f)
        return;
    d.r = (c.r * sa + d.r * d.a * (1.0f - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1.0f - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1.0f - sa)) / oa;
    d.a = oa;
}

template <typename DistanceFn>
void Canvas::shade (float x0, float y0, float x1, float y1, Rgba colour, DistanceFn signedDistance)
{
    // The extra pixel on each side leaves room for the soft edge; the clipping keeps the loops on
    // the canvas.
    const int ix0 = std::max (0, (int) std::floor (x0) - 1), iy0 = std::max (0, (int) std::floor (y0) - 1);
    const int ix1 = std::min (w - 1, (int) std::ceil (x1) + 1), iy1 = std::min (h - 1, (int) std::ceil (y1) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            blend (x, y, colour, std::clamp (0.5f - signedDistance (x + 0.5f, y + 0.5f), 0.0f, 1.0f));
}

void Canvas::verticalGradient (float x0, float y0, float x1, float y1, Rgba top, Rgba bottom)
{
    for (int y = std::max (0, (int) y0); y < std::min (h, (int) y1); ++y)
    {
        // For rows 0 to 10 the last row drawn is 9, at t = 0.9, so the bottom colour itself is not
        // reached. The lower limit of 1 avoids dividing by zero.
        const auto c = mix (top, bottom, (y - y0) / std::max (1.0f, y1 - y0));
        for (int x = std::max (0, (int) x0); x < std::min (w, (int) x1); ++x)
            blend (x, y, c, 1.0f);
    }
}

// Folds the point into one quadrant and measures to a box shrunk by the radius, then subtracts the
// radius. For a 20 by 10 box with radius 2 the centre gives -3 - 2 = -5, its distance to the
// nearest edge. The radius should be at most half the shorter side, or the shrunk box turns
// negative.
static float roundedBoxDistance (float px, float py, float x0, float y0, float x1, float y1, float r)
{
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    const float qx = std::abs (px - cx) - hx, qy = std::abs (py - cy) - hy;
    const float outside = std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f));
    return outside + std::min (std::max (qx, qy), 0.0f) - r;
}

void Canvas::roundedRect (float x0, float y0, float x1, float y1, float radius, Rgba colour)
{
    shade (x0, y0, x1, y1, colour, [=] (float x, float y) { return roundedBoxDistance (x, y, x0, y0, x1, y1, radius); });
}

void Canvas::roundedRectOutline (float x0, float y0, float x1, float y1, float radius, float thickness, Rgba colour)
{
    shade (x0, y0, x1, y1, colour, [=] (float x, float y) {
        return std::abs (roundedBoxDistance (x, y, x0, y0, x1, y1, radius)) - thickness * 0.5f;
    });
}

void Canvas::circle (float cx, float cy, float radius, Rgba colour)
{
    shade (cx - radius, cy - radius, cx + radius, cy + radius, colour,
           [=] (float x, float y) { return std::hypot (x - cx, y - cy) - radius; });
}

// The band is centred on the radius: radius 10 and thickness 4 cover 8 to 12.
void Canvas::ring (float cx, float cy, float radius, float thickness, Rgba colour)
{
    const float outer = radius + thickness;
    shade (cx - outer, cy - outer, cx + outer, cy + outer, colour,
           [=] (float x, float y) { return std::abs (std::hypot (x - cx, y - cy) - radius) - thickness * 0.5f; });
}

void Canvas::line (float x0, float y0, float x1, float y1, float thickness, Rgba colour)
{
    // The lower limit keeps a line of zero length from dividing by zero; it comes out as a dot.
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max (1e-6f, dx * dx + dy * dy);
    shade (std::min (x0, x1) - thickness, std::min (y0, y1) - thickness, std::max (x0, x1) + thickness,
           std::max (y0, y1) + thickness, colour, [=] (float x, float y) {
               // Clamping to the segment's ends gives the line round caps.
               const float t = std::clamp (((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
               return std::hypot (x - (x0 + t * dx), y - (y0 + t * dy)) - thickness * 0.5f;
           });
}

void Canvas::grain (float amount, uint32_t seed)
{
    // The same seed repeats the same noise. Adding 1 gives seed 0 a non-zero state, as this
    // xorshift generator can never leave zero.
    uint32_t s = seed * 2654435761u + 1u;
    for (auto& p : px)
    {
        s ^= s << 13; s ^= s >> 17; s ^= s << 5;
        // Runs from -amount/2 to +amount/2. One value serves all three channels, so the grain
        // shifts brightness and leaves alpha alone.
        const float n = ((float) (s & 0xffff) / 65535.0f - 0.5f) * amount;
        p.r = std::clamp (p.r + n, 0.0f, 1.0f);
        p.g = std::clamp (p.g + n, 0.0f, 1.0f);
        p.b = std::clamp (p.b + n, 0.0f, 1.0f);
    }
}

std::vector<uint8_t> Canvas::toBytes() const
{
    std::vector<uint8_t> out (px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i)
    {
        out[i * 4 + 0] = (uint8_t) std::lround (std::clamp (px[i].r, 0.0f, 1.0f) * 255.0f);
        out[i * 4 + 1] = (uint8_t) std::lround (std::clamp (px[i].g, 0.0f, 1.0f) * 255.0f);
        out[i * 4 + 2] = (uint8_t) std::lround (std::clamp (px[i].b, 0.0f, 1.0f) * 255.0f);
        out[i * 4 + 3] = (uint8_t) std::lround (std::clamp (px[i].a, 0.0f, 1.0f) * 255.0f);
    }
    return out;
}
} // namespace artgen
