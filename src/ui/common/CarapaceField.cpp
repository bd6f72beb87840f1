/*
 * Renders a slowly drifting, lit relief as blurred pictures at full and half size. precompute()
 * builds the tables that do not depend on time; after it, each framePass() advances the phase,
 * renders into the write slot, publishes it and plans the delay to the next frame. run() repeats
 * this on the field's own thread, unless another driver was chosen. poll() is the receiving end:
 * it takes a published frame and copies it into the images. Frames stop while the demand time is
 * more than 500 ms old.
 */
#include "ui/common/CarapaceField.h"

#include "ui/common/CarapaceNoise.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veskcarapace
{
namespace
{
using detail::V2;

constexpr juce::uint32 opaqueBlack = 0xFF000000u;
constexpr int stopWaitMs = 4000;
/** How fast the animation phase runs. */
constexpr double phasePerSecond = 0.21;
/** How much later than planned a frame may start and still move the drift on
    by all the time that passed: a longer stall moves it by no more. */
constexpr double lateSlackMs = 70.0;

/** Linear lookup in a table sampled at whole positions. */
template <size_t size>
float lookup (const std::array<float, size>& table, float position) noexcept
{
    // Positions outside the table are held at its ends, and at the last entry both neighbours are
    // the same one. Position 64.5 gives the mean of entries 64 and 65.
    const int last = (int) size - 1;
    const float p = juce::jlimit (0.0f, (float) last, position);
    const int index = (int) p;
    const int next = std::min (index + 1, last);
    const float weight = p - (float) index;
    return table[(size_t) index] + (table[(size_t) next] - table[(size_t) index]) * weight;
}

juce::uint32 toByte (float v) noexcept
{
    // Written as a negated test so that NaN also gives 0, as converting it to an integer would be
    // undefined.
    if (! (v >= 0.0f))
        return 0;
    return (juce::uint32) (std::min (v, 1.0f) * 255.0f + 0.5f);
}

void toWords (const std::vector<float>& rgb, std::vector<juce::uint32>& words) noexcept
{
    // Packs interleaved R, G, B floats into ARGB words: 0.5, 0, 1 becomes 0xFF8000FF. The word
    // count sets the length, so rgb must hold three floats per word.
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = opaqueBlack | (toByte (rgb[3 * k]) << 16) | (toByte (rgb[3 * k + 1]) << 8) | toByte (rgb[3 * k + 2]);
}

/** Three box blurs of the given radii, each a horizontal then a vertical pass. */
void blur (std::vector<float>& rgb, std::vector<float>& tmp, std::vector<float>& sums, int width, int height,
           std::initializer_list<int> radii)
{
    sums.resize ((size_t) (3 * width));
    for (int r : radii)
    {
        // Rows go from rgb to tmp and columns back, so each round ends with its result in rgb. The
        // column pass gets 3 * width because each channel counts as a column of its own.
        detail::boxBlurRows (rgb.data(), tmp.data(), height, width, r);
        detail::boxBlurColumns (tmp.data(), rgb.data(), height, 3 * width, r, sums.data());
    }
}

/** The largest difference between two pictures in any channel of any pixel, in colour levels as shown. */
float levelsApart (const std::vector<float>& a, const std::vector<float>& b) noexcept
{
    float largest = 0.0f;
    // Clamped first, because toWords() clamps too: 1.0 against 1.2 looks the same and counts as no
    // difference.
    for (size_t k = 0; k < a.size(); ++k)
        largest = std::max (largest, std::abs (detail::clamp01 (a[k]) - detail::clamp01 (b[k])));
    return 255.0f * largest;
}

void copyInto (juce::Image& image, const std::vector<juce::uint32>& words, int width, int height)
{
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    // Goes row by row because an image line may be longer than its visible pixels. With alpha at
    // 255, premultiplied and plain colours are equal.
    for (int row = 0; row < height; ++row)
        std::memcpy (bitmap.getLinePointer (row), words.data() + (size_t) (row * width),
                     sizeof (juce::uint32) * (size_t) width);
}
} // namespace

std::atomic<Field::Driver>& Field::sharedDriver() noexcept
{
    static std::atomic<Driver> driver { Driver::ownThread };
    return driver;
}

// The shared driver is read once here; changing it later affects only fields made afterwards.
Field::Field() : Field (sharedDriver().load()) {}

Field::Field (Driver driver)
    : juce::Thread ("Vesk CARAPACE field"),
      fullImage (juce::Image::ARGB, fullWidth, fullHeight, true, juce::SoftwareImageType()),
      halfImage (juce::Image::ARGB, halfWidth, halfHeight, true, juce::SoftwareImageType()),
      demandMs (juce::Time::getMillisecondCounter())
{
    // Sizes the buffers as well as blackening them: toWords() takes its pixel count from them.
    for (auto& frame : frames)
    {
        frame.full.assign (fullPixels, opaqueBlack);
        frame.half.assign (halfPixels, opaqueBlack);
    }
    // With any other driver no thread starts, and the caller has to run precompute() and
    // framePass() itself.
    if (driver == Driver::ownThread)
        startThread (juce::Thread::Priority::low);
}

Field::~Field()
{
    // The thread uses this object's buffers, so it must end before they are destroyed. The flag is
    // set before the wake-up, so a waiting run() sees it at once.
    signalThreadShouldExit();
    notify();
    stopThread (stopWaitMs);
}

void Field::run()
{
    // The stop test is polled once per row, so closing need not wait for the whole table.
    precompute ([this] { return threadShouldExit(); });
    while (! threadShouldExit())
    {
        const double started = juce::Time::getMillisecondCounterHiRes();
        if (! framePass (juce::Time::getMillisecondCounter(), started))
        {
            // Nothing to draw: looks again after 150 ms, or sooner when notified.
            wait (150);
            continue;
        }
        // Takes the rendering time off the wait: spacing 50 after 12 ms of work leaves about 38.
        // The minimum of 1 matters, as a negative timeout would wait indefinitely.
        wait (juce::jmax (1, (int) (started + spacing - juce::Time::getMillisecondCounterHiRes())));
    }
}

bool Field::precompute (const std::function<bool()>& stop)
{
    normalX.assign (fullPixels, 0.0f);
    normalY.assign (fullPixels, 0.0f);
    normalZ.assign (fullPixels, 1.0f);
    hueBase.assign (fullPixels, 0.0f);
    baseR.assign (fullPixels, 0.0f);
    baseG.assign (fullPixels, 0.0f);
    baseB.assign (fullPixels, 0.0f);
    vignette.assign (fullPixels, 1.0f);

    for (int i = 0; i < fullHeight; ++i)
    {
        if (stop && stop())
            return false;
        for (int j = 0; j < fullWidth; ++j)
        {
            // Sums four samples per pixel, at offsets 0.25 and 0.75 each way, to smooth the
            // relief's edges.
            float nx = 0.0f, ny = 0.0f, nz = 0.0f, heightSum = 0.0f;
            for (int b = 0; b < 2; ++b)
                for (int a = 0; a < 2; ++a)
                {
                    const float sx = (float) j + 0.25f + 0.5f * (float) a, sy = (float) i + 0.25f + 0.5f * (float) b;
                    const float x = sx * 900.0f / 113.0f, y = sy * 8.0f;
                    // Puts x = 450 at 0 and flips the vertical axis, so p.y grows upwards while
                    // rows count down.
                    const V2 p { 2.0f * (x - 450.0f) / 562.5f, 2.0f * (1280.0f - y) / 562.5f };
                    const float h = detail::height (p);
                    // Forward differences over 0.005 give the slope; (gx, gy, 1) scaled to unit
                    // length is the sample's normal.
                    const float hx = detail::height ({ p.x + 0.005f, p.y });
                    const float hy = detail::height ({ p.x, p.y + 0.005f });
                    const float gx = -82.5f * (hx - h), gy = -82.5f * (hy - h);
                    const float w = 1.0f / std::sqrt (gx * gx + gy * gy + 1.0f);
                    nx += gx * w;
                    ny += gy * w;
                    nz += w;
                    heightSum += h;
                }
            const int k = i * fullWidth + j;
            // The sum of unit normals is shorter than 4 where they disagree, so it is normalised
            // again. nz is a sum of positive terms, which keeps the length above zero.
            const float length = std::sqrt (nx * nx + ny * ny + nz * nz);
            normalX[(size_t) k] = nx / length;
            normalY[(size_t) k] = ny / length;
            normalZ[(size_t) k] = nz / length;
            const float m = heightSum / 4.0f;
            hueBase[(size_t) k] = 2.1f * m;
            baseR[(size_t) k] = 0.03f + 0.05f * m;
            baseG[(size_t) k] = 0.034f + 0.05f * m;
            baseB[(size_t) k] = 0.038f + 0.05f * m;
            vignette[(size_t) k] = detail::vignette (j, i);
        }
    }

    for (size_t k = 0; k < 1024; ++k)
        cosTable[k] = (float) std::cos (juce::MathConstants<double>::twoPi * (double) k / 1024.0);
    // The extra end entry repeats cos 0, so interpolation runs smoothly across the wrap from 1023
    // to 1024.
    cosTable[1024] = 1.0f;
    for (size_t k = 0; k < 256; ++k)
        shadeTable[k] = (float) std::pow ((double) k / 256.0, 1.4);
    shadeTable[256] = 1.0f;
    fullRgb.assign (3 * fullPixels, 0.0f);
    fullTmp.assign (3 * fullPixels, 0.0f);
    halfRgb.assign (3 * halfPixels, 0.0f);
    halfTmp.assign (3 * halfPixels, 0.0f);
    // Set last: framePass() refuses to draw until the tables are complete.
    precomputed = true;
    return true;
}

bool Field::framePass (juce::uint32 nowMs, double nowHiResMs)
{
    if (! precomputed || nowMs - demandMs.load (std::memory_order_relaxed) > 500u)
    {
        // A negative time marks a restart, so the first frame after a pause moves by one nominal
        // step instead of by the whole pause.
        prevMs = -1.0;
        spacing = frameSpacingMs;
        return false;
    }
    // spacing is still the delay planned by the previous frame: at 100 ms, a frame arriving after
    // 300 ms counts as 170.
    const double dt = prevMs < 0.0 ? frameSpacingMs / 1000.0
                                   : juce::jlimit (0.0, (spacing + lateSlackMs) / 1000.0, (nowHiResMs - prevMs) / 1000.0);
    const double step = phasePerSecond * dt;
    phi += step;
    renderFrame (frames[(size_t) slots.writeSlot()]);
    slots.publish();
    // Needs the pictures just rendered and the step that led to them, so it follows renderFrame().
    planNextFrame (step);
    prevMs = nowHiResMs;
    return true;
}

void Field::planNextFrame (double step)
{
    // The drift is smooth and nearly steady: the next frame is due when it
    // will have moved the picture by about `levelsPerFrame`, as the last step
    // did in proportion. Frames any closer would differ by less than a level,
    // which nobody sees.
    if (lastFullRgb.empty() || step <= 0.0)
        spacing = frameSpacingMs;
    else
    {
        // Example: a step of 0.021 is 100 ms of drift; if it moved the picture by 0.5 levels, one
        // level takes 200 ms. No drift at all would divide by zero, hence the separate case.
        const double drift = std::max (levelsApart (fullRgb, lastFullRgb), levelsApart (halfRgb, lastHalfRgb));
        const double msPerLevel = drift > 0.0 ? step / drift / phasePerSecond * 1000.0 : longestSpacingMs;
        spacing = juce::jlimit (frameSpacingMs, longestSpacingMs, (double) levelsPerFrame * msPerLevel);
    }
    // Kept after the comparison, as the reference for the next frame.
    lastFullRgb = fullRgb;
    lastHalfRgb = halfRgb;
}

void Field::renderFrame (Frame& frame)
{
    // The order matters: shade() fills fullRgb, the second step derives the half picture and blurs
    // both, and only then are they packed.
    shade();
    downsampleAndBlur();
    toWords (fullRgb, frame.full);
    toWords (halfRgb, frame.half);
}

void Field::shade()
{
    // The phases advance at the same rates as the multipliers below, so time acts like adding g to
    // u in every channel; 0.33 and 0.67 set the channels apart.
    const double g = 0.045 * phi;
    const float phases[3] = { detail::frac ((float) g), detail::frac ((float) (1.07 * g + 0.33)),
                              detail::frac ((float) (1.15 * g + 0.67)) };
    constexpr float multipliers[3] = { 1.0f, 1.07f, 1.15f };

    // The light sways around the z axis while the view direction circles more widely. Both are
    // made unit vectors once per frame, and vl, their dot product, is shared by all pixels.
    const double lx = 0.35 * std::sin (0.11 * phi), ly = 0.3 * std::cos (0.13 * phi);
    const double lNorm = std::sqrt (lx * lx + ly * ly + 1.0);
    const float Lx = (float) (lx / lNorm), Ly = (float) (ly / lNorm), Lz = (float) (1.0 / lNorm);
    const double vx = std::cos (0.21 * phi), vy = std::sin (0.17 * phi);
    const double vNorm = std::sqrt (vx * vx + vy * vy + 0.64);
    const float Vx = (float) (vx / vNorm), Vy = (float) (vy / vNorm), Vz = (float) (0.8 / vNorm);
    const float vl = Vx * Lx + Vy * Ly + Vz * Lz;

    const float* bases[3] = { baseR.data(), baseG.data(), baseB.data() };
    for (size_t k = 0; k < (size_t) fullPixels; ++k)
    {
        const float nx = normalX[k], ny = normalY[k], nz = normalZ[k];
        const float d = nx * Lx + ny * Ly + nz * Lz;
        const float diffuse = detail::clamp01 (d);
        // The reflected light direction dotted with the view, expanded to 2(N.V)(N.L) - V.L. It
        // uses d before clamping.
        const float s = std::max (0.0f, 2.0f * (nx * Vx + ny * Vy + nz * Vz) * d - vl);
        // Most of the relief faces away from the highlight: pow (0, 26) is 0, and slow.
        const float spec = s > 0.0f ? std::pow (s, 26.0f) : 0.0f;
        const float u = 1.6f * diffuse + hueBase[k];
        // The table is read by darkness: full light gives 0 and kd 0.0564, no light gives 1 and kd
        // 0.188.
        const float shadeValue = lookup (shadeTable, (1.0f - diffuse) * 256.0f);
        const float kd = (0.7f * shadeValue + 0.3f) * 0.188f;
        for (size_t c = 0; c < 3; ++c)
        {
            // frac keeps the position within one cosine turn: tc 0 gives palette 1, tc 0.5 gives
            // 0.
            const float tc = detail::frac (multipliers[c] * u + phases[c]);
            const float palette = 0.5f + 0.5f * lookup (cosTable, tc * 1024.0f);
            // The highlight is tinted by the palette as well, and the vignette scales the whole
            // sum.
            fullRgb[3 * k + c] = (bases[c][k] + palette * kd + 0.165f * spec * palette) * vignette[k];
        }
    }
}

void Field::downsampleAndBlur()
{
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
        {
            // With an odd full width the last half-size column has one source column left, which
            // is then used twice.
            const int x0 = 2 * x, x1 = std::min (2 * x + 1, fullWidth - 1);
            const int r0 = 2 * y * fullWidth, r1 = (2 * y + 1) * fullWidth;
            for (int c = 0; c < 3; ++c)
                halfRgb[(size_t) (3 * (y * halfWidth + x) + c)]
                    = 0.25f
                      * (fullRgb[(size_t) (3 * (r0 + x0) + c)] + fullRgb[(size_t) (3 * (r0 + x1) + c)]
                         + fullRgb[(size_t) (3 * (r1 + x0) + c)] + fullRgb[(size_t) (3 * (r1 + x1) + c)]);
        }
    // Both blurs work in place, so they come after the loop, which needs the unblurred full
    // picture. blurSums is resized on each call and can serve both.
    blur (halfRgb, halfTmp, blurSums, halfWidth, halfHeight, { 10, 11, 11 });
    blur (fullRgb, fullTmp, blurSums, fullWidth, fullHeight, { 4, 5, 5 });
}

void Field::poll()
{
    // Without a new frame the images and the count stay as they are.
    if (! slots.take())
        return;
    const auto& frame = frames[(size_t) slots.readSlot()];
    // The images are written here and not in framePass(), so rendering works on the frame buffers
    // alone.
    copyInto (fullImage, frame.full, fullWidth, fullHeight);
    copyInto (halfImage, frame.half, halfWidth, halfHeight);
    ++frameCount;
    hasFrame = true;
}
} // namespace veskcarapace
