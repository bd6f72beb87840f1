#include "ui/common/CarapaceStretch.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace veskcarapace
{
namespace
{
/** The renderer's stepping of a fixed-point coordinate along a span: from
    n1 to n2 in `steps` equal steps, the remainder spread Bresenham-fashion. */
struct Stepper
{
    Stepper (int n1, int n2, int steps, int offset) noexcept : numSteps (steps)
    {
        step = (n2 - n1) / numSteps;
        remainder = modulo = (n2 - n1) % numSteps;
        n = n1 + offset;
        if (modulo <= 0)
        {
            modulo += numSteps;
            remainder += numSteps;
            --step;
        }
        modulo -= numSteps;
    }

    int next() noexcept
    {
        const int here = n;
        modulo += remainder;
        n += step;
        if (modulo > 0)
        {
            modulo -= numSteps;
            ++n;
        }
        return here;
    }

    int n, numSteps, step, modulo, remainder;
};

/** A source position in 1/256 pixel as its left (or top) pixel and the
    weight of the next one; off the interior the edge pixel alone. */
struct Tap
{
    int at, weight;
};

Tap tapOf (int hiRes, int last) noexcept
{
    const int lo = hiRes >> 8;
    if (lo < 0)
        return { 0, 0 };
    if (lo >= last)
        return { last, 0 };
    return { lo, hiRes & 255 };
}
/** A column's left source pixel and the weights of it and the next one. A
    right weight of 0 reads one column on (the spare one past the last is
    there for this) and adds nothing. */
struct ColumnTap
{
    int at;
    float left, right;
};

/** One row of four-channel pixels from its mixed source row, each pixel's
    four channels at once: the same sums as one channel at a time, each exact. */
void blendColumns (const float* mixed, const std::vector<ColumnTap>& columns, juce::uint8* dest) noexcept
{
    using Floats = float __attribute__ ((vector_size (16)));
    using Ints = std::int32_t __attribute__ ((vector_size (16)));
    using Bytes = std::uint8_t __attribute__ ((vector_size (4)));
    const Floats half { 32768.0f, 32768.0f, 32768.0f, 32768.0f };
    for (const auto& c : columns)
    {
        Floats left, right;
        std::memcpy (&left, mixed + 4 * c.at, sizeof (left));
        std::memcpy (&right, mixed + 4 * c.at + 4, sizeof (right));
        const Floats sum = half + c.left * left + c.right * right;
        const Bytes pixel = __builtin_convertvector (__builtin_convertvector (sum, Ints) >> 16, Bytes);
        std::memcpy (dest, &pixel, sizeof (pixel));
        dest += 4;
    }
}

/** Each row: every source column blended between its two source rows once,
    then each pixel between its two columns. The renderer's four-tap sum
    splits into these two exactly; every sum stays below 2^24, so floats
    hold it exactly and the last step is the renderer's shift by 16. */
template <int channels, typename RowTap>
void blendRows (const juce::Image::BitmapData& in, juce::Image::BitmapData& out, const std::vector<ColumnTap>& columns,
                int rows, RowTap&& rowTap)
{
    const int sourceValues = in.width * channels;
    std::vector<float> mixed ((size_t) sourceValues + channels);
    for (int y = 0; y < rows; ++y)
    {
        const Tap row = rowTap (y);
        const auto* upper = in.getLinePointer (row.at);
        const auto* lower = row.weight > 0 ? in.getLinePointer (row.at + 1) : upper;
        const auto keep = (float) (256 - row.weight), take = (float) row.weight;
        for (int i = 0; i < sourceValues; ++i)
            mixed[(size_t) i] = keep * (float) upper[i] + take * (float) lower[i];

        auto* dest = out.getLinePointer (y);
        if constexpr (channels == 4)
            blendColumns (mixed.data(), columns, dest);
        else
            for (const auto& c : columns)
            {
                const float* left = mixed.data() + c.at * channels;
                for (int k = 0; k < channels; ++k)
                    dest[k] = (juce::uint8) ((juce::uint32) (32768.0f + c.left * left[k] + c.right * left[k + channels]) >> 16);
                dest += channels;
            }
    }
}
} // namespace

void stretchRows (const juce::Image& source, int height, int top, juce::Image& band, bool atClipEdge)
{
    const int width = band.getWidth(), rows = band.getHeight();
    const int sw = source.getWidth(), sh = source.getHeight();
    if (width <= 0 || rows <= 0 || sw <= 0 || sh <= 0 || height <= 0)
        return;
    jassert (band.getFormat() == source.getFormat());

    // The same transform, inverted in the same arithmetic, as a draw of the
    // whole picture to (0, -top, width, height) hands the renderer.
    const auto inverse = juce::AffineTransform::scale ((float) width / (float) sw, (float) height / (float) sh)
                             .translated (0.0f, (float) -top)
                             .inverted();
    // A span of n pixels from x on row y, as the renderer sets one up.
    const auto spanEnds = [&inverse] (int x, int n, int y) {
        float x1 = (float) x + 0.5f, y1 = (float) y + 0.5f, x2 = x1 + (float) n, y2 = y1;
        inverse.transformPoints (x1, y1, x2, y2);
        return std::array<int, 4> { (int) (x1 * 256.0f), (int) (x2 * 256.0f), (int) (y1 * 256.0f),
                                    (int) (y2 * 256.0f) };
    };

    const auto rowTap = [&spanEnds] (int y) {
        const auto ends = spanEnds (0, 1, y);
        return Stepper (ends[2], ends[3], 1, -128).next();
    };

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (band, juce::Image::BitmapData::writeOnly);
    const int channels = in.pixelStride;

    // The inverse holds no shear: every column's source position is the same
    // on every row. A row the clip covers whole reaches the renderer as its
    // first pixel alone and the rest in one span, or, at the clip's edge, the
    // rest but the last in one span and the last alone.
    std::vector<ColumnTap> columns ((size_t) width);
    const auto stepColumns = [&] (int x, int n) {
        const auto ends = spanEnds (x, n, 0);
        Stepper across (ends[0], ends[1], n, -128);
        for (int i = x; i < x + n; ++i)
        {
            const auto tap = tapOf (across.next(), sw - 1);
            columns[(size_t) i] = { tap.at, (float) (256 - tap.weight), (float) tap.weight };
        }
    };
    stepColumns (0, 1);
    const int lastAlone = atClipEdge && width > 2 ? 1 : 0;
    if (width > 1)
        stepColumns (1, width - 1 - lastAlone);
    if (lastAlone > 0)
        stepColumns (width - 1, 1);
    if (channels == 4)
        blendRows<4> (in, out, columns, rows, [&] (int y) { return tapOf (rowTap (y), sh - 1); });
    else
        blendRows<3> (in, out, columns, rows, [&] (int y) { return tapOf (rowTap (y), sh - 1); });
}

void StretchedBand::draw (juce::Graphics& g, const juce::Image& source, juce::uint32 version, int width, int height,
                          int top, int visibleHeight)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return;
    auto& context = g.getInternalContext();
    if (std::abs (context.getPhysicalPixelScaleFactor() - 1.0f) > 1.0e-6f)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (source, 0, -top, width, height, 0, 0, source.getWidth(), source.getHeight());
        return;
    }

    const int first = juce::jmax (0, top), last = juce::jmin (height, top + visibleHeight);
    if (last <= first)
        return;
    const int rows = last - first;
    if (! band.isValid() || band.getWidth() != width || band.getHeight() != rows
        || band.getFormat() != source.getFormat())
    {
        band = juce::Image (source.getFormat(), width, rows, false, juce::SoftwareImageType());
        drawnFrom = nullptr;
    }
    if (drawnFrom != source.getPixelData() || drawnVersion != version || drawnHeight != height || drawnTop != first)
    {
        stretchRows (source, height, first, band, atClipEdge);
        drawnFrom = source.getPixelData();
        drawnVersion = version;
        drawnHeight = height;
        drawnTop = first;
    }
    g.drawImageAt (band, 0, first - top);
}

void StretchedBand::reset()
{
    band = juce::Image();
    drawnFrom = nullptr;
}
} // namespace veskcarapace
