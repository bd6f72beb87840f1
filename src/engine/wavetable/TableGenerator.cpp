/*
 * Renders wavetable sets on a background thread and hands them to readers through atomic pointers.
 * Callers raise flags and counters and signal a semaphore, and run() turns these into build passes
 * or display refreshes. A build pass settles, compares the parameters with those last built, then
 * renders, publishes and answers with a request number, which offlineWait() blocks on. Replaced
 * sets wait on a retire list until trimming finds them old enough and unnamed by a hazard slot.
 * The synchronous first render shares its buffers with the thread, so it has to finish before the
 * thread starts.
 */
#include "engine/wavetable/TableGenerator.h"

#include "engine/wavetable/InitialSetCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// Subtracts as unsigned so that counters and millisecond clocks may wrap: INT_MIN minus INT_MAX
// gives 1, still "one ahead".
int wrapDiff (int a, int b) noexcept { return (int) ((uint32_t) a - (uint32_t) b); }
constexpr int offlineWaitSliceMs = 25;
} // namespace

VeskTableGenerator::VeskTableGenerator() : juce::Thread ("VeskTableGen")
{
    // The index is the transform order, so fft (11) has 2048 points; entries 0 to 3 stay null and
    // must not be used.
    for (int order = 4; order <= 12; ++order)
        ffts[(size_t) order] = &vesktable::Fft::shared (order);

    fftIn.resize (VeskTable::frameSize);
    fftOut.resize (VeskTable::frameSize);
    spectrum.resize (VeskTable::frameSize);
    frameBuf.resize (VeskTable::frameSize);
    dissolveBuf.resize (VeskTable::frameSize);
    squareBuf.resize (VeskTable::frameSize);
    blurScratch.resize ((size_t) (VeskTable::numFrames + 1) * VeskTable::frameSize);
}

VeskTableGenerator::~VeskTableGenerator()
{
    // The exit flag has to be up before the wake: run() sleeps on the semaphore without a timeout,
    // and waking first could let it find no work and sleep again.
    signalThreadShouldExit();
    wakeThread();
    // Wait for the pass in hand to finish however long it takes: a thread
    // killed by force mid-pass leaves its locks and buffers to freed memory.
    stopThread (-1);

    // The published pointers own their objects; retired and spare ones are freed by their
    // containers.
    delete publishedSet.exchange (nullptr);
    delete publishedDisplay.exchange (nullptr);
}

int VeskTableGenerator::nowMs() noexcept { return (int) juce::Time::getMillisecondCounter(); }

//==============================================================================
void VeskTableGenerator::renderInitial (const VeskTableParams& params)
{
    jassert (! isThreadRunning());
    takeDrawnCycles();
    takeLiteralSource();
    auto set = obtainSet (params.layout);
    // A set that follows from its parameters alone is the one the last
    // generator to start from the same rendered.
    const bool fromParamsAlone = drawVersion.load() == 0 && ! hasLiteral();
    // Drawn cycles and literal records are not part of the cache key, so a set that may use them
    // is neither fetched from the cache nor kept in it.
    if (! (fromParamsAlone && vesktable::InitialSetCache::copyInto (params, *set)))
    {
        renderSet (params, *set);
        if (fromParamsAlone)
            vesktable::InitialSetCache::keep (params, *set);
    }
    rememberBuilt (params);
    lastBuiltLayout = set->layout;
    haveBuilt = true;
    // Dated ten seconds back so that the first realtime pass is not held off as a near repeat of
    // this build.
    lastBuildStartMs = nowMs() - 10000;
    if (set->layout != 0)
        publishDisplay (params, displayPositionA ? displayPositionA() : 0.0f, displayPositionB ? displayPositionB() : 0.0f);
    publish (std::move (set));
}

void VeskTableGenerator::rememberBuilt (const VeskTableParams& params)
{
    const std::lock_guard<std::mutex> hold (lastBuiltLock);
    lastBuiltParams = params;
}

void VeskTableGenerator::start()
{
    // Rendering before the thread exists means a set is already published when the first pass
    // runs.
    if (publishedSet.load() == nullptr)
        renderInitial (parameterProvider ? parameterProvider() : VeskTableParams {});
    startThread (juce::Thread::Priority::normal);
}

void VeskTableGenerator::wakeThread() noexcept
{
    // The flag stays up until run() has consumed the signal, so at most one wake is outstanding.
    if (! wakePending.exchange (true))
        wakeSemaphore.signal();
}

void VeskTableGenerator::request (bool urgent) noexcept
{
    // Raised before tablesDirty, so a pass started by this request also sees that it is urgent.
    if (urgent)
        urgentRequest.store (true);
    tablesDirty.exchange (true);
    requestCounter.fetch_add (1);
    wakeThread();
}

void VeskTableGenerator::requestDisplay() noexcept
{
    axisRefresh.store (true);
    wakeThread();
}

void VeskTableGenerator::setOfflineState (bool isOffline, int clockMs) noexcept
{
    // The clock is stored before the flag, so a pass that sees the switch to offline does not read
    // an older clock.
    offlineClockMs.store (clockMs);
    // Leaving offline mode wakes the thread, which ends an offline settle wait early.
    if (offline.exchange (isOffline) && ! isOffline)
        wakeThread();
}

bool VeskTableGenerator::offlineWait (int budgetMs) noexcept
{
    offline.store (true);
    // Requests raised after this point are not waited for.
    const int awaited = requestCounter.load();
    if (wrapDiff (doneCounter.load(), awaited) >= 0)
        return true;

    offlineTarget.store (awaited);
    wakeThread();
    const double start = juce::Time::getMillisecondCounterHiRes();
    // The counter decides, not the semaphore: a signal may be left over from an earlier answer, so
    // each wake checks again with the budget that remains.
    while (wrapDiff (doneCounter.load(), awaited) < 0)
    {
        const double remaining = start + budgetMs - juce::Time::getMillisecondCounterHiRes();
        if (remaining <= 0.0)
            return false;
        // Lowering the flag lets answer() signal again; until then it keeps further signals back.
        if (doneSem.wait ((int) std::ceil (remaining)))
            doneSignalled.store (false);
    }
    return true;
}

void VeskTableGenerator::answer (int requestNumber) noexcept
{
    // The number is stored before the signal, so a woken waiter finds it.
    doneCounter.store (requestNumber);
    if (! doneSignalled.exchange (true))
        doneSem.signal();
}

//==============================================================================
void VeskTableGenerator::run()
{
    while (! threadShouldExit())
    {
        wakeSemaphore.wait (-1);
        // Lowered before the work flags are read: a request arriving after those reads then
        // signals again instead of being slept through.
        wakePending.store (false);

        while (! threadShouldExit())
        {
            const bool dirty = tablesDirty.load();
            const bool display = axisRefresh.load();
            // A waiter whose target is still unanswered forces a build pass even when tablesDirty
            // is already clear.
            const int awaitedAhead = wrapDiff (offlineTarget.load(), doneCounter.load());
            if (! dirty && ! display && awaitedAhead < 1)
                break;

            if (dirty || awaitedAhead > 0)
                buildPass();
            else
                displayPass();
        }
    }
}

VeskTableGenerator::Pass VeskTableGenerator::buildPass()
{
    // Cleared before the parameters are read, so a change that comes later raises it again and
    // gets its own pass.
    tablesDirty.store (false);
    int R = requestCounter.load();
    const bool isOffline = offline.load();

    if (isOffline)
    {
        // Give a host that renders offline the chance to name the request it
        // waits for, so that its whole burst of changes is built once.
        const auto settleStart = nowMs();
        while (! threadShouldExit() && offline.load()
               && wrapDiff (offlineTarget.load(), doneCounter.load()) < 1
               && nowMs() - settleStart < 250)
        {
            if (wakeSemaphore.wait (offlineWaitSliceMs))
                wakePending.store (false);
        }
        // Requests that arrived while settling are covered by the parameters read below, so they
        // are folded into this pass under the newest number.
        tablesDirty.store (false);
        R = requestCounter.load();
    }
    else
    {
        wait (15);
        while (! urgentRequest.load() && ! threadShouldExit())
        {
            // The pause lasts three times the previous build, capped at 2000 ms: a 40 ms build
            // gives 120 ms, an 800 ms build 2000 ms. An urgent request is noticed within a 5 ms
            // slice.
            const int remaining = throttleMs - (nowMs() - lastRealtimeEndMs);
            if (remaining <= 0)
                break;
            wait (std::min (remaining, 5));
        }
    }
    if (threadShouldExit())
        return Pass::answered;

    const bool wasUrgent = urgentRequest.exchange (false);
    const auto P = parameterProvider ? parameterProvider() : VeskTableParams {};
    // sameTableInputs() and nearTableInputs() ignore the blur flags, so these are compared here.
    const bool sameBlur = P.blurOn == lastBuiltParams.blurOn && P.smearOn == lastBuiltParams.smearOn;

    if (haveBuilt && sameBlur && vesktable::sameTableInputs (lastBuiltParams, P))
    {
        lastBuiltRequest.store (R);
        buildDeferred.store (false);
        answer (R);
        return Pass::answered;
    }

    // Offline spacing runs on the host's clock, because rendering may go faster or slower than
    // real time.
    const int stamp = isOffline ? offlineClockMs.load() : nowMs();
    if (isOffline && ! wasUrgent && lastBuildOffline && stamp - lastOfflineBuildClock < minOfflineSpacingMs)
    {
        // The waiter is released with the older set still published. lastBuiltParams stays as it
        // was, so the next pass still sees the difference.
        buildDeferred.store (true);
        answer (R);
        return Pass::answered;
    }

    // Small moves soon after a build are held back. The two stamps are comparable because both
    // builds must be in the same mode, and so on the same clock.
    if (haveBuilt && sameBlur && vesktable::nearTableInputs (lastBuiltParams, P)
        && isOffline == lastBuildOffline && stamp - lastBuildStartMs <= 199)
    {
        if (isOffline)
        {
            buildDeferred.store (true);
            answer (R);
            return Pass::answered;
        }
        // Re-examined after the next settle and built once 200 ms have passed.
        tablesDirty.store (true);
        return Pass::retry;
    }

    lastBuildStartMs = stamp;
    lastBuildOffline = isOffline;
    rememberBuilt (P);
    haveBuilt = true;
    const auto wallStart = nowMs();

    auto set = obtainSet (P.layout);
    takeDrawnCycles();
    takeLiteralSource();
    renderSet (P, *set);
    lastBuiltLayout = set->layout;

    if (set->layout != 0)
        publishDisplay (P, displayPositionA ? displayPositionA() : 0.0f, displayPositionB ? displayPositionB() : 0.0f);

    // Read now because publish() takes the set away.
    const auto tablesInSet = set->tables.size();
    publish (std::move (set));
    buildCount.fetch_add (1);

    lastBuiltRequest.store (R);
    buildDeferred.store (false);
    if (isOffline)
    {
        lastOfflineBuildClock = stamp;
        // A nine-table set gets nine times the spacing of a single one: 9 * 180 = 1620.
        minOfflineSpacingMs = tablesInSet == 1 ? 180 : 1620;
    }
    else
    {
        const auto now = nowMs();
        lastRealtimeEndMs = now;
        throttleMs = std::min (3 * (now - wallStart), 2000);
    }
    answer (R);
    return Pass::built;
}

void VeskTableGenerator::displayPass()
{
    axisRefresh.store (false);
    if (lastBuiltLayout == 0 || (displayWanted && ! displayWanted()))
        return;
    // A refresh within 33 ms of the last display is dropped, which limits the drawing work to
    // about 30 tables a second.
    if (nowMs() - lastDisplayMs < 33)
        return;
    const float o1 = displayPositionA ? displayPositionA() : 0.0f;
    const float o2 = displayPositionB ? displayPositionB() : 0.0f;
    // displayOffset1 starts at 1.0e9, so the first refresh is not mistaken for an unchanged one.
    if (std::abs (o1 - displayOffset1) < 1.0e-4f && std::abs (o2 - displayOffset2) < 1.0e-4f)
        return;
    publishDisplay (lastBuiltParams, o1, o2);
}

void VeskTableGenerator::publishDisplay (const VeskTableParams& params, float offset1, float offset2)
{
    auto display = std::make_unique<VeskDisplayTable>();
    renderMasterDisplay (params, *display, offset1, offset2);
    displayOffset1 = offset1;
    displayOffset2 = offset2;
    lastDisplayMs = nowMs();
    retireDisplay (publishedDisplay.exchange (display.release()));
}

void VeskTableGenerator::retireDisplay (VeskDisplayTable* old)
{
    if (old == nullptr)
        return;
    // Display tables have no hazard slots; instead the three most recently replaced ones stay
    // allocated.
    retiredDisplays.emplace_back (old);
    while (retiredDisplays.size() > 3)
        retiredDisplays.pop_front();
}

//==============================================================================
std::unique_ptr<VeskTableSet> VeskTableGenerator::obtainSet (int layout)
{
    std::unique_ptr<VeskTableSet> set;
    // Only single-table sets are pooled, so layouts from 2 up allocate nine tables each time. A
    // reused set has its blur and smear marks cleared, since they describe its former contents.
    if (layout >= 2 || spares.empty())
    {
        set = std::make_unique<VeskTableSet> (layout >= 2 ? 9 : 1);
    }
    else
    {
        set = std::move (spares.back());
        spares.pop_back();
        for (auto& t : set->tables)
            t.smearBuilt = t.blurBuilt = 0;
    }
    set->resetLayout();
    return set;
}

void VeskTableGenerator::publish (std::unique_ptr<VeskTableSet> set)
{
    // Shared by all generators in the process, so no two sets published by different instances
    // carry the same generation.
    static std::atomic<uint64_t> generations { 0 };
    set->generation = ++generations;
    if (auto* old = publishedSet.exchange (set.release()))
        retired.emplace_back (old);
    trimRetired();
}

void VeskTableGenerator::trimRetired()
{
    auto tableCount = [this]
    {
        size_t n = 0;
        for (auto& s : retired)
            n += s->tables.size();
        return n;
    };
    auto named = [this] (const VeskTableSet* s)
    {
        for (auto& h : hazard)
            if (h.load() == s)
                return true;
        return false;
    };

    // Nine single-table sets are trimmed to eight; four nine-table sets hold 36 tables and are
    // trimmed to three.
    while (retired.size() >= 4 && (tableCount() >= 33 || retired.size() >= 9))
    {
        auto victim = retired.end();
        // Looks for the oldest set that no slot names. The newest three are exempt even when
        // unnamed, and if all the others are named the list stays long until a later publish.
        for (auto it = retired.begin(); it != retired.end() - 3; ++it)
            if (! named (it->get()))
            {
                victim = it;
                break;
            }
        if (victim == retired.end())
            break;
        if ((*victim)->tables.size() == 1 && spares.size() <= 1)
            spares.push_back (std::move (*victim));
        // Frees the set, or just removes the empty pointer if it moved to the spares, which hold
        // at most two.
        retired.erase (victim);
    }
}

//==============================================================================
void VeskTableGenerator::setDrawnCycle (int slot, const float* samples, int n)
{
    // Bad input leaves the slot and the version untouched; samples beyond the first 2048 are
    // ignored.
    if (slot < 0 || slot > 3 || samples == nullptr || n < 2048)
        return;
    {
        const std::lock_guard<std::mutex> lock (drawMutex);
        drawnCycles[(size_t) slot].assign (samples, samples + 2048);
        drawnDirty[(size_t) slot] = true;
    }
    drawVersion.fetch_add (1);
}

void VeskTableGenerator::takeDrawnCycles()
{
    // Held through the transforms, so setDrawnCycle() may wait for them but cannot change a cycle
    // halfway.
    const std::lock_guard<std::mutex> lock (drawMutex);
    for (size_t slot = 0; slot < 4; ++slot)
    {
        if (! drawnDirty[slot] || drawnCycles[slot].size() < 2048)
            continue;
        for (size_t i = 0; i < 2048; ++i)
            fftIn[i] = { drawnCycles[slot][i], 0.0f };
        fft (11).forward (fftIn.data(), spectrum.data());
        // Bin k of one 2048-sample cycle is harmonic k, the index DRAW reads.
        float largest = 1.0e-9f;
        for (size_t k = 1; k <= 256; ++k)
            largest = std::max (largest, std::abs (spectrum[k]));
        drawMag[slot][0] = drawPhase[slot][0] = 0.0f;
        for (size_t k = 1; k <= 256; ++k)
        {
            drawMag[slot][k] = std::abs (spectrum[k]) / largest;
            drawPhase[slot][k] = std::arg (spectrum[k]);
        }
        drawnDirty[slot] = false;
    }
}
