/*
 * Runs the saturator for several voices at once by packing their left and right channels into
 * neighbouring SIMD lanes. The entry point starts a block on each module, cuts the voices into
 * groups that fit the widest usable register, and widens or limits each voice's buffers at the
 * end. For each group, GroupRun copies filter memories and half-band histories out of the
 * channels, processes passes of at most 32 samples, and copies them back, so the next pass or a
 * later scalar call carries on from there. The work buffers are scratch space shared by the groups
 * in turn. If a buffer pointer is null, or the lane build is off, the voices go through the scalar
 * process instead.
 */
#include "engine/effects/SaturateLanes.h"

#include "engine/effects/EffectMath.h"
#include "engine/effects/ShaperLanes.h"

#include <algorithm>

namespace veskfx
{
namespace
{
#if VESK_WIDE_LANES_AVX
using Shape = SaturateModule::Shape;
using Channel = SaturateModule::Channel;
using Work = SaturateLanesWork;

/** Where each setting sits in a lane's row of Work::settings. */
enum Field
{
    // The order must match the value list in putSettings, and the number of entries must equal
    // Work::fields, because one index walks both.
    fS,
    fSn,
    fNP,
    fNN,
    fB,
    fOffset,
    fMemGain,
    fFbGain,
    fFbOn,
    fLowW,
    fHighW,
    fOutGain,
    fMix
};

/** Writes a voice's settings for one sample into its two lanes. */
void putSettings (float* row, int lane, const SaturateModule::Sample& s) noexcept
{
    // The feedback switch travels as 1 or 0, so the lane code can turn it into a mask by comparing
    // it with 0.5.
    const float values[Work::fields] = { s.S,      s.Sn,   s.nP,   s.nN,    s.b,       s.offset, s.memGain,
                                         s.fbGain, s.feedbackOn ? 1.0f : 0.0f, s.lowW, s.highW, s.outGain, s.mix };
    // Both channels of a voice share its settings, hence the write to lane and lane + 1. Each
    // field takes Work::lanes slots whatever the group's width: with 16 lanes, field 2 of lane 4
    // sits at 36.
    for (int f = 0; f < Work::fields; ++f)
        row[f * Work::lanes + lane] = row[f * Work::lanes + lane + 1] = values[f];
}

/** A lane past the voices: it shapes nothing and its results are dropped. */
void putIdle (float* row, int lane) noexcept
{
    // The divisors nP and nN are 1 so that an idle lane never works out 0 / 0. Its zero S keeps it
    // out of the curve, and its zero gain silences the output.
    for (int f = 0; f < Work::fields; ++f)
        row[f * Work::lanes + lane] = (f == fNP || f == fNN) ? 1.0f : 0.0f;
}

using namespace shaperlanes;

/** One group's voices, two lanes each (left, right), through one block. */
template <typename Block>
struct GroupRun
{
    // Audio rows are packed at this width, while the settings rows keep the fixed stride of
    // Work::lanes.
    static constexpr int w = (int) (sizeof (Block) / sizeof (float));
    // A wider block would read past its field's slots into the next field.
    static_assert (w <= Work::lanes);
    using Mask = decltype (atLeast (Block {}, Block {}));

    /** What a lane's chain carries from sample to sample. */
    struct Memory
    {
        // The carry belongs to the 4x path alone: it is the 2x sample held over for the next
        // output sample's decimation.
        Block preShelf, postShelf, toneLp, memFast, memSlow, dcX, dcY, carry;
        Block ring[4]; ///< rotated so that every lane writes slot `pos` next
    };

    // Counts the single blocks of Memory without the ring. The lists in loadMemory and storeMemory
    // have this length and must name the same members in the same order.
    static constexpr int memories = 8;

    SaturateModule* const* modules;
    // Lanes 2v and 2v + 1 are voice v's left and right. Entries from `lanes` upward stay null, so
    // loops that follow these pointers must stop there.
    float* io[w] {};
    Channel* channels[w] {};
    int lanes = 0;
    /** Each voice's settings: a module works out only what moved since its last sample. */
    SaturateModule::Sample samples[w / 2] {};
    // One Shape serves the whole group, so its voices must share type, oversampling and rate. It
    // is held by reference and must outlive the run.
    const Shape& shape;
    Work& work;

    VESK_LANES_INLINE GroupRun (SaturateModule* const* m, float* const* lefts, float* const* rights, int voices,
                                const Shape& s, Work& wk) noexcept
        : modules (m), lanes (2 * voices), shape (s), work (wk)
    {
        for (int v = 0; v < voices; ++v)
        {
            io[2 * v] = lefts[v];
            io[2 * v + 1] = rights[v];
            channels[2 * v] = &m[v]->channels[0];
            channels[2 * v + 1] = &m[v]->channels[1];
        }
    }

    VESK_LANES_INLINE static Block row (const float* rows, int r) noexcept { return Block::load (rows + r * w); }

    /** The even taps (fetched once: a call in the loop would cost every register), the centre tap. */
    const float* evenTaps = Halfband2x::evenTapsOldestFirst().data();
    const float centreTap = Halfband2x::taps()[Halfband2x::centre];

    /** The even taps of the window ending at row history + q, which was just written. */
    VESK_LANES_INLINE Block evenSum (const float* rows, int q) const noexcept
    {
        // The window begins at row q + 1, so row history + q must be stored before this is called.
        return Halfband2x::evenTapSumLanes<Block> (evenTaps, rows + (q + 1) * w, w);
    }

    /** HalfbandDown2x::decimate on every lane: the pair goes in at row history + q. */
    VESK_LANES_INLINE Block decimate (float* firsts, float* seconds, int q, Block first, Block second) const noexcept
    {
        // Both stores come before the reads because the even-tap window over the seconds ends at
        // the row written here. The firsts feed only the centre tap and the seconds only the even
        // taps.
        flushed (first).store (firsts + (Work::history + q) * w);
        flushed (second).store (seconds + (Work::history + q) * w);
        return Block::splat (centreTap) * row (firsts, q + 1 + Halfband2x::centreInHistory) + evenSum (seconds, q);
    }

    VESK_LANES_INLINE static Block shelf (Block in, Block& state, const SaturateModule::Shelf& s) noexcept
    {
        // Dividing by 1 + G solves the filter step for its own new output, so no extra sample of
        // delay enters the loop. The state then moves by v twice, once into lp and once more after
        // it.
        const Block v = quotient ((in - state) * Block::splat (s.G), Block::splat (s.G1));
        const Block lp = state + v;
        state = flushed (lp + v);
        // A plain branch is enough here, since the shelf comes from the shared Shape and is the
        // same in every lane.
        return s.isBoost ? in + lp * Block::splat (s.boost) : in - lp * Block::splat (s.cut);
    }

    /** SaturateModule::shapeSample on every lane. */
    VESK_LANES_INLINE Block shapeStep (Block x, Memory& m, int& pos, const float* settings) const noexcept
    {
        const auto setting = [settings] (Field f) VESK_LANES_INLINE_LAMBDA { return Block::load (settings + f * Work::lanes); };
        // Feedback may be on for some voices and off for others, so it is chosen by lane. The test
        // below skips the work when no lane wants it.
        const Mask feedbackOn = atLeast (setting (fFbOn), Block::splat (0.5f));
        if (any (feedbackOn))
        {
            // The delay is `tap` fast samples, which is one output sample at each oversampling
            // factor. Adding 8 keeps the index positive: pos 1 with tap 2 gives 7 & 3 = 3. With
            // tap 4 this is slot pos itself, so the read must come before the write below.
            const Block fed = finiteOrZero (limit (x + setting (fFbGain) * m.ring[(pos - shape.tap + 8) & 3], -4.0f, 4.0f));
            x = select (feedbackOn, fed, x);
        }
        // What is stored already includes the feedback, so echoes recirculate. Lanes without
        // feedback write too, which keeps their ring current if it is switched on later.
        m.ring[pos] = flushed (x);
        pos = (pos + 1) & 3;

        const auto& t = *shape.t;
        const auto& c = *shape.c;
        if (t.tiltHz > 0.0f)
            x = shelf (x, m.preShelf, shape.pre);
        // The two followers are updated only after the curve, so this push comes from earlier
        // samples. Their difference fades to nothing on a steady signal.
        if (t.memory)
            x = finiteOrZero (x + setting (fMemGain) * (m.memFast - m.memSlow));

        const Block S = setting (fS);
        // Lanes with almost no drive keep x unchanged. Their nP and nN are 1, so the quotient
        // worked out for them and then dropped stays finite.
        const Mask shaped = atLeast (S, Block::splat (0.001f));
        if (any (shaped))
        {
            const Block v = x + setting (fB);
            const Mask upper = atLeast (v, Block::splat (0.0f));
            // The halves of the curve use their own steepness and divisor, chosen by the sign of
            // the biased input. Subtracting the offset brings an input of zero back to zero
            // despite the bias.
            const Block curve = quotient (roundedTanhLanes (select (upper, S, setting (fSn)) * v),
                                          select (upper, setting (fNP), setting (fNN)))
                              - setting (fOffset);
            x = select (shaped, curve, x);
        }

        if (t.memory)
        {
            // The followers track the curve's output, not its input, and must see it before the
            // second shelf changes it.
            m.memFast = flushed (m.memFast + (x - m.memFast) * Block::splat (c.memFastCoef));
            m.memSlow = flushed (m.memSlow + (x - m.memSlow) * Block::splat (c.memSlowCoef));
        }
        if (t.tiltHz > 0.0f)
            x = shelf (x, m.postShelf, shape.post);

        // This DC blocker removes the constant part that the uneven curve creates. It needs the
        // previous input and output, so both are replaced only after h is known.
        const Block h = Block::splat (c.dcPole) * m.dcY + (x - m.dcX);
        m.dcX = flushed (x);
        m.dcY = flushed (h);
        // A one-pole low-pass splits the signal into l and the remainder h - l, which the tone
        // setting weighs separately.
        const Block l = m.toneLp + (h - m.toneLp) * Block::splat (1.0f - c.tonePole);
        m.toneLp = flushed (l);
        return flushed (setting (fOutGain) * (setting (fLowW) * l + setting (fHighW) * (h - l)));
    }

    VESK_LANES_INLINE void loadMemory (Memory& m) const noexcept
    {
        // Zeroed so that lanes without a voice start from silence instead of stray memory.
        float values[memories][w] {}, ring[4][w] {};
        for (int i = 0; i < lanes; ++i)
        {
            const auto& ch = *channels[i];
            const float v[memories] = { ch.preShelf, ch.postShelf, ch.toneLp, ch.memFast,
                                        ch.memSlow,  ch.dcX,       ch.dcY,    ch.os4xCarry };
            for (int k = 0; k < memories; ++k)
                values[k][i] = v[k];
            // Each channel may stand at a different fbPos, so its ring is turned to put the next
            // slot to write at 0. With fbPos 3, ring 0 takes slot 3 and ring 1 takes slot 0. One
            // shared pos can then serve all the lanes.
            for (int k = 0; k < 4; ++k)
                ring[k][i] = ch.fbRing[(size_t) ((ch.fbPos + k) & 3)];
        }
        Block* to[memories] = { &m.preShelf, &m.postShelf, &m.toneLp, &m.memFast, &m.memSlow, &m.dcX, &m.dcY, &m.carry };
        for (int k = 0; k < memories; ++k)
            *to[k] = Block::load (values[k]);
        for (int k = 0; k < 4; ++k)
            m.ring[k] = Block::load (ring[k]);
    }

    /** Gives each lane's memories back after `steps` fast samples. */
    VESK_LANES_INLINE void storeMemory (const Memory& m, int steps) const noexcept
    {
        float values[memories][w], ring[4][w];
        const Block* from[memories] = { &m.preShelf, &m.postShelf, &m.toneLp, &m.memFast, &m.memSlow, &m.dcX, &m.dcY, &m.carry };
        for (int k = 0; k < memories; ++k)
            from[k]->store (values[k]);
        for (int k = 0; k < 4; ++k)
            m.ring[k].store (ring[k]);
        for (int i = 0; i < lanes; ++i)
        {
            auto& ch = *channels[i];
            float* v[memories] = { &ch.preShelf, &ch.postShelf, &ch.toneLp, &ch.memFast,
                                   &ch.memSlow,  &ch.dcX,       &ch.dcY,    &ch.os4xCarry };
            for (int k = 0; k < memories; ++k)
                *v[k] = values[k][i];
            // Undoes the turn made in loadMemory, so it needs the fbPos from before the pass.
            for (int k = 0; k < 4; ++k)
                ch.fbRing[(size_t) ((ch.fbPos + k) & 3)] = ring[k][i];
            // Moved on only after the ring is back in place. From fbPos 3, five steps lead to (3 +
            // 5) & 3 = 0, where the scalar code would also stand.
            ch.fbPos = (ch.fbPos + steps) & 3;
        }
    }

    /** The half-band histories a path runs through, per lane. */
    template <typename HistoryOf>
    VESK_LANES_INLINE void historiesIn (float* rows, HistoryOf&& historyOf) const noexcept
    {
        std::array<const float*, w> from {};
        for (int i = 0; i < lanes; ++i)
            from[(size_t) i] = historyOf (*channels[i]).oldestFirst();
        historiesToRows<w> (from, rows);
    }

    template <typename HistoryOf>
    VESK_LANES_INLINE void historiesOut (const float* rows, HistoryOf&& historyOf) const noexcept
    {
        // The caller passes the buffer's start moved on by the rows it has used up, so the newest
        // `history` rows become the channel's history.
        rowsToHistories<w> (rows, lanes, [&] (int i) -> Halfband2x::History& { return historyOf (*channels[i]); });
    }

    /** One pass of up to Work::samples samples from `from`; `settled` keeps row 0 of the settings throughout. */
    VESK_LANES_INLINE void pass (int from, int n, bool settled) noexcept
    {
        const int path = shape.path, latency = SaturateModule::latencyFor (path);
        constexpr int h = Work::history;
        float* settings = work.settings.data();
        // While any voice in the group is still moving, each sample gets its own settings row.
        // samples[] lives in the group because nextSample rewrites only what changed and relies on
        // the rest from the call before.
        if (! settled)
            for (int j = 0; j < n; ++j)
            {
                float* r = settings + j * Work::fields * Work::lanes;
                for (int i = 0; i < lanes; i += 2)
                {
                    modules[i / 2]->nextSample (samples[i / 2], shape);
                    putSettings (r, i, samples[i / 2]);
                }
            }
        const auto settingsAt = [&] (int j) VESK_LANES_INLINE_LAMBDA {
            return settings + (settled ? 0 : j * Work::fields * Work::lanes);
        };

        float* slowIn = work.slowIn.data();
        float* slowFirsts = work.slowFirsts.data();
        float* slowSeconds = work.slowSeconds.data();
        float* fastIn = work.fastIn.data();
        float* fastFirsts = work.fastFirsts.data();
        float* fastSeconds = work.fastSeconds.data();
        float* dry = work.dry.data();
        float* wet = work.wet.data();

        // The oversampled paths take the input flushed into the first
        // upsampler's rows and delay it for the dry sound; 1x takes it as it is.
        float* input = path == 0 ? wet : slowIn + h * w;
        // The whole input of the pass is read before anything is written back, so the buffers can
        // be processed in place. Time is the outer loop and each live lane's dry delay is fed once
        // per sample, in order.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < w; ++i)
            {
                const float x = i < lanes ? io[i][from + j] : 0.0f;
                input[j * w + i] = path == 0 ? x : flush (x);
                if (path != 0)
                    dry[j * w + i] = i < lanes ? channels[i]->dryDelayed (x, latency) : 0.0f;
            }

        const auto up1 = [] (Channel& c) -> Halfband2x::History& { return c.os4x.up1.history(); };
        const auto up2 = [] (Channel& c) -> Halfband2x::History& { return c.os4x.up2.history(); };
        const auto down2First = [] (Channel& c) -> Halfband2x::History& { return c.os4x.down2.firstsHistory(); };
        const auto down2Second = [] (Channel& c) -> Halfband2x::History& { return c.os4x.down2.secondsHistory(); };
        const auto down1First = [] (Channel& c) -> Halfband2x::History& { return c.os4x.down1.firstsHistory(); };
        const auto down1Second = [] (Channel& c) -> Halfband2x::History& { return c.os4x.down1.secondsHistory(); };
        const auto upOnly = [] (Channel& c) -> Halfband2x::History& { return c.up2x.history(); };
        const auto downFirst = [] (Channel& c) -> Halfband2x::History& { return c.down2x.firstsHistory(); };
        const auto downSecond = [] (Channel& c) -> Halfband2x::History& { return c.down2x.secondsHistory(); };
        // The 2x and 4x paths own separate filters, so only the histories of the active path are
        // moved. They fill the rows ahead of the new samples, which start at row h.
        if (path == 1)
        {
            historiesIn (slowIn, upOnly);
            historiesIn (slowFirsts, downFirst);
            historiesIn (slowSeconds, downSecond);
        }
        else if (path == 2)
        {
            historiesIn (slowIn, up1);
            historiesIn (fastIn, up2);
            historiesIn (fastFirsts, down2First);
            historiesIn (fastSeconds, down2Second);
            historiesIn (slowFirsts, down1First);
            historiesIn (slowSeconds, down1Second);
        }

        Memory m;
        loadMemory (m);
        int pos = 0;
        // Upsampling puts a zero between samples and so halves the level; the factor 2 restores
        // it. Of the two samples made from each input, one needs only the even taps and the other
        // only the centre tap.
        const Block two = Block::splat (2.0f);
        const Block twiceCentre = Block::splat (2.0f * centreTap);
        constexpr int centre = Halfband2x::centreInHistory;
        for (int j = 0; j < n; ++j)
        {
            const float* s = settingsAt (j);
            const Block mix = Block::load (s + fMix * Work::lanes);
            // Without oversampling there is no filter latency, so the input itself serves as the
            // dry signal.
            if (path == 0)
            {
                const Block x = row (wet, j);
                (x + (shapeStep (x, m, pos, s) - x) * mix).store (wet + j * w);
                continue;
            }
            Block y;
            if (path == 1)
            {
                // The two calls must stay in this order, since each moves the lane's memories on
                // by one fast sample.
                const Block a = shapeStep (two * evenSum (slowIn, j), m, pos, s);
                const Block b = shapeStep (twiceCentre * row (slowIn, j + 1 + centre), m, pos, s);
                y = decimate (slowFirsts, slowSeconds, j, a, b);
            }
            else
            {
                // Turns one input into two samples at 2x, then each of those into two at 4x.
                const Block a0 = two * evenSum (slowIn, j), a1 = twiceCentre * row (slowIn, j + 1 + centre);
                // Stored before f0 is worked out, because that window ends at this row. For the
                // same reason a1 is stored before f2.
                flushed (a0).store (fastIn + (h + 2 * j) * w);
                const Block f0 = two * evenSum (fastIn, 2 * j);
                const Block f1 = twiceCentre * row (fastIn, 2 * j + 1 + centre);
                flushed (a1).store (fastIn + (h + 2 * j + 1) * w);
                const Block f2 = two * evenSum (fastIn, 2 * j + 1);
                const Block f3 = twiceCentre * row (fastIn, 2 * j + 2 + centre);
                const Block g0 = shapeStep (f0, m, pos, s), g1 = shapeStep (f1, m, pos, s);
                const Block g2 = shapeStep (f2, m, pos, s), g3 = shapeStep (f3, m, pos, s);
                const Block c0 = decimate (fastFirsts, fastSeconds, 2 * j, g0, g1);
                const Block c1 = decimate (fastFirsts, fastSeconds, 2 * j + 1, g2, g3);
                // The last decimator pairs the previous sample's second 2x value with this
                // sample's first one. The new second value waits in the carry, which is kept in
                // the channel so that pass and block borders leave no gap.
                y = decimate (slowFirsts, slowSeconds, j, m.carry, c0);
                m.carry = c1;
            }
            const Block d = row (dry, j);
            (d + (y - d) * mix).store (wet + j * w);
        }
        // Counts shaper steps, not output samples: 5 samples at 4x make 20.
        storeMemory (m, n << path);

        if (path == 1)
        {
            historiesOut (slowIn + n * w, upOnly);
            historiesOut (slowFirsts + n * w, downFirst);
            historiesOut (slowSeconds + n * w, downSecond);
        }
        else if (path == 2)
        {
            historiesOut (slowIn + n * w, up1);
            // The 2x streams gained two rows per sample, so their newest history starts at row 2n,
            // while the 1x streams start theirs at n.
            historiesOut (fastIn + 2 * n * w, up2);
            historiesOut (fastFirsts + 2 * n * w, down2First);
            historiesOut (fastSeconds + 2 * n * w, down2Second);
            historiesOut (slowFirsts + n * w, down1First);
            historiesOut (slowSeconds + n * w, down1Second);
        }
        // Only lanes with a voice are copied out; the idle ones have no buffer behind them.
        for (int i = 0; i < lanes; ++i)
            for (int j = 0; j < n; ++j)
                io[i][from + j] = wet[j * w + i];
    }

    VESK_LANES_INLINE void run (int length) noexcept
    {
        // Settings that hold still through the block are worked out once.
        bool settled = true;
        // One moving voice puts the whole group on per-sample settings. The answer holds for this
        // block only after beginBlock has set the smoothers' targets.
        for (int i = 0; i < lanes; i += 2)
            settled = settled && modules[i / 2]->settled();
        float* first = work.settings.data();
        // Idle lanes are filled once for the whole run, since putSettings writes only the voices'
        // lanes. A settled run reads only row 0, so only that row is needed.
        for (int i = lanes; i < w; ++i)
            for (int j = 0; j < (settled ? 1 : Work::samples); ++j)
                putIdle (first + j * Work::fields * Work::lanes, i);
        // One call per module stands for the whole block, as no smoother is moving.
        if (settled)
            for (int i = 0; i < lanes; i += 2)
            {
                modules[i / 2]->nextSample (samples[i / 2], shape);
                putSettings (first, i, samples[i / 2]);
            }
        // A length of 80 gives passes of 32, 32 and 16.
        for (int from = 0; from < length; from += Work::samples)
            pass (from, std::min (Work::samples, length - from), settled);
    }
};

template <typename Block>
VESK_LANES_INLINE void runGroup (SaturateModule* const* modules, float* const* lefts, float* const* rights, int voices,
                                 int length, const Shape& shape, Work& work) noexcept
{
    GroupRun<Block> (modules, lefts, rights, voices, shape, work).run (length);
}

void runNarrow (SaturateModule* const* m, float* const* l, float* const* r, int voices, int length, const Shape& s,
                Work& work) noexcept
{
    runGroup<Quad> (m, l, r, voices, length, s, work);
}

// Call this only where the AVX lanes were found to be available, as the group size in
// processSaturateLanes ensures.
VESK_AVX_ENTRY void runWide (SaturateModule* const* m, float* const* l, float* const* r, int voices, int length,
                             const Shape& s, Work& work) noexcept
{
    runGroup<OctoLanes> (m, l, r, voices, length, s, work);
}

// Reached only with more than four voices, a group size that is allowed only when the widest lanes
// are available.
VESK_AVX512_ENTRY void runWidest (SaturateModule* const* m, float* const* l, float* const* r, int voices, int length,
                                  const Shape& s, Work& work) noexcept
{
    runGroup<HexaLanes> (m, l, r, voices, length, s, work);
}
#endif
} // namespace

void processSaturateLanes (SaturateModule* const* modules, float* const* lefts, float* const* rights, int count,
                           int length, const SaturateParams& params, SaturateLanesWork& work) noexcept
{
    if (count <= 0 || length <= 0)
        return;
#if VESK_WIDE_LANES_AVX
    // One missing buffer sends the whole batch to the scalar code, which takes a null right
    // channel as mono and returns at once on a null left one.
    bool stereo = true;
    for (int k = 0; k < count; ++k)
        stereo = stereo && lefts[k] != nullptr && rights[k] != nullptr;
    if (! stereo)
    {
        for (int k = 0; k < count; ++k)
            modules[k]->process (lefts[k], rights[k], length, params);
        return;
    }
    Shape shape;
    // Each module must begin its block, because that sets its own smoothers' targets. The shapes
    // agree as long as type, oversampling and rate are shared, so the last one is kept for all.
    for (int k = 0; k < count; ++k)
        shape = modules[k]->beginBlock (params);
    const bool wide = veskvoice::wideLanesAvailable(), widest = veskvoice::widestLanesAvailable();
    const int most = widest ? 8 : (wide ? 4 : 2);
    // With room for eight, 11 voices make groups of 8 and 3. The group of 3 then runs in eight
    // lanes, two of them idle.
    for (int first = 0; first < count; first += most)
    {
        // The fewest lanes that hold the group's voices.
        const int voices = std::min (most, count - first);
        auto* m = modules + first;
        if (voices > 4)
            runWidest (m, lefts + first, rights + first, voices, length, shape, work);
        else if (voices > 2)
            runWide (m, lefts + first, rights + first, voices, length, shape, work);
        else
            runNarrow (m, lefts + first, rights + first, voices, length, shape, work);
    }
    // Widening and limiting need the finished left and right samples together, so they wait until
    // all the groups are done.
    for (int k = 0; k < count; ++k)
        SaturateModule::finishBlock (lefts[k], rights[k], length, params);
#else
    for (int k = 0; k < count; ++k)
        modules[k]->process (lefts[k], rights[k], length, params);
#endif
}
} // namespace veskfx
