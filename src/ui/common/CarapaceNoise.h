#pragma once

#include <juce_core/juce_core.h>

/** The noise that shapes the carapace relief: hashed lattice values, value
    noise, fractal noise, cell distances and the height field built from them.
    Pure functions of the render thread; single precision throughout. */
namespace veskcarapace::detail
{
struct V2
{
    float x = 0.0f, y = 0.0f;
};

inline float frac (float v) noexcept { return v - std::floor (v); }
/** Smoothstep on 0..1: t t (3 - 2 t). */
inline float smooth (float t) noexcept { return t * t * (3.0f - 2.0f * t); }
inline float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

/** A pseudo-random value in 0..1 for a lattice point. */
float cellHash (V2 c) noexcept;
/** Smoothly blended lattice hashes. */
float valueNoise (V2 q) noexcept;
/** Five octaves of value noise; 0..0.96875. */
float fbm (V2 q) noexcept;
/** Distance to the nearest (x) and second-nearest (y) cell feature point. */
V2 voronoi (V2 p) noexcept;
/** Relief height: raised cell plates falling off at their borders, plus grain. */
float height (V2 p) noexcept;

/** Brightness factor of full pixel (column, row), 0.55 at far corners to 1 in the middle. */
float vignette (int column, int row) noexcept;

/** One box-blur pass of radius r along a line of n samples (stride apart)
    of interleaved RGB, each channel on its own: every output is the mean of
    the 2r + 1 inputs around it, indices clamped to the line. */
void boxBlurLine (const float* in, float* out, int n, int stride, int r) noexcept;

/** `boxBlurLine` along each of `rows` rows of `width` interleaved RGB
    pixels, the three channels' running sums side by side and the clamped
    ends apart from the middle, where no index needs clamping. Each row gets
    to the bit what `boxBlurLine` gives it alone. */
void boxBlurRows (const float* in, float* out, int rows, int width, int r) noexcept;

/** `boxBlurLine` down every column of a picture of `rows` rows of
    `rowFloats` floats at once, reading and writing whole rows in memory
    order: a column walked with a row's stride misses the cache at every
    sample. Each column gets to the bit what `boxBlurLine` gives it alone.
    `sums` is scratch for `rowFloats` floats. */
void boxBlurColumns (const float* in, float* out, int rows, int rowFloats, int r, float* sums) noexcept;
} // namespace veskcarapace::detail
