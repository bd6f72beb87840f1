/*
 * On every panel tick the live EQ display is served first, then focusedPost picks at most one page
 * function. Published atomics and tap rings are read here, smoothed, and left in plain display
 * fields for paint to draw. Smoothing factors and hold counts are per tick, so a different poll
 * rate changes how fast the meters move.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "platform/MessageClock.h"

#include <cmath>

// The poll step that moves what the audio thread published for the POST
// displays into their fields: the EQ analyser's two spectra, the COMP band
// meters, the IMAGE scope and correlation, and the LIMIT history and meters.
// Only the page on screen is worked on; the EQ analyser runs whenever its
// display is live.

namespace
{
constexpr int analysisSize = 2048;
constexpr juce::uint32 analysisIntervalMs = 50;

/** The newest samples of a mono tap into the start of a zeroed block; returns the tap's count. */
juce::uint64 copyNewestBlock (const veskpost::TapRing<1>& ring, float* block)
{
    // The block must hold 4096 floats: samples fill the lower 2048, and the zeroed upper half is
    // working room for the transform. The returned count lets the caller drop a block that was not
    // filled.
    std::fill (block, block + 2 * analysisSize, 0.0f);
    const auto count = ring.samplesWritten();
    float* channels[] = { block };
    ring.copyNewest (count, channels, analysisSize);
    return count;
}

/** Window, transform and fold one block into a spectrum in dB: stored as it is
    the first time, then averaged by halves with what is there. */
void analyse (VeskPostEqDisplay& display, std::array<float, analysisSize / 2>& spectrum, bool averaged)
{
    auto* data = display.analysisBuffer.data();
    for (int i = 0; i < analysisSize; ++i)
        data[i] *= 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (analysisSize - 1));
    display.analyserFft.performFrequencyOnlyForwardTransform (data);
    for (int k = 0; k < analysisSize / 2; ++k)
    {
        // A full-scale sine centred on a bin comes out near 2048 / 4 = 512 after the window, so
        // this factor brings it to 1.0, shown as +6 dB. A zero bin takes -114, the same as the
        // floor of -120 + 6, because an infinite value would stick in the running average.
        const float m = data[k] * 4.0f / (float) analysisSize;
        const float d = m > 0.0f ? juce::jmax (20.0f * std::log10 (m), -120.0f) + 6.0f : -114.0f;
        spectrum[(size_t) k] = averaged ? (spectrum[(size_t) k] + d) * 0.5f : d;
    }
}
} // namespace

void VeskEditorContent::tickPostDisplays()
{
    auto& eq = postEqDisplay;
    if (eq.analyserLive)
    {
        eq.reloadFromProcessorIfChanged();
        syncPostEqTypeBox();
        eq.updateLiveEq();
        const auto now = veskclock::nowMs();
        if (now - eq.lastAnalysisMs >= analysisIntervalMs)
        {
            eq.lastAnalysisMs = now;
            std::array<float, 2 * analysisSize> wet {};
            const auto dryCount = copyNewestBlock (processor.eqAnalyzerDryRing, eq.analysisBuffer.data());
            const auto wetCount = copyNewestBlock (processor.eqAnalyzerRing, wet.data());
            if (dryCount >= (juce::uint64) analysisSize && wetCount >= (juce::uint64) analysisSize)
            {
                // Both calls take the same flag, still unset for the first pair, so neither
                // spectrum is averaged with old contents.
                analyse (eq, eq.spectrumIn, eq.spectrumValid);
                std::copy (wet.begin(), wet.end(), eq.analysisBuffer.begin());
                analyse (eq, eq.spectrumOut, eq.spectrumValid);
                eq.spectrumValid = true;
            }
        }
        eq.repaint();
    }

    if (sectionCollapsed[Post] || postDetailRect.isEmpty())
        return;
    if (focusedPost == 0)
        tickCompMeters();
    else if (focusedPost == 2)
        tickImageScope();
    else if (focusedPost == 3)
        tickLimitDisplay();
}

void VeskEditorContent::tickCompMeters()
{
    const auto& published = processor.getPostChain().comp.meters;
    // Each tick closes 42 % of the gap: from 0 towards -6 dB a bar shows -2.52, then about -3.98.
    for (size_t b = 0; b < 3; ++b)
        compMeters.bandGain[b] += (published[b].load (std::memory_order_relaxed) - compMeters.bandGain[b]) * 0.42f;
    compMeters.repaint();
}

void VeskEditorContent::tickImageScope()
{
    auto& scope = imageDisplay;
    if (! scope.scopeLive)
        return;
    const bool bypassed = processor.getPostChain().bypass[2].load (std::memory_order_relaxed);
    const auto count = processor.imageRing.samplesWritten();
    // If the bypass is switched while the tap stays still, the inner test passes again, so the
    // message in the cleared scope follows it.
    if ((juce::int64) count == scope.sampleCountSeen)
    {
        // The tap stopped: after five still ticks the trace is cleared once.
        if (scope.staleTicks++ >= 4 && (scope.hasTrace || scope.bypassShown != bypassed))
        {
            scope.hasTrace = false;
            scope.bypassShown = bypassed;
            scope.repaint();
        }
        return;
    }
    scope.staleTicks = 0;
    scope.sampleCountSeen = (juce::int64) count;
    constexpr int window = VeskPostImageDisplay::windowSamples;
    scope.left.assign ((size_t) window, 0.0f);
    scope.right.assign ((size_t) window, 0.0f);
    const int n = (int) juce::jmin (count, (juce::uint64) window);
    float* channels[] = { scope.left.data(), scope.right.data() };
    processor.imageRing.copyNewest (count, channels, n);
    if (n < 64)
        return;

    double ll = 0.0, rr = 0.0, lr = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double l = scope.left[(size_t) i], r = scope.right[(size_t) i];
        ll += l * l;
        rr += r * r;
        lr += l * r;
    }
    // Near silence keeps the last correlation. Equal channels give +1, inverted ones -1 and one
    // silent channel 0; the tiny added term keeps the divisor above zero.
    if (ll + rr > 1.0e-9)
    {
        const auto r = (float) juce::jlimit (-1.0, 1.0, lr / std::sqrt (ll * rr + 1.0e-20));
        scope.correlation += (r - scope.correlation) * 0.35f;
    }

    // The correlation uses up to 4096 pairs, the dots only the newest 1536, so a full window
    // starts at index 2560. Scaling by 0.7071 turns the left/right plane by 45 degrees: L = R =
    // 0.5 gives (0, 0.707).
    const int points = juce::jmin (n, VeskPostImageDisplay::maxPoints);
    scope.scopePoints.clear();
    for (int i = n - points; i < n; ++i)
    {
        const float l = scope.left[(size_t) i], r = scope.right[(size_t) i];
        scope.scopePoints.push_back ({ (l - r) * 0.70710677f, (l + r) * 0.70710677f });
    }
    scope.hasTrace = true;
    scope.bypassShown = false;
    scope.repaint();
}

void VeskEditorContent::tickLimitDisplay()
{
    // Style and delta are followed before the historyLive test, so they keep up without a live
    // history. The toggle is set without notification, so the poll does not set off the button's
    // own handling.
    const int style = limitStyleValue();
    if (style != limitStyleSeen)
        showLimitStyle (style);
    const bool delta = processor.limitDelta.load();
    if (limitButtons[5].getToggleState() != delta)
        limitButtons[5].setToggleState (delta, juce::dontSendNotification);

    auto& view = limitDisplay;
    if (! view.historyLive)
        return;
    const auto& limiter = processor.getLimiter();
    const bool bypassed = processor.limitBypassed.load() || processor.rootMirrors().postMasterBypass.load();
    view.bypassed = bypassed;

    const auto count = limiter.histWrite.load (std::memory_order_relaxed);
    const auto ringSize = (juce::uint32) limiter.hist.size();
    // The write count runs on past the ring's size: with 1000 written and 510 wanted, records 490
    // to 999 are read, each index wrapped by the ring size. The ring must hold at least maxEntries
    // records, or some would appear twice.
    const auto n = juce::jmin (count, (juce::uint32) VeskPostLimitDisplay::maxEntries);
    view.history.resize ((size_t) n);
    for (juce::uint32 i = 0; i < n; ++i)
    {
        const auto& from = limiter.hist[(size_t) ((count - n + i) % ringSize)];
        view.history[(size_t) i] = { from.minOut.load (std::memory_order_relaxed),
                                     from.maxOut.load (std::memory_order_relaxed),
                                     from.maxIn.load (std::memory_order_relaxed),
                                     from.grDb.load (std::memory_order_relaxed) };
    }
    view.hasData = count != 0 && ! bypassed;

    const float g = bypassed ? 0.0f : limiter.meterGrDb.load (std::memory_order_relaxed);
    // More reduction shows at once, recovery eases: -2 jumps to -6, then with no reduction goes to
    // -3.48 and about -2.02.
    view.grShown = g < view.grShown ? g : view.grShown + (g - view.grShown) * 0.42f;

    const float p = bypassed ? 0.0f : limiter.meterOutPeak.load (std::memory_order_relaxed);
    const float level = p > 0.0f ? juce::jmax (20.0f * std::log10 (p), -60.0f) : -60.0f;
    // A new peak restarts the hold. Lower levels leave the mark alone for 45 ticks, after which it
    // falls 1.2 dB a tick and stops at the current level.
    if (level >= view.outPeak)
    {
        view.outPeak = level;
        view.peakHoldTicks = 0;
    }
    else if (view.peakHoldTicks++ >= 45)
    {
        view.outPeak = juce::jmax (view.outPeak - 1.2f, level);
    }
    view.outShown = view.outShown < level ? level : view.outShown + (level - view.outShown) * 0.35f;
    view.repaint();
}
