#pragma once

#include "engine/effects/ChorusModule.h"
#include "engine/effects/DelayModule.h"
#include "engine/effects/FxRackParams.h"
#include "engine/effects/GrindModule.h"
#include "engine/effects/ReverbModule.h"
#include "engine/effects/RezModule.h"
#include "engine/effects/SaturateModule.h"
#include "engine/effects/ShaperHistory.h"
#include "engine/effects/SmearModule.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

namespace veskfx
{
/** Module numbers of the rack; also the values of the slot order. */
enum Module : int { saturate = 0, grind = 1, chorus = 2, delay = 3, reverb = 4, smear = 5, rere8r = 6, numModules = 7 };

/** SATURATE, GRIND, CHORUS and DELAY can run per voice instead of in the rack. */
constexpr int numPolyModules = delay + 1;

/** The effects rack: seven modules run in a user-chosen slot order, each
    switched on and off with a 15 ms raised-cosine crossfade, gated by its
    modulated on switch, reset once faded out and skipped once idle. */
class FxRack
{
public:
    static constexpr int gainVectorLength = 16384;
    /** Longest DELAY time the rack's lines hold. */
    static constexpr double maxDelaySeconds = 5.0;

    FxRack();

    /** Prepares every module for the rate, unpacks the published order and
        bypass, and starts each module steadily on or off. Not real-time. */
    void prepare (double rate, int blockSize);

    /** Clears every module's audio state (panic, or the rack-wide bypass faded out). */
    void reset() noexcept;

    /** Clears one module's audio state (types 0..5). */
    void resetSlot (int type) noexcept;

    /** Ends every bypass crossfade and on-switch ramp at its final state (panic). */
    void snapCrossfades() noexcept;

    /** Message thread: packs slotOrder and bypass into the two words the audio thread reads. */
    void publish() noexcept;

    /** Audio thread, start of a block: takes the published order and bypass. */
    void unpackPublished() noexcept;

    /** Audio thread: the modulated on switches of this block (module order)
        become each module's gate target, ramp (10 ms) and closed flag. */
    void updateGates (const std::array<bool, numModules>& on, int numSamples, double rate) noexcept;

    /** Runs the rack in place. bpm feeds the synced modules, noteHz GRIND. */
    void process (float* left, float* right, int numSamples, const FxRackParams& params, double rate, double bpm,
                  float noteHz) noexcept;

    /** While the whole rack is bypassed: keeps SATURATE's and GRIND's latency lines fed. */
    void feedLatencyLines (const float* left, const float* right, int numSamples) noexcept;

    /** Samples a module's output lags its input under these settings (below ShaperHistory::size). */
    static int latencyOf (int type, const FxRackParams& params) noexcept;

    /** Latency of SATURATE and GRIND while they are switched on, whether the
        rack runs them or every voice does: how much they delay the output. */
    int engagedLatency (const FxRackParams& params) const noexcept;

    /** Latency of the modules the rack runs itself (switched on, not POLY). */
    int inRackLatency (const FxRackParams& params) const noexcept;

    /** Audio thread, before the voices render the block: moves the bypass
        crossfade of each module that runs per voice, with the curve the rack
        gives its own copies, into polyFade and polyOut. rackLevel and rackOff
        are the rack-wide bypass crossfade at the block's start and where it
        heads; the per-voice copies follow it as the rack's output does. */
    void advancePolyFades (const FxRackParams& params, int numSamples, float rackLevel, bool rackOff) noexcept;

    void ensureScratch (int numSamples);

    // Message-thread copies the state loaders edit, and their published form.
    std::array<int, numModules> slotOrder { saturate, grind, rere8r, chorus, delay, reverb, smear };
    std::array<bool, numModules> bypass {};
    std::atomic<juce::uint32> packedOrder { 0 };
    std::atomic<juce::uint32> bypassMask { 0 };

    // Audio-thread state.
    std::array<int, numModules> order {};
    std::array<bool, numModules> bypassed {};
    std::array<bool, numModules> primeRequest {};
    std::array<int, numModules> holdSamples {};
    std::array<float, numModules> restartLevel {};
    std::array<float, numModules> fadeLevel {};
    std::array<float, numModules> gateTarget {}, gateLevel {};
    std::array<std::vector<float>, numModules> gateRamp;
    std::array<const float*, numModules> gate {};
    std::array<bool, numModules> wasReset {};
    std::array<bool, numModules> gateClosed {};
    std::array<bool, numModules> gateReset {};
    std::array<int, numModules> idleSamples {};
    double sampleRate = 44100.0;

    /** This block's wet gain of each per-voice module, from the block's first
        sample on; null while the module is steadily on. A block longer than
        polyFadeLength holds the last gain. */
    std::array<const float*, numPolyModules> polyFade {};
    int polyFadeLength = 0;
    /** The per-voice copies have faded out: the voices reset and skip theirs. */
    std::array<bool, numPolyModules> polyOut {};

    SaturateModule saturateModule;
    GrindModule grindModule;
    ChorusModule chorusModule;
    DelayModule delayModule;
    ReverbModule reverbModule;
    SmearModule smearModule;
    RezModule rezModule;

private:
    void runModule (int type, float* left, float* right, int numSamples, const FxRackParams& params, double bpm,
                    float noteHz) noexcept;
    void runSlot (int m, float* left, float* right, int numSamples, const FxRackParams& params, double bpm,
                  float noteHz, float step, int quarter) noexcept;
    void warmUp (int m, int latency, bool stereo, const FxRackParams& params, double bpm, float noteHz) noexcept;
    void runRezSlot (float* left, float* right, int numSamples, const RezParams& params, float step,
                     int quarter) noexcept;
    void copyToDry (const float* left, const float* right, int numSamples) noexcept;
    float changeFromDry (const float* left, const float* right, int numSamples) const noexcept;
    float runMeasuringChange (int m, float* left, float* right, int numSamples, const FxRackParams& params,
                              double bpm, float noteHz) noexcept;
    static bool isPoly (int m, const FxRackParams& params) noexcept;

    std::array<std::array<float, ShaperHistory::size>, 2> primeIn {};
    std::array<ShaperHistory, 2> shaperHistory; ///< SATURATE's and GRIND's
    std::array<std::vector<float>, 2> dry, dryAligned;
    std::vector<float> gain;
    std::array<std::vector<float>, numPolyModules> polyFadeRamp;
    std::vector<float> rackRamp;
};
} // namespace veskfx
