/*
 * Runs audio in place through three modules in a user-set order, one placement group per call to
 * process. For each piece of a block, a module is skipped, run at full level, or run against a dry
 * copy and blended with it along a linear fade. The fade level and the cleared flag of each module
 * persist between calls, so a fade can span many blocks. prepare has to come first because it
 * sizes the dry and mid buffers; until then process leaves the audio untouched.
 */
#include "engine/post/PostChain.h"

#include "engine/post/LinearFade.h"

namespace veskpost
{
PostChain::PostChain()
{
    // The flags are stored before snapLevels runs because it derives the levels from them: every
    // module starts bypassed at level 0.
    for (int m = 0; m < numModules; ++m)
    {
        order[(size_t) m].store (m);
        bypass[(size_t) m].store (true);
        beforeRackGroup[(size_t) m].store (false);
    }
    snapLevels();
}

void PostChain::prepare (double rate, int blockSize)
{
    sampleRate = rate;
    comp.prepare (rate);
    eq.prepare (rate, blockSize);
    image.prepare (rate);
    const auto capacity = (size_t) juce::jmax (64, blockSize);
    for (auto* v : { &dryL, &dryR, &mid })
        v->assign (capacity, 0.0f);
    snapLevels();
}

void PostChain::reset() noexcept
{
    for (int m = 0; m < numModules; ++m)
        clearModule (m);
}

void PostChain::snapLevels() noexcept
{
    for (size_t m = 0; m < (size_t) numModules; ++m)
    {
        const bool off = bypass[m].load (std::memory_order_relaxed);
        level[m] = off ? 0.0f : 1.0f;
        // A bypassed module is marked as already cleared, although snapping clears nothing itself;
        // that is the work of reset.
        resetDone[m] = off;
    }
}

void PostChain::setAnalyserTaps (AnalyserTap eqWet, AnalyserTap eqDry, AnalyserTap imageOut) noexcept
{
    eqWetTap = eqWet;
    eqDryTap = eqDry;
    imageTap = imageOut;
}

bool PostChain::anyActive (bool beforeRack) const noexcept
{
    for (size_t m = 0; m < (size_t) numModules; ++m)
        if (beforeRackGroup[m].load (std::memory_order_relaxed) == beforeRack
            && (! bypass[m].load (std::memory_order_relaxed) || level[m] > 0.0f))
            return true;
    return false;
}

void PostChain::process (bool beforeRack, float* left, float* right, int n, const PostRackParams& params) noexcept
{
    if (left == nullptr || n < 1 || ! anyActive (beforeRack))
        return;
    // Blocks longer than prepared run in pieces rather than growing buffers here.
    const int capacity = (int) dryL.size();
    if (capacity < 1)
        return;
    // With a capacity of 512, a block of 1200 runs as 512, 512 and 176 samples, and a fade
    // continues from one piece to the next.
    for (int start = 0; start < n; start += capacity)
        processPiece (beforeRack, left + start, right != nullptr ? right + start : nullptr,
                      juce::jmin (capacity, n - start), params);
}

void PostChain::processPiece (bool beforeRack, float* left, float* right, int n, const PostRackParams& params) noexcept
{
    const LinearFade fade (sampleRate);
    for (size_t j = 0; j < (size_t) numModules; ++j)
    {
        const int m = order[j].load (std::memory_order_relaxed);
        if (m < 0 || m >= numModules || beforeRackGroup[(size_t) m].load (std::memory_order_relaxed) != beforeRack)
            continue;
        const auto k = (size_t) m;
        // Read once per piece, so the fade target cannot change between the blend and the clearing
        // below.
        const bool off = bypass[k].load (std::memory_order_relaxed);
        const float target = off ? 0.0f : 1.0f;

        if (off && level[k] == 0.0f)
        {
            if (! resetDone[k])
            {
                clearModule (m);
                resetDone[k] = true;
            }
            continue;
        }
        // The exact comparison works because levelAfter clamps to its target, so a finished fade
        // lands on exactly 1 or 0.
        if (level[k] == 1.0f && target == 1.0f)
        {
            runModule (m, left, right, n, params);
            continue;
        }

        resetDone[k] = false;
        // The module overwrites its input, so the dry signal has to be saved before it runs.
        std::copy (left, left + n, dryL.begin());
        if (right != nullptr)
            std::copy (right, right + n, dryR.begin());
        runModule (m, left, right, n, params);
        const float start = level[k];
        for (int i = 0; i < n; ++i)
        {
            // Counting from i + 1 makes the last sample's level equal the one stored below, so the
            // next piece neither repeats nor skips a step. At 44100 Hz a 512-sample piece starting
            // at 0 ends near 0.774, and the fade is complete 150 samples later.
            const float r = fade.levelAfter (start, target, i + 1);
            left[i] = dryL[(size_t) i] + (left[i] - dryL[(size_t) i]) * r;
            if (right != nullptr)
                right[i] = dryR[(size_t) i] + (right[i] - dryR[(size_t) i]) * r;
        }
        level[k] = fade.levelAfter (start, target, n);
        if (off && level[k] == 0.0f)
        {
            clearModule (m);
            resetDone[k] = true;
        }
    }
}

void PostChain::runModule (int m, float* left, float* right, int n, const PostRackParams& params) noexcept
{
    switch (m)
    {
        case compModule: comp.process (left, right, n, params); break;
        case eqModule:
            // The input tap must come before the EQ, which replaces the samples in place.
            tapMid (eqDryTap, left, right, n);
            eq.process (left, right, n, params);
            tapMid (eqWetTap, left, right, n);
            break;
        case imageModule:
            image.process (left, right, n, params);
            if (right != nullptr && imageTap.wanted())
            {
                const float* both[] = { left, right };
                imageTap (both, n);
            }
            break;
        default: break;
    }
}

void PostChain::tapMid (const AnalyserTap& tap, const float* left, const float* right, int n) noexcept
{
    if (! tap.wanted())
        return;
    // Fits in mid because process hands over at most the prepared capacity at a time.
    for (int i = 0; i < n; ++i)
        mid[(size_t) i] = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
    const float* one[] = { mid.data() };
    tap (one, n);
}

void PostChain::clearModule (int m) noexcept
{
    switch (m)
    {
        case compModule: comp.reset(); break;
        case eqModule: eq.reset(); break;
        case imageModule: image.reset(); break;
        default: break;
    }
}
} // namespace veskpost
