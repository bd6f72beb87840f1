#include "engine/voice/VoiceFilter.h"
#include "engine/voice/WideLanes.h"

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veskvoice
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
constexpr float sqrt2 = 1.4142135f;
constexpr int minCombLength = 2400;

template <typename T>
struct SvfOutOf
{
    T lp, bp, hp, notch;
};

/** What a trapezoidal state-variable step derives from its coefficient g and damping k. */
template <typename T>
struct SvfCoefficientsOf
{
    T a1, a2, a3, k;
};

template <typename T>
VESK_LANES_INLINE SvfCoefficientsOf<T> svfCoefficientsOf (T g, T k) noexcept
{
    const T a1 = 1.0f / (1.0f + g * (g + k));
    const T a2 = g * a1;
    return { a1, a2, g * a2, k };
}

/** One trapezoidal state-variable step; m0 and m1 are the two integrator memories. */
template <typename T>
VESK_LANES_INLINE SvfOutOf<T> svfStepWith (T& m0, T& m1, T x, const SvfCoefficientsOf<T>& c) noexcept
{
    const T d = x - m1;
    const T bp = c.a1 * m0 + c.a2 * d;
    const T lp = m1 + c.a2 * m0 + c.a3 * d;
    m0 = 2.0f * bp - m0;
    m1 = 2.0f * lp - m1;
    return { lp, bp, x - c.k * bp - lp, x - c.k * bp };
}

template <typename T>
VESK_LANES_INLINE SvfOutOf<T> svfStepOf (T& m0, T& m1, T x, T g, T k) noexcept
{
    return svfStepWith (m0, m1, x, svfCoefficientsOf (g, k));
}

SvfOutOf<float> svfStep (float* m, float x, float g, float k) noexcept { return svfStepOf (m[0], m[1], x, g, k); }

template <typename T>
VESK_LANES_INLINE T pick (const SvfOutOf<T>& o, int type) noexcept
{
    switch (type)
    {
        case filterBp: return o.bp;
        case filterHp: return o.hp;
        case filterNotch: return o.notch;
        default: return o.lp;
    }
}

/** The coefficients of a state-variable filter's stages: at 12 dB one
    stage with the damping, at 24 dB a first one damped by sqrt 2 and a
    second with the damping. */
template <typename T>
struct StateVariableCoefficientsOf
{
    SvfCoefficientsOf<T> first, second;
};

template <typename T>
VESK_LANES_INLINE StateVariableCoefficientsOf<T> stateVariableCoefficientsOf (bool slope24, T g, T damping, T sqrtTwo) noexcept
{
    StateVariableCoefficientsOf<T> c;
    c.first = svfCoefficientsOf (g, slope24 ? sqrtTwo : damping);
    c.second = slope24 ? svfCoefficientsOf (g, damping) : c.first; // unused at 12 dB
    return c;
}

template <typename T>
VESK_LANES_INLINE T stateVariableWith (T* stage1, T* stage2, T x, int type, bool slope24,
                                       const StateVariableCoefficientsOf<T>& c) noexcept
{
    const T first = pick (svfStepWith (stage1[0], stage1[1], x, c.first), type);
    return slope24 ? pick (svfStepWith (stage2[0], stage2[1], first, c.second), type) : first;
}

template <typename T>
VESK_LANES_INLINE T stateVariableOf (T* stage1, T* stage2, T x, int type, bool slope24, T g, T damping, T sqrtTwo) noexcept
{
    return stateVariableWith (stage1, stage2, x, type, slope24, stateVariableCoefficientsOf (slope24, g, damping, sqrtTwo));
}

float stateVariable (const FilterCoreRefs& r, float x, int type, bool slope24, float g, float damping) noexcept
{
    return stateVariableOf (r.svfStage1, r.svfStage2, x, type, slope24, g, damping, sqrt2);
}

float smoothStep (float u) noexcept { return u * u * (3.0f - 2.0f * u); }

/** Near the top of the range a lightly resonant low-pass fades to the dry
    input, so a fully open filter really is transparent. */
constexpr float openingCutoffHz = 16000.0f;

float openAtHighCutoff (float y, float x, float cutoffHz, float resonance) noexcept
{
    if (cutoffHz <= openingCutoffHz)
        return y;
    const float t = std::min ((cutoffHz - openingCutoffHz) / 4000.0f, 1.0f);
    const float r = std::clamp ((resonance - 0.1f) * 5.0f, 0.0f, 1.0f);
    const float d = smoothStep (t) * (1.0f - smoothStep (r));
    return d > 0.0f ? y + (x - y) * d : y;
}

/** The input as it was the oversampling latency ago: the ladders open
    toward this, so the dry share lines up with the filtered one instead of
    combing with it. Without a line the input itself is used. */
void feedDry (float* line, int& w, float x) noexcept
{
    line[w] = x;
    w = (w + 1) & 31;
}

float delayedDry (float* line, int& w, float x) noexcept
{
    feedDry (line, w, x);
    return line[(w - 1 - veskfx::Halfband2x::centre) & 31];
}

float delayedDry (const FilterCoreRefs& r, float x) noexcept
{
    if (r.dryDelay == nullptr || r.dryWrite == nullptr)
        return x;
    return delayedDry (r.dryDelay, *r.dryWrite, x);
}

float comb (const FilterCoreRefs& r, float x, float cutoffHz, float resonance, double sampleRate) noexcept
{
    const int len = r.combLength;
    if (len < 4)
        return x;
    const float D = std::clamp ((float) (sampleRate / std::max (cutoffHz, 1.0e-3f)), 1.0f, (float) (len - 2));
    // Feedback stays below one whatever resonance arrives, so the line cannot run away.
    const float f = 0.9f * std::clamp (resonance, 0.0f, 1.0f);
    int& w = *r.combWrite;
    float pos = (float) w - D;
    if (pos < 0.0f)
        pos += (float) len;
    int i = (int) pos;
    const float t = pos - (float) i;
    if (i >= len)
        i -= len;
    const auto at = [&] (int k) { return r.combLine[(k % len + len) % len]; };
    const float delayed = D >= 3.0f ? veskfx::catmullRom (at (i - 1), at (i), at (i + 1), at (i + 2), t)
                                    : at (i) + (at (i + 1) - at (i)) * t;
    const float e = delayed * f + x;
    r.combLine[w] = e;
    *r.combDirty = true;
    w = (w + 1) % len;
    return (1.0f - 0.4f * f) * e;
}

float formant (const FilterCoreRefs& r, float x, int shift, float cutoffNorm, float resonance,
               double sampleRate) noexcept
{
    const float p = std::clamp (cutoffNorm, 0.0f, 1.0f) * 4.0f;
    const int i = std::clamp ((int) p, 0, 3);
    const float t = p - (float) i;
    const float scale = shift <= 0 ? 0.85f : (shift == 1 ? 1.0f : 1.2f);
    const float k = 1.0f / (6.0f * resonance * resonance + 0.3f);
    const float weights[3] = { 1.0f, 0.7f, 0.45f };
    float sum = 0.0f;
    for (int n = 0; n < 3; ++n)
    {
        const float a = VeskFormant::kTable[i][n];
        const float b = VeskFormant::kTable[i + 1][n];
        float hz = scale * (a + (b - a) * t);
        hz = hz < 20.0f ? 20.0f : std::min (hz, (float) (0.49 * sampleRate));
        const float g = std::tan (pi * hz / (float) sampleRate);
        sum += weights[n] * svfStep (r.formantState + 2 * n, x, g, k).bp;
    }
    return sum * 0.6f;
}

float phaser (const FilterCoreRefs& r, float x, int stages, float g, float resonance) noexcept
{
    float* m = r.phaserState;
    float& last = m[8];
    float v = x + 0.9f * std::clamp (resonance, 0.0f, 1.0f) * last;
    const int allPasses = 2 * (std::clamp (stages, 0, 3) + 1);
    for (int s = 0; s < allPasses; ++s)
    {
        const float lp = (g * v + m[s]) / (1.0f + g);
        m[s] = 2.0f * lp - m[s];
        v = 2.0f * lp - v;
    }
    last = v;
    return 0.5f * (x + last);
}

/** Runs a ladder at twice the rate between the shared half-band filters. */
template <typename Step>
float oversampled (const FilterCoreRefs& r, float x, Step&& step) noexcept
{
    float a = 0.0f, b = 0.0f;
    r.upsampler->interpolate (x, a, b);
    // The two fast samples run through the core in time order.
    const float first = veskfx::flush (step (a));
    const float second = veskfx::flush (step (b));
    return r.downsampler->decimate (first, second);
}
} // namespace

void FilterInstanceState::prepare (double sampleRate)
{
    const double needed = std::ceil (std::max (sampleRate, 0.0) / 20.0);
    combLine.assign ((size_t) std::max ((double) minCombLength, needed), 0.0f);
    clear();
}

void FilterInstanceState::clear() noexcept
{
    svfStage1.fill (0.0f);
    svfStage2.fill (0.0f);
    if (combDirty)
        std::fill (combLine.begin(), combLine.end(), 0.0f);
    combDirty = false;
    combWrite = 0;
    ladderState.fill (0.0f);
    diode.reset();
    formantState.fill (0.0f);
    phaserState.fill (0.0f);
    upsampler.reset();
    downsampler.reset();
    dryDelay.fill (0.0f);
    dryWrite = 0;
    resoBank.reset();
}

FilterCoreRefs refsOf (FilterInstanceState& s) noexcept
{
    return { s.svfStage1.data(), s.svfStage2.data(), s.combLine.data(), (int) s.combLine.size(), &s.combWrite, &s.combDirty,
             s.ladderState.data(), &s.diode, s.formantState.data(), s.phaserState.data(), &s.upsampler,
             &s.downsampler, s.dryDelay.data(), &s.dryWrite, &s.resoBank };
}

float runFilterCore (const FilterCoreRefs& r, float x, int type, int slope24, int stages, int shift, float cutoffHz,
                     float cutoffNorm, float resonance, float damping, double sampleRate, const float* warped) noexcept
{
    const auto coefficient = [&] (double rateFactor) {
        return warped != nullptr ? *warped : std::tan (pi * cutoffHz / (float) (rateFactor * sampleRate));
    };
    switch (type)
    {
        case filterLp:
        {
            const float y = stateVariable (r, x, type, slope24 == 1, coefficient (1.0), damping);
            return openAtHighCutoff (y, x, cutoffHz, resonance);
        }
        case filterBp:
        case filterHp:
        case filterNotch:
            return stateVariable (r, x, type, slope24 == 1, coefficient (1.0), damping);
        case filterComb:
            return comb (r, x, cutoffHz, resonance, sampleRate);
        case filterLadder:
        {
            const auto c = ladderCoefficients (coefficient (2.0), resonance);
            const float y = oversampled (r, x, [&] (float v) {
                return transistorLadderStep (r.ladderState, v, c, slope24 == 1);
            });
            return openAtHighCutoff (y, delayedDry (r, x), cutoffHz, resonance);
        }
        case filterDiode:
        {
            const auto c = diodeCoefficients (coefficient (2.0), resonance);
            const float y = oversampled (r, x, [&] (float v) { return r.diode->process (v, c); });
            return openAtHighCutoff (y, delayedDry (r, x), cutoffHz, resonance);
        }
        case filterFormant:
            return formant (r, x, shift, cutoffNorm, resonance, sampleRate);
        case filterPhaser:
            return phaser (r, x, stages, coefficient (1.0), resonance);
        case filterReso:
            if (r.resoBlock == nullptr || r.resoBank == nullptr)
                return x;
            return veskreso::processResoBank (*r.resoBlock, *r.resoBank, r.resoChannel, x);
        default:
            return x;
    }
}

namespace
{
/** The ladders of up to Block::width voices; lanes past count run on silence with an idle ladder and are dropped. */
template <typename Block>
void ladderBlock (const FilterLane* lanes, int count, bool slope24, double sampleRate, float* out) noexcept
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
    StateVariableMemories (StateOf&& stateOf, int count) noexcept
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
    void storeTo (StateOf&& stateOf, int count) const noexcept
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
void stateVariableBlock (const FilterLane* lanes, int count, int type, bool slope24, double sampleRate, float* out) noexcept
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
        out[i] = type == filterLp ? openAtHighCutoff (y[i], lane.x, lane.cutoffHz, lane.resonance) : y[i];
    }
}

/** Whether every one of `samples` rows, `stride` apart, holds the first
    row's first `lanes` values, bit for bit: controls that rest through a
    run, whose coefficients need working out only once. */
bool rowsRest (const float* rows, int lanes, int samples, int stride) noexcept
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

/** Whether some voice's cutoff in the run is where a low-pass opens toward its dry input. */
bool anyOpens (const float* cutoffHz, int count, int samples, int stride) noexcept
{
    bool opens = false;
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < count; ++i)
            opens |= cutoffHz[j * stride + i] > openingCutoffHz;
    return opens;
}

/** stateVariableBlock through several samples. */
template <typename Block>
void stateVariableSpan (FilterInstanceState* const* states, int count, int type, bool slope24, const float* g,
                        const float* damping, const float* cutoffHz, const float* resonance, const float* in, float* out,
                        int samples, int stride) noexcept
{
    constexpr int w = Block::width;
    const auto stateOf = [states] (int i) { return states[i]; };
    StateVariableMemories<Block> memories (stateOf, count);
    const Block root2 = Block::splat (sqrt2);
    const bool opens = type == filterLp && anyOpens (cutoffHz, count, samples, stride);
    const auto run = [&] (auto coefficientsAt) VESK_LANES_INLINE_LAMBDA {
        for (int j = 0; j < samples; ++j)
        {
            const int at = j * stride;
            const float* x = in + at;
            float* y = out + at;
            stateVariableWith (memories.stage1, memories.stage2, Block::load (x), type, slope24, coefficientsAt (at)).store (y);
            if (opens)
                for (int i = 0; i < count; ++i)
                    y[i] = openAtHighCutoff (y[i], x[i], cutoffHz[at + i], resonance[at + i]);
        }
    };
    const auto coefficientsAt = [&] (int at) VESK_LANES_INLINE_LAMBDA {
        return stateVariableCoefficientsOf (slope24, Block::load (g + at), Block::load (damping + at), root2);
    };
    runWithCoefficients (rowsRest (g, w, samples, stride) && rowsRest (damping, w, samples, stride), coefficientsAt, run);
    memories.storeTo (stateOf, count);
}

/** Lane i's history, oldest first from histories[i] (zeros where it is
    null), into rows[r * w + i]: four lanes by four rows at a time. */
template <int w>
void historiesToRows (const std::array<const float*, w>& histories, float* rows) noexcept
{
    constexpr int size = veskfx::Halfband2x::History::size;
    for (int i = 0; i < w; i += 4)
        for (int r = 0; r < size; r += 4)
        {
            Quad q[4];
            for (int t = 0; t < 4; ++t)
                q[t] = histories[(size_t) (i + t)] != nullptr ? Quad::load (histories[(size_t) (i + t)] + r) : Quad::splat (0.0f);
            Quad::transpose (q[0], q[1], q[2], q[3]);
            for (int t = 0; t < 4; ++t)
                q[t].store (rows + (r + t) * w + i);
        }
}

/** The last History::size rows of lane i (rows[r * w + i]) taken as its
    voice's new history by `history (i)`, for the first `count` lanes. */
template <int w, typename HistoryOf>
void rowsToHistories (const float* rows, int count, HistoryOf&& history) noexcept
{
    constexpr int size = veskfx::Halfband2x::History::size;
    for (int i = 0; i < count; i += 4)
    {
        float columns[4][size];
        for (int r = 0; r < size; r += 4)
        {
            Quad q[4];
            for (int t = 0; t < 4; ++t)
                q[t] = Quad::load (rows + (r + t) * w + i);
            Quad::transpose (q[0], q[1], q[2], q[3]);
            for (int t = 0; t < 4; ++t)
                q[t].store (columns[t] + r);
        }
        for (int t = 0; t < 4 && i + t < count; ++t)
            history (i + t).assign (columns[t]);
    }
}

/** ladderBlock through up to LadderSpanWork::samples samples, its
    half-band filters and ladder steps in lanes: each voice's half-band
    histories are laid side by side with its new samples, so every lane sums
    as its own filter would, and the ladder memories stay in registers. */
template <typename Block>
void ladderSpanPass (FilterInstanceState* const* states, int count, bool slope24, const float* g, const float* cutoffHz,
                     const float* resonance, const float* in, float* out, int samples, int stride,
                     LadderSpanWork& work) noexcept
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
void ladderSpan (FilterInstanceState* const* states, int count, bool slope24, const float* g, const float* cutoffHz,
                 const float* resonance, const float* in, float* out, int samples, int stride, LadderSpanWork& work) noexcept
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
    shares take that width's encoding there. One entry holds one block, which
    keeps each function the optimiser sees to the size of one block's code. */
struct NarrowEntry
{
    template <template <typename> class Run, typename Block, typename... Args>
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

/** Runs `run` on the narrowest block of lanes of type Group that holds count voices, so a few voices pay for few lanes. */
template <template <typename> class Run, typename Group, typename Entry, typename... Args>
void onNarrowestBlockOf (int count, Args... args) noexcept
{
    static_assert (filterLaneGroup == LaneBlock<4, Group>::width);
    count = std::clamp (count, 0, filterLaneGroup);
    if (count <= LaneBlock<1, Group>::width)
        Entry::template run<Run, LaneBlock<1, Group>> (count, args...);
    else if (count <= LaneBlock<2, Group>::width)
        Entry::template run<Run, LaneBlock<2, Group>> (count, args...);
    else
        Entry::template run<Run, LaneBlock<4, Group>> (count, args...);
}

#if VESK_WIDE_LANES_AVX
/** onNarrowestBlockOf in AVX-512 registers of sixteen lanes, one, two or
    four side by side; a few voices take one AVX register, which runs them sooner. */
template <template <typename> class Run, typename... Args>
void onNarrowestBlockWidest (int count, Args... args) noexcept
{
    static_assert (filterSpanGroup == LaneBlock<4, HexaLanes>::width);
    count = std::clamp (count, 0, filterSpanGroup);
    if (count <= OctoLanes::width)
        WidestEntry::run<Run, LaneBlock<1, OctoLanes>> (count, args...);
    else if (count <= HexaLanes::width)
        WidestEntry::run<Run, LaneBlock<1, HexaLanes>> (count, args...);
    else if (count <= 2 * HexaLanes::width)
        WidestEntry::run<Run, LaneBlock<2, HexaLanes>> (count, args...);
    else
        WidestEntry::run<Run, LaneBlock<4, HexaLanes>> (count, args...);
}
#endif

/** onNarrowestBlockOf in the widest lanes the processor runs, for up to
    filterLaneGroup voices (filterSpanGroup where sixteen-lane registers run). */
template <template <typename> class Run, typename... Args>
void onNarrowestBlock (int count, Args... args) noexcept
{
#if VESK_WIDE_LANES_AVX
    if (widestLanesAvailable())
    {
        onNarrowestBlockWidest<Run> (count, args...);
        return;
    }
    if (wideLanesAvailable())
    {
        onNarrowestBlockOf<Run, OctoLanes, WideEntry> (count, args...);
        return;
    }
#endif
    onNarrowestBlockOf<Run, Lanes, NarrowEntry> (count, args...);
}

/** A span's voices, all at once where sixteen-lane registers run them,
    otherwise filterLaneGroup at a time: `run (first, count)`. */
template <typename RunVoices>
void inSpanGroups (int count, RunVoices&& run) noexcept
{
    count = std::clamp (count, 0, filterSpanGroup);
    const int most = widestLanesAvailable() ? filterSpanGroup : filterLaneGroup;
    for (int first = 0; first < count; first += most)
        run (first, std::min (most, count - first));
}

template <typename Block>
struct LadderRun
{
    static void run (int count, const FilterLane* lanes, bool slope24, double sampleRate, float* out) noexcept
    {
        ladderBlock<Block> (lanes, count, slope24, sampleRate, out);
    }
};

template <typename Block>
struct LadderSpanRun
{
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
    static void run (int count, FilterInstanceState* const* states, int type, bool slope24, const float* g,
                     const float* damping, const float* cutoffHz, const float* resonance, const float* in, float* out,
                     int samples, int stride) noexcept
    {
        stateVariableSpan<Block> (states, count, type, slope24, g, damping, cutoffHz, resonance, in, out, samples, stride);
    }
};

template <typename Block>
struct StateVariableRun
{
    static void run (int count, const FilterLane* lanes, int type, bool slope24, double sampleRate, float* out) noexcept
    {
        stateVariableBlock<Block> (lanes, count, type, slope24, sampleRate, out);
    }
};
} // namespace

void runLadderLanes (const FilterLane* lanes, int count, bool slope24, double sampleRate, float* out) noexcept
{
    onNarrowestBlock<LadderRun> (count, lanes, slope24, sampleRate, out);
}

void runLadderSpan (FilterInstanceState* const* states, int count, bool slope24, const float* g, const float* cutoffHz,
                    const float* resonance, const float* in, float* out, int samples, int stride,
                    LadderSpanWork& work) noexcept
{
    inSpanGroups (count, [&] (int first, int n) {
        onNarrowestBlock<LadderSpanRun> (n, states + first, slope24, g + first, cutoffHz + first, resonance + first,
                                         in + first, out + first, samples, stride, &work);
    });
}

bool isStateVariableType (int type) noexcept
{
    return type == filterLp || type == filterBp || type == filterHp || type == filterNotch;
}

void runStateVariableLanes (const FilterLane* lanes, int count, int type, bool slope24, double sampleRate,
                            float* out) noexcept
{
    onNarrowestBlock<StateVariableRun> (count, lanes, type, slope24, sampleRate, out);
}

void runStateVariableSpan (FilterInstanceState* const* states, int count, int type, bool slope24, const float* g,
                           const float* damping, const float* cutoffHz, const float* resonance, const float* in,
                           float* out, int samples, int stride) noexcept
{
    inSpanGroups (count, [&] (int first, int n) {
        onNarrowestBlock<StateVariableSpanRun> (n, states + first, type, slope24, g + first, damping + first,
                                                cutoffHz + first, resonance + first, in + first, out + first, samples,
                                                stride);
    });
}

float filterCutoffHz (float cutoffNorm, float keyFactor, double sampleRate) noexcept
{
    const float ceiling = (float) (0.49 * sampleRate);
    const float hz = 20.0f * std::pow (1000.0f, cutoffNorm);
    return std::min (ceiling, std::min (ceiling, hz) * keyFactor);
}

float filterWarpedCoefficient (int type, float cutoffHz, double sampleRate) noexcept
{
    if (! filterTakesWarpedCoefficient (type))
        return -1.0f;
    const bool oversampled = type == filterLadder || type == filterDiode;
    return std::tan (pi * cutoffHz / (float) ((oversampled ? 2.0 : 1.0) * sampleRate));
}
} // namespace veskvoice
