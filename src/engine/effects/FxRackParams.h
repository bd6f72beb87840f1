#pragma once

#include <array>
#include <atomic>

namespace juce { class AudioProcessorValueTreeState; }
namespace veskcurve { class Bank; }

namespace veskfx
{
/** Per-block settings of the seven effect modules. Fields read from a
    parameter are named after its id's suffix ("fxChorus_rate" fills `rate`). */
struct SaturateParams
{
    int type = 0;
    float drive = 0.0f, bias = 0.0f, tone = 0.0f, output = 0.0f, mix = 0.0f, feedback = 0.0f;
    bool widen = false, limit = false, poly = false;
    int os = 0;
};

struct GrindParams
{
    int type = 0;
    float grind = 0.0f, symmetry = 0.0f, feedback = 0.0f, tone = 0.0f, output = 0.0f, mix = 0.0f, folds = 0.0f;
    int shape = 0;
    float bits = 0.0f, downsample = 0.0f, srate = 0.0f, ratio = 0.0f, index = 0.0f;
    bool limit = false, poly = false;
};

struct ChorusParams
{
    int type = 0;
    float rate = 0.0f;
    bool syncon = false;
    int syncnum = 0, syncden = 0;
    int syncmult = 0; ///< the synced period is multiplied by 2^-syncmult
    float depth = 0.0f, center = 0.0f, feedback = 0.0f, spread = 0.0f, mix = 0.0f;
    int stages = 0;
    bool limit = false, poly = false;
};

struct DelayParams
{
    int type = 0;
    float time = 0.0f;
    bool syncon = false;
    int syncnum = 0, syncden = 0;
    int syncmult = 0;
    int taps = 0;
    float spread = 0.0f, taper = 0.0f, feedback = 0.0f, tone = 0.0f, width = 0.0f, mix = 0.0f, character = 0.0f;
    bool limit = false;
    const float* gate = nullptr; ///< per-sample input gain, null = 1
    bool poly = false, key = false;
    float keyRatio = 1.0f;
};

struct ReverbParams
{
    int type = 0;
    float size = 0.0f, predelay = 0.0f, damp = 0.0f, lowcut = 0.0f, highcut = 0.0f, width = 0.0f, mix = 0.0f,
          shimmer = 0.0f;
    bool limit = false;
    const float* gate = nullptr;
};

struct SmearParams
{
    float smear = 0.0f, size = 0.0f, density = 0.0f;
    bool syncon = false;
    int syncnum = 0, syncden = 0;
    int syncmult = 0;
    float feedback = 0.0f, tone = 0.0f, mix = 0.0f;
    bool limit = false;
    float output = 0.0f;
    const float* gate = nullptr;
};

struct RezParams
{
    static constexpr int maxNotes = 40;
    int mode = 0, chord = 0, scale = 0, range = 0;
    float root = 0.0f, scsens = 0.0f, scglide = 0.0f;
    int snap = 0, scvoices = 1, scrange = 0;
    bool sclook = false;
    float sccut = 0.0f;
    float matchCents = 40.0f;
    bool slidingPitch = false;
    int noteCount = 0;
    std::array<float, maxNotes> noteHz {};
    std::array<int, maxNotes> noteId {};
    std::array<float, maxNotes> noteAmp {};
    float releaseTime = 1.2f;
    int lookahead = 0;
    float decay = 0.0f;
    int partials = 0;
    float stretch = 0.0f, shift = 0.0f, width = 0.0f, tilt = 0.0f, oddeven = 0.0f, bloom = 0.0f, drift = 0.0f,
          driftrate = 0.0f, spread = 0.0f, strum = 0.0f;
    int unison = 0;
    float detune = 0.0f, gate = 0.0f, gaterel = 0.0f, duck = 0.0f, duckrel = 0.0f, input = 0.0f, output = 0.0f,
          mix = 0.0f;
    int size = 0;
    bool freeze = false, limit = false;
    int timbre = 0;
    const float* timbreTable = nullptr;
    const float* gain = nullptr;
};

struct FxRackParams
{
    SaturateParams saturate;
    GrindParams grind;
    ChorusParams chorus;
    DelayParams delay;
    ReverbParams reverb;
    SmearParams smear;
    RezParams rez;
};

/** The value pointers of the 114 effect parameters, resolved once off the
    audio thread so the per-block read never looks an id up. A missing
    parameter stays null and reads as 0. */
struct FxParamSource
{
    static constexpr int numParams = 114;

    void attach (const juce::AudioProcessorValueTreeState& state);

    std::array<const std::atomic<float>*, numParams> values {};
};

/** The block's settings: every parameter's value through its response curve
    (when the bank holds any), choices truncated, switches true above 0.5. */
FxRackParams readFxRackParams (const FxParamSource& source, const veskcurve::Bank* curves) noexcept;
} // namespace veskfx
