#pragma once

#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceFilterSteps.h"
#include "engine/voice/WideLanes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace veskvoice
{
/** The lane forms of the filters on one block of lanes, compiled as the
    entries of one register width: narrow runs Lanes (SSE), wide the AVX
    OctoLanes, widest the AVX-512 HexaLanes (and one AVX register for a few
    voices). The blocks are compiled in units of their own, a few to a unit,
    so the compiler works on them side by side; VoiceFilter.cpp picks the
    width the processor runs and the narrowest block that holds the voices. */
template <LaneWidth width, typename Block>
struct FilterBlockRuns
{
    static void ladder (int count, const FilterLane* lanes, bool slope24, double sampleRate, float* out) noexcept;
    static void ladderSpan (int count, FilterInstanceState* const* states, bool slope24, const float* g,
                            const float* cutoffHz, const float* resonance, const float* in, float* out, int samples,
                            int stride, LadderSpanWork& work) noexcept;
    static void stateVariable (int count, const FilterLane* lanes, int type, bool slope24, double sampleRate,
                               float* out) noexcept;
    static void stateVariableSpan (int count, FilterInstanceState* const* states, int type, bool slope24,
                                   const float* g, const float* damping, const float* cutoffHz, const float* resonance,
                                   const float* in, float* out, int samples, int stride, bool controlsHold) noexcept;
};

// VoiceFilterNarrow.cpp and VoiceFilterNarrowFour.cpp
extern template struct FilterBlockRuns<LaneWidth::narrow, LaneBlock<1, Lanes>>;
extern template struct FilterBlockRuns<LaneWidth::narrow, LaneBlock<2, Lanes>>;
extern template struct FilterBlockRuns<LaneWidth::narrow, LaneBlock<4, Lanes>>;
#if VESK_WIDE_LANES_AVX
// VoiceFilterWide.cpp and VoiceFilterWideFour.cpp
extern template struct FilterBlockRuns<LaneWidth::wide, LaneBlock<1, OctoLanes>>;
extern template struct FilterBlockRuns<LaneWidth::wide, LaneBlock<2, OctoLanes>>;
extern template struct FilterBlockRuns<LaneWidth::wide, LaneBlock<4, OctoLanes>>;
// VoiceFilterWidest.cpp and VoiceFilterWidestFour.cpp
extern template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<1, OctoLanes>>;
extern template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<1, HexaLanes>>;
extern template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<2, HexaLanes>>;
extern template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<4, HexaLanes>>;
#endif

namespace filtercore
{
/** The ladders of up to Block::width voices; lanes past count run on silence with an idle ladder and are dropped. */
template <typename Block>
VESK_LANES_INLINE void ladderBlock (const FilterLane* lanes, int count, bool slope24, double sampleRate, float* out) noexcept
{
    constexpr int w = Block::width;
    float g[w], resonance[w], a[w], b[w], s[4][w];
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = lanes[i];
        g[i] = lane.warped != nullptr ? *lane.warped : std::tan (pi * lane.cutoffHz / (float) (2.0 * sampleRate));
        resonance[i] = lane.resonance;
        lane.state->upsampler.interpolate (lane.x, a[i], b[i]);
        for (int k = 0; k < 4; ++k)
            s[k][i] = lane.state->ladderState[(size_t) k];
    }
    for (int i = count; i < w; ++i)
    {
        g[i] = resonance[i] = a[i] = b[i] = 0.0f;
        for (int k = 0; k < 4; ++k)
            s[k][i] = 0.0f;
    }
    const auto c = ladderCoefficientsOf (Block::load (g), Block::load (resonance));
    Block state[4] = { Block::load (s[0]), Block::load (s[1]), Block::load (s[2]), Block::load (s[3]) };
    float ya[w], yb[w];
    transistorLadderStepOf (state, Block::load (a), c, slope24).store (ya);
    transistorLadderStepOf (state, Block::load (b), c, slope24).store (yb);
    for (int k = 0; k < 4; ++k)
        state[k].store (s[k]);

    for (int i = 0; i < count; ++i)
    {
        const auto& lane = lanes[i];
        for (int k = 0; k < 4; ++k)
            lane.state->ladderState[(size_t) k] = s[k][i];
        const float y = lane.state->downsampler.decimate (veskfx::flush (ya[i]), veskfx::flush (yb[i]));
        out[i] = openAtHighCutoff (y, delayedDry (lane.state->dryDelay.data(), lane.state->dryWrite, lane.x), lane.cutoffHz,
                                   lane.resonance);
    }
}

/** The state-variable memories of up to Block::width voices in lanes, taken
    from and put back into each voice's instance (stateOf (i) gives lane i's);
    lanes past count start from rest and are dropped. */
template <typename Block>
struct StateVariableMemories
{
    Block stage1[2], stage2[2];

    template <typename StateOf>
    VESK_LANES_INLINE StateVariableMemories (StateOf&& stateOf, int count) noexcept
    {
        float m[4][Block::width];
        for (int i = 0; i < Block::width; ++i)
        {
            const FilterInstanceState* state = i < count ? stateOf (i) : nullptr;
            for (int k = 0; k < 2; ++k)
            {
                m[k][i] = state != nullptr ? state->svfStage1[(size_t) k] : 0.0f;
                m[2 + k][i] = state != nullptr ? state->svfStage2[(size_t) k] : 0.0f;
            }
        }
        stage1[0] = Block::load (m[0]);
        stage1[1] = Block::load (m[1]);
        stage2[0] = Block::load (m[2]);
        stage2[1] = Block::load (m[3]);
    }

    template <typename StateOf>
    VESK_LANES_INLINE void storeTo (StateOf&& stateOf, int count) const noexcept
    {
        float m[4][Block::width];
        stage1[0].store (m[0]);
        stage1[1].store (m[1]);
        stage2[0].store (m[2]);
        stage2[1].store (m[3]);
        for (int i = 0; i < count; ++i)
        {
            FilterInstanceState* state = stateOf (i);
            for (int k = 0; k < 2; ++k)
            {
                state->svfStage1[(size_t) k] = m[k][i];
                state->svfStage2[(size_t) k] = m[2 + k][i];
            }
        }
    }
};

/** A state-variable type on up to Block::width voices; lanes past count filter silence with a unit coefficient and are dropped. */
template <typename Block>
VESK_LANES_INLINE void stateVariableBlock (const FilterLane* lanes, int count, int type, bool slope24, double sampleRate,
                                           float* out) noexcept
{
    constexpr int w = Block::width;
    float g[w], damping[w], x[w];
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = lanes[i];
        g[i] = lane.warped != nullptr ? *lane.warped : std::tan (pi * lane.cutoffHz / (float) (1.0 * sampleRate));
        damping[i] = lane.damping;
        x[i] = lane.x;
    }
    for (int i = count; i < w; ++i)
    {
        g[i] = damping[i] = 1.0f;
        x[i] = 0.0f;
    }
    const auto stateOf = [lanes] (int i) { return lanes[i].state; };
    StateVariableMemories<Block> memories (stateOf, count);
    float y[w];
    stateVariableOf (memories.stage1, memories.stage2, Block::load (x), type, slope24, Block::load (g), Block::load (damping),
                     Block::splat (sqrt2))
        .store (y);
    memories.storeTo (stateOf, count);
    for (int i = 0; i < count; ++i)
    {
        const auto& lane = lanes[i];
        out[i] = type == filterLp ? openLowPass (lane.state->svfStage1.data(), lane.state->svfStage2.data(), slope24, y[i],
                                                 lane.x, openShareOf (lane.cutoffHz, lane.resonance))
                                  : y[i];
    }
}

/** Whether every one of `samples` rows, `stride` apart, holds the first
    row's first `lanes` values, bit for bit: controls that rest through a
    run, whose coefficients need working out only once. */
inline bool rowsRest (const float* rows, int lanes, int samples, int stride) noexcept
{
    for (int j = 1; j < samples; ++j)
        if (std::memcmp (rows + j * stride, rows, (size_t) lanes * sizeof (float)) != 0)
            return false;
    return true;
}

/** Runs `run` with the coefficients of each sample's row (`coefficientsAt (row)`),
    or, when the controls rest through the run, with the first row's worked out once. */
template <typename CoefficientsAt, typename Run>
VESK_LANES_INLINE void runWithCoefficients (bool controlsRest, const CoefficientsAt& coefficientsAt, const Run& run) noexcept
{
    if (controlsRest)
    {
        const auto resting = coefficientsAt (0);
        run ([&resting] (int) VESK_LANES_INLINE_LAMBDA { return resting; });
    }
    else
        run (coefficientsAt);
}

/** Whether some voice's cutoff in the run is where a low-pass opens toward
    its dry input. Counted as a sum of flags, which the compiler keeps in
    registers across a row of voices. */
inline bool anyOpens (const float* cutoffHz, int count, int samples, int stride) noexcept
{
    int opens = 0;
    for (int j = 0; j < samples; ++j)
    {
        const float* row = cutoffHz + j * stride;
        for (int i = 0; i < count; ++i)
            opens |= row[i] > openingCutoffHz ? 1 : 0;
    }
    return opens != 0;
}

/** Whether the first `count` lanes of dry shares are all whole (fullyOpen). */
template <typename Block>
VESK_LANES_INLINE bool allFullyOpen (const Block& shares, int count) noexcept
{
    float d[Block::width];
    shares.store (d);
    for (int i = 0; i < count; ++i)
        if (! fullyOpen (d[i]))
            return false;
    return true;
}

/** stateVariableBlock through several samples. A low-pass whose cutoff
    opens toward the dry input fades to it in the lanes too, its dry shares
    worked out once where the cutoffs and resonances rest through the run;
    fully open (fullyOpen) it passes its input and settles on it, and where
    every voice rests fully open the filter is not run at all. Controls the
    caller knows to hold (`controlsHold`) are read from the first row alone. */
template <typename Block>
VESK_LANES_INLINE void stateVariableSpan (FilterInstanceState* const* states, int count, int type, bool slope24,
                                          const float* g, const float* damping, const float* cutoffHz,
                                          const float* resonance, const float* in, float* out, int samples,
                                          int stride, bool controlsHold) noexcept
{
    constexpr int w = Block::width;
    const auto stateOf = [states] (int i) { return states[i]; };
    const bool opens = type == filterLp && anyOpens (cutoffHz, count, controlsHold ? 1 : samples, stride);
    const bool sharesRest = opens && (controlsHold || (rowsRest (cutoffHz, count, samples, stride)
                                                       && rowsRest (resonance, count, samples, stride)));
    const Block restingShare = sharesRest ? openShareOf (Block::load (cutoffHz), Block::load (resonance)) : Block::splat (0.0f);
    if (sharesRest && samples > 0 && allFullyOpen (restingShare, count))
    {
        // Every voice fully open through the run: what each step gives
        // voice by voice, the input passing and the stages settled on its last sample.
        for (int j = 0; j < samples; ++j)
            Block::load (in + j * stride).store (out + j * stride);
        const float* last = in + (samples - 1) * stride;
        for (int i = 0; i < count; ++i)
            settleWhereOpen (states[i]->svfStage1.data(), states[i]->svfStage2.data(), slope24, last[i], 1.0f);
        return;
    }
    StateVariableMemories<Block> memories (stateOf, count);
    const Block root2 = Block::splat (sqrt2);
    const auto run = [&] (auto coefficientsAt) VESK_LANES_INLINE_LAMBDA {
        for (int j = 0; j < samples; ++j)
        {
            const int at = j * stride;
            const Block x = Block::load (in + at);
            const Block y = stateVariableWith (memories.stage1, memories.stage2, x, type, slope24, coefficientsAt (at));
            if (! opens)
                y.store (out + at);
            else
            {
                const Block share = sharesRest ? restingShare : openShareOf (Block::load (cutoffHz + at), Block::load (resonance + at));
                openLowPass (memories.stage1, memories.stage2, slope24, y, x, share).store (out + at);
            }
        }
    };
    const auto coefficientsAt = [&] (int at) VESK_LANES_INLINE_LAMBDA {
        return stateVariableCoefficientsOf (slope24, Block::load (g + at), Block::load (damping + at), root2);
    };
    runWithCoefficients (controlsHold || (rowsRest (g, w, samples, stride) && rowsRest (damping, w, samples, stride)),
                         coefficientsAt, run);
    memories.storeTo (stateOf, count);
}

using veskfx::historiesToRows;
using veskfx::rowsToHistories;

/** ladderBlock through up to LadderSpanWork::samples samples, its
    half-band filters and ladder steps in lanes: each voice's half-band
    histories are laid side by side with its new samples, so every lane sums
    as its own filter would, and the ladder memories stay in registers. */
template <typename Block>
VESK_LANES_INLINE void ladderSpanPass (FilterInstanceState* const* states, int count, bool slope24, const float* g,
                                       const float* cutoffHz, const float* resonance, const float* in, float* out,
                                       int samples, int stride, LadderSpanWork& work) noexcept
{
    using veskfx::Halfband2x;
    constexpr int w = Block::width, history = LadderSpanWork::history;
    float* input = work.input.data();
    float* firsts = work.firsts.data();
    float* seconds = work.seconds.data();
    float* output = work.output.data();
    // Lanes past the voices run on silence from rest and are dropped.
    float s[4][w];
    std::array<const float*, w> ups {}, firstRows {}, secondRows {};
    for (int i = 0; i < w; ++i)
    {
        auto* voice = i < count ? states[i] : nullptr;
        if (voice != nullptr)
        {
            ups[(size_t) i] = voice->upsampler.history().oldestFirst();
            firstRows[(size_t) i] = voice->downsampler.firstsHistory().oldestFirst();
            secondRows[(size_t) i] = voice->downsampler.secondsHistory().oldestFirst();
        }
        for (int k = 0; k < 4; ++k)
            s[k][i] = voice != nullptr ? voice->ladderState[(size_t) k] : 0.0f;
    }
    historiesToRows<w> (ups, input);
    historiesToRows<w> (firstRows, firsts);
    historiesToRows<w> (secondRows, seconds);
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < w; ++i)
            input[(history + j) * w + i] = i < count ? veskfx::flush (in[j * stride + i]) : 0.0f;

    const float centre = Halfband2x::taps()[Halfband2x::centre];
    const Block two = Block::splat (2.0f), twiceCentre = Block::splat (2.0f * centre), centreTap = Block::splat (centre);
    Block state[4] = { Block::load (s[0]), Block::load (s[1]), Block::load (s[2]), Block::load (s[3]) };
    const auto run = [&] (auto coefficientsAt) VESK_LANES_INLINE_LAMBDA {
        for (int j = 0; j < samples; ++j)
        {
            // Sample j's windows: the 32 rows ending at the row it wrote.
            const int window = (j + 1) * w, centreRow = (j + 1 + Halfband2x::centreInHistory) * w;
            const Block a = two * Halfband2x::evenTapSumLanes<Block> (input + window, w);
            const Block b = twiceCentre * Block::load (input + centreRow);
            const auto c = coefficientsAt (j * stride);
            flushLanes (transistorLadderStepOf (state, a, c, slope24)).store (firsts + (history + j) * w);
            flushLanes (transistorLadderStepOf (state, b, c, slope24)).store (seconds + (history + j) * w);
            (centreTap * Block::load (firsts + centreRow) + Halfband2x::evenTapSumLanes<Block> (seconds + window, w))
                .store (output + j * w);
        }
    };
    const auto coefficientsAt = [&] (int at) VESK_LANES_INLINE_LAMBDA {
        return ladderCoefficientsOf (Block::load (g + at), Block::load (resonance + at));
    };
    runWithCoefficients (rowsRest (g, w, samples, stride) && rowsRest (resonance, w, samples, stride), coefficientsAt, run);
    for (int k = 0; k < 4; ++k)
        state[k].store (s[k]);

    // Each history goes on from its last rows: the old ones and then the run's.
    rowsToHistories<w> (input + samples * w, count, [states] (int i) -> auto& { return states[i]->upsampler.history(); });
    rowsToHistories<w> (firsts + samples * w, count, [states] (int i) -> auto& { return states[i]->downsampler.firstsHistory(); });
    rowsToHistories<w> (seconds + samples * w, count, [states] (int i) -> auto& { return states[i]->downsampler.secondsHistory(); });
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            states[i]->ladderState[(size_t) k] = s[k][i];

    // Most runs keep every cutoff below where the ladder opens toward the
    // dry input: then the dry lines only take the input and the output goes
    // out a sample row at a time.
    const bool opens = anyOpens (cutoffHz, count, samples, stride);
    for (int i = 0; i < count; ++i)
    {
        auto& voice = *states[i];
        for (int j = 0; j < samples; ++j)
        {
            const int at = j * stride + i;
            if (opens)
                out[at] = openAtHighCutoff (output[j * w + i], delayedDry (voice.dryDelay.data(), voice.dryWrite, in[at]),
                                            cutoffHz[at], resonance[at]);
            else
                feedDry (voice.dryDelay.data(), voice.dryWrite, in[at]);
        }
    }
    if (! opens)
        for (int j = 0; j < samples; ++j)
            std::copy (output + j * w, output + j * w + count, out + j * stride);
}

template <typename Block>
VESK_LANES_INLINE void ladderSpan (FilterInstanceState* const* states, int count, bool slope24, const float* g,
                                   const float* cutoffHz, const float* resonance, const float* in, float* out, int samples,
                                   int stride, LadderSpanWork& work) noexcept
{
    for (int from = 0; from < samples; from += LadderSpanWork::samples)
    {
        const int at = from * stride;
        ladderSpanPass<Block> (states, count, slope24, g + at, cutoffHz + at, resonance + at, in + at, out + at,
                               std::min (LadderSpanWork::samples, samples - from), stride, work);
    }
}

/** Where one block's run is compiled: each width's entry is a function of
    its own, with everything it calls inlined into it, so the lane helpers it
    shares take that width's encoding there. The entry's flattening reaches
    only the calls written in it, so the runs and the kernels they call are
    forced inline too: compiled apart, without the width's encoding, every
    lane operation in them would be a call. One entry holds one block, which
    keeps each function the optimiser sees to the size of one block's code. */
struct NarrowEntry
{
    template <template <typename> class Run, typename Block, typename... Args>
    VESK_LANES_INLINE
    static void run (int count, Args... args) noexcept
    {
        Run<Block>::run (count, args...);
    }
};

#if VESK_WIDE_LANES_AVX
struct WideEntry
{
    template <template <typename> class Run, typename Block, typename... Args>
    VESK_AVX_ENTRY static void run (int count, Args... args) noexcept
    {
        Run<Block>::run (count, args...);
    }
};

struct WidestEntry
{
    template <template <typename> class Run, typename Block, typename... Args>
    VESK_AVX512_ENTRY static void run (int count, Args... args) noexcept
    {
        Run<Block>::run (count, args...);
    }
};
#endif

template <typename Block>
struct LadderRun
{
    VESK_LANES_INLINE
    static void run (int count, const FilterLane* lanes, bool slope24, double sampleRate, float* out) noexcept
    {
        ladderBlock<Block> (lanes, count, slope24, sampleRate, out);
    }
};

template <typename Block>
struct LadderSpanRun
{
    VESK_LANES_INLINE
    static void run (int count, FilterInstanceState* const* states, bool slope24, const float* g, const float* cutoffHz,
                     const float* resonance, const float* in, float* out, int samples, int stride,
                     LadderSpanWork* work) noexcept
    {
        ladderSpan<Block> (states, count, slope24, g, cutoffHz, resonance, in, out, samples, stride, *work);
    }
};

template <typename Block>
struct StateVariableSpanRun
{
    VESK_LANES_INLINE
    static void run (int count, FilterInstanceState* const* states, int type, bool slope24, const float* g,
                     const float* damping, const float* cutoffHz, const float* resonance, const float* in, float* out,
                     int samples, int stride, bool controlsHold) noexcept
    {
        stateVariableSpan<Block> (states, count, type, slope24, g, damping, cutoffHz, resonance, in, out, samples, stride,
                                  controlsHold);
    }
};

template <typename Block>
struct StateVariableRun
{
    VESK_LANES_INLINE
    static void run (int count, const FilterLane* lanes, int type, bool slope24, double sampleRate, float* out) noexcept
    {
        stateVariableBlock<Block> (lanes, count, type, slope24, sampleRate, out);
    }
};

/** The entry a width's blocks are compiled in. */
template <LaneWidth width>
struct EntryOf
{
    using type = NarrowEntry;
};

#if VESK_WIDE_LANES_AVX
template <>
struct EntryOf<LaneWidth::wide>
{
    using type = WideEntry;
};

template <>
struct EntryOf<LaneWidth::widest>
{
    using type = WidestEntry;
};
#endif

template <LaneWidth width, template <typename> class Run, typename Block, typename... Args>
void runInEntry (int count, Args... args) noexcept
{
    EntryOf<width>::type::template run<Run, Block> (count, args...);
}
} // namespace filtercore

template <LaneWidth width, typename Block>
void FilterBlockRuns<width, Block>::ladder (int count, const FilterLane* lanes, bool slope24, double sampleRate,
                                            float* out) noexcept
{
    filtercore::runInEntry<width, filtercore::LadderRun, Block> (count, lanes, slope24, sampleRate, out);
}

template <LaneWidth width, typename Block>
void FilterBlockRuns<width, Block>::ladderSpan (int count, FilterInstanceState* const* states, bool slope24,
                                                const float* g, const float* cutoffHz, const float* resonance,
                                                const float* in, float* out, int samples, int stride,
                                                LadderSpanWork& work) noexcept
{
    filtercore::runInEntry<width, filtercore::LadderSpanRun, Block> (count, states, slope24, g, cutoffHz, resonance, in,
                                                                     out, samples, stride, &work);
}

template <LaneWidth width, typename Block>
void FilterBlockRuns<width, Block>::stateVariable (int count, const FilterLane* lanes, int type, bool slope24,
                                                   double sampleRate, float* out) noexcept
{
    filtercore::runInEntry<width, filtercore::StateVariableRun, Block> (count, lanes, type, slope24, sampleRate, out);
}

template <LaneWidth width, typename Block>
void FilterBlockRuns<width, Block>::stateVariableSpan (int count, FilterInstanceState* const* states, int type,
                                                       bool slope24, const float* g, const float* damping,
                                                       const float* cutoffHz, const float* resonance, const float* in,
                                                       float* out, int samples, int stride, bool controlsHold) noexcept
{
    filtercore::runInEntry<width, filtercore::StateVariableSpanRun, Block> (count, states, type, slope24, g, damping,
                                                                            cutoffHz, resonance, in, out, samples,
                                                                            stride, controlsHold);
}
} // namespace veskvoice
