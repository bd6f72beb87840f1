#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen
{
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba mix (Rgba a, Rgba b, float t);
Rgba hex (uint32_t rgb, float alpha = 1.0f);

/** A small software raster: straight-alpha RGBA pixels with anti-aliased
    shapes drawn by coverage, enough for flat house-style skin art. */
class Canvas
{
public:
    Canvas (int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    void fill (Rgba colour);
    void verticalGradient (float x0, float y0, float x1, float y1, Rgba top, Rgba bottom);
    void roundedRect (float x0, float y0, float x1, float y1, float radius, Rgba colour);
    void roundedRectOutline (float x0, float y0, float x1, float y1, float radius, float thickness, Rgba colour);
    void circle (float cx, float cy, float radius, Rgba colour);
    void ring (float cx, float cy, float radius, float thickness, Rgba colour);
    void line (float x0, float y0, float x1, float y1, float thickness, Rgba colour);
    void grain (float amount, uint32_t seed);

    /** 8-bit RGBA rows, top first. */
    std::vector<uint8_t> toBytes() const;

private:
    void blend (int x, int y, Rgba c, float coverage);
    template <typename DistanceFn>
    void shade (float x0, float y0, float x1, float y1, Rgba colour, DistanceFn signedDistance);

    int w, h;
    std::vector<Rgba> px;
};
} // namespace artgen
