#pragma once

#include "platform/TripleHandover.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace veskcarapace
{
/** The process-wide source of the carapace texture: a lit relief of shell
    cells in a drifting palette, rendered by its own thread into two small
    pictures of the 900 x 2560 design canvas (a lightly blurred full picture
    and a heavily blurred half picture). The drift is slow: the thread renders
    as often as the picture moves by about a colour level, at most 20 frames
    a second and at least one a second.
    Holders share it through `juce::SharedResourcePointer<Field>`: the first
    creates it and its thread, the last one to let go stops both. The thread
    renders only while someone keeps stamping `demandMs`; the message thread
    picks up the newest frame with `poll`. */
class Field : private juce::Thread
{
public:
    static constexpr int fullWidth = 113, fullHeight = 320, halfWidth = 57, halfHeight = 160;
    static constexpr int fullPixels = fullWidth * fullHeight, halfPixels = halfWidth * halfHeight;
    /** The shortest and the longest time between the starts of two rendered frames. */
    static constexpr double frameSpacingMs = 50.0, longestSpacingMs = 1000.0;
    /** How far, in colour levels of some channel of some pixel, the picture
        may drift from one rendered frame to the next: a frame any closer to
        the one before is not worth rendering. */
    static constexpr float levelsPerFrame = 1.0f;

    /** One rendered frame: opaque ARGB words, row-major, top row first. */
    struct Frame
    {
        std::vector<juce::uint32> full, half;
    };

    /** Who runs the render loop: the field's own thread, or the caller
        through `precompute` and `framePass` (no thread is started). */
    enum class Driver
    {
        ownThread,
        caller
    };

    /** Made by `juce::SharedResourcePointer`: driven as `sharedDriver` says. */
    Field();
    explicit Field (Driver driver);

    /** Who drives the shared field the next first holder creates: its own
        thread unless a test takes the frames into its own hands. */
    static std::atomic<Driver>& sharedDriver() noexcept;
    ~Field() override;

    // Message thread ----------------------------------------------------------
    juce::Image fullImage, halfImage;
    bool hasFrame = false;
    juce::uint32 frameCount = 0;

    /** Copies the newest finished frame into the images, when there is one. */
    void poll();

    // Any thread --------------------------------------------------------------
    /** The millisecond counter of the last demand for frames; users stamp it
        at least every 500 ms while they want frames. */
    std::atomic<juce::uint32> demandMs;

    // Render side (the own thread, or the caller with Driver::caller) ------------
    /** The one-time per-pixel precomputation, row by row; asks `stop` before
        each row and returns false when it stopped early. */
    bool precompute (const std::function<bool()>& stop);
    /** One pass of the frame loop at the given clock readings: when the
        demand is fresh, advances the animation, renders a frame and publishes
        it (true); otherwise idles (false). */
    bool framePass (juce::uint32 nowMs, double nowHiResMs);
    /** The animation phase. Render side. */
    double phase() const noexcept { return phi; }
    /** How long after the start of the last frame the next is due, from how
        fast the last two frames drifted apart. Render side. */
    double spacingMs() const noexcept { return spacing; }

private:
    void run() override;
    void renderFrame (Frame& frame);
    void shade();
    void downsampleAndBlur();
    void planNextFrame (double frameMs);

    std::array<Frame, 3> frames;
    veskplatform::TripleHandover slots;
    bool precomputed = false;

    std::vector<float> normalX, normalY, normalZ, hueBase, baseR, baseG, baseB, vignette;
    std::array<float, 1025> cosTable {};
    std::array<float, 257> shadeTable {};
    std::vector<float> fullRgb, fullTmp, halfRgb, halfTmp, blurSums;
    std::vector<float> lastFullRgb, lastHalfRgb; // the frame rendered before, to tell the drift

    double prevMs = -1.0, phi = 0.0, spacing = frameSpacingMs;

    JUCE_DECLARE_NON_COPYABLE (Field)
};
} // namespace veskcarapace
