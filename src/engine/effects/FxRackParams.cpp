/*
 * Turns the effects parameters into one FxRackParams record per block. A single macro table lists
 * every parameter and is expanded twice, once into the array of ids and once into the assignments
 * that fill the record, so a row's position is the index shared by the id, the value pointer and
 * the field. FxParamSource::attach() runs first and resolves each id to a pointer;
 * readFxRackParams() then only loads through those pointers, bends the values with the curve bank
 * and converts them. Rows may be reordered freely, because both expansions move together.
 */
#include "engine/effects/FxRackParams.h"

#include "engine/modulation/CurveBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veskfx
{
namespace
{
// Every effect parameter once: record, field, id and how its value converts
// (F float, I truncated int, B switch above 0.5, V truncated int plus 1).
#define VESK_FX_PARAMS(X)                                                                                          \
    X (saturate, type, "fxSat_type", I) X (saturate, drive, "fxSat_drive", F) X (saturate, bias, "fxSat_bias", F)  \
    X (saturate, tone, "fxSat_tone", F) X (saturate, output, "fxSat_output", F) X (saturate, mix, "fxSat_mix", F)  \
    X (saturate, feedback, "fxSat_feedback", F) X (saturate, widen, "fxSat_widen", B)                              \
    X (saturate, limit, "fxSat_limit", B) X (saturate, poly, "fxSat_poly", B) X (saturate, os, "fxSat_os", I)      \
    X (grind, type, "fxGrind_type", I) X (grind, grind, "fxGrind_grind", F)                                        \
    X (grind, symmetry, "fxGrind_symmetry", F) X (grind, feedback, "fxGrind_feedback", F)                          \
    X (grind, tone, "fxGrind_tone", F) X (grind, output, "fxGrind_output", F) X (grind, mix, "fxGrind_mix", F)      \
    X (grind, folds, "fxGrind_folds", F) X (grind, shape, "fxGrind_shape", I) X (grind, bits, "fxGrind_bits", F)   \
    X (grind, downsample, "fxGrind_downsample", F) X (grind, srate, "fxGrind_srate", F)                            \
    X (grind, ratio, "fxGrind_ratio", F) X (grind, index, "fxGrind_index", F) X (grind, limit, "fxGrind_limit", B) \
    X (grind, poly, "fxGrind_poly", B)                                                                             \
    X (chorus, type, "fxChorus_type", I) X (chorus, rate, "fxChorus_rate", F)                                      \
    X (chorus, syncon, "fxChorus_syncon", B) X (chorus, syncnum, "fxChorus_syncnum", I)                            \
    X (chorus, syncden, "fxChorus_syncden", I) X (chorus, depth, "fxChorus_depth", F)                              \
    X (chorus, center, "fxChorus_center", F) X (chorus, feedback, "fxChorus_feedback", F)                          \
    X (chorus, spread, "fxChorus_spread", F) X (chorus, mix, "fxChorus_mix", F)                                    \
    X (chorus, stages, "fxChorus_stages", I) X (chorus, limit, "fxChorus_limit", B)                                \
    X (chorus, poly, "fxChorus_poly", B)                                                                           \
    X (delay, type, "fxDelay_type", I) X (delay, time, "fxDelay_time", F) X (delay, syncon, "fxDelay_syncon", B)   \
    X (delay, syncnum, "fxDelay_syncnum", I) X (delay, syncden, "fxDelay_syncden", I)                              \
    X (delay, taps, "fxDelay_taps", I) X (delay, spread, "fxDelay_spread", F) X (delay, taper, "fxDelay_taper", F) \
    X (delay, feedback, "fxDelay_feedback", F) X (delay, tone, "fxDelay_tone", F)                                  \
    X (delay, width, "fxDelay_width", F) X (delay, mix, "fxDelay_mix", F)                                          \
    X (delay, character, "fxDelay_character", F) X (delay, limit, "fxDelay_limit", B)                              \
    X (delay, poly, "fxDelay_poly", B) X (delay, key, "fxDelay_key", B)                                            \
    X (reverb, type, "fxReverb_type", I) X (reverb, size, "fxReverb_size", F)                                      \
    X (reverb, predelay, "fxReverb_predelay", F) X (reverb, damp, "fxReverb_damp", F)                              \
    X (reverb, lowcut, "fxReverb_lowcut", F) X (reverb, highcut, "fxReverb_highcut", F)                            \
    X (reverb, width, "fxReverb_width", F) X (reverb, mix, "fxReverb_mix", F)                                      \
    X (reverb, shimmer, "fxReverb_shimmer", F) X (reverb, limit, "fxReverb_limit", B)                              \
    X (smear, smear, "fxSmear_smear", F) X (smear, size, "fxSmear_size", F)                                        \
    X (smear, density, "fxSmear_density", F) X (smear, syncon, "fxSmear_syncon", B)                                \
    X (smear, syncnum, "fxSmear_syncnum", I) X (smear, syncden, "fxSmear_syncden", I)                              \
    X (smear, feedback, "fxSmear_feedback", F) X (smear, tone, "fxSmear_tone", F) X (smear, mix, "fxSmear_mix", F) \
    X (smear, limit, "fxSmear_limit", B) X (smear, output, "fxSmear_output", F)                                    \
    X (rez, mode, "fxRez_mode", I) X (rez, chord, "fxRez_chord", I) X (rez, scale, "fxRez_scale", I)               \
    X (rez, range, "fxRez_range", I) X (rez, root, "fxRez_root", F) X (rez, scsens, "fxRez_scsens", F)             \
    X (rez, scglide, "fxRez_scglide", F) X (rez, snap, "fxRez_snap", I) X (rez, scvoices, "fxRez_scvoices", V)     \
    X (rez, scrange, "fxRez_scrange", I) X (rez, sclook, "fxRez_sclook", B) X (rez, sccut, "fxRez_sccut", F)       \
    X (rez, decay, "fxRez_decay", F) X (rez, partials, "fxRez_partials", I) X (rez, stretch, "fxRez_stretch", F)   \
    X (rez, shift, "fxRez_shift", F) X (rez, width, "fxRez_width", F) X (rez, tilt, "fxRez_tilt", F)               \
    X (rez, oddeven, "fxRez_oddeven", F) X (rez, bloom, "fxRez_bloom", F) X (rez, drift, "fxRez_drift", F)         \
    X (rez, driftrate, "fxRez_driftrate", F) X (rez, spread, "fxRez_spread", F) X (rez, strum, "fxRez_strum", F)   \
    X (rez, unison, "fxRez_unison", I) X (rez, detune, "fxRez_detune", F) X (rez, gate, "fxRez_gate", F)           \
    X (rez, gaterel, "fxRez_gaterel", F) X (rez, duck, "fxRez_duck", F) X (rez, duckrel, "fxRez_duckrel", F)       \
    X (rez, input, "fxRez_input", F) X (rez, output, "fxRez_output", F) X (rez, mix, "fxRez_mix", F)               \
    X (rez, size, "fxRez_size", I) X (rez, freeze, "fxRez_freeze", B) X (rez, limit, "fxRez_limit", B)             \
    X (rez, timbre, "fxRez_timbre", I)

// Keeps only the id of a row and drops the rest. The comma left after the last row is legal in an
// initialiser list.
#define VESK_FX_ID(record, field, id, kind) id,
constexpr const char* paramIds[] = { VESK_FX_PARAMS (VESK_FX_ID) };
#undef VESK_FX_ID
// Ties the table to the size of the pointer array. Adding or removing a row without changing
// numParams stops the build here, which is what lets attach() and the reader share an index
// without bounds checks.
static_assert (std::size (paramIds) == FxParamSource::numParams);

// The kind letter of a row is pasted onto "convert" to pick one of these four functions, so a new
// kind needs a function with a matching name, even if it changes nothing, as here.
float convertF (float v) noexcept { return v; }
// The cast drops the fraction instead of rounding: 2.9 becomes 2. A response curve that lands just
// below a whole number therefore selects the choice beneath it.
int convertI (float v) noexcept { return (int) v; }
// Exactly 0.5 counts as off.
bool convertB (float v) noexcept { return v > 0.5f; }
// Turns a zero-based choice into a count, so a stored 0 means 1 and a stored 3 means 4.
int convertV (float v) noexcept { return (int) v + 1; }
} // namespace

// Looks ids up by string, so it belongs in setup and not in the block read. The pointers refer to
// atomics owned by the state's parameters, so the state has to outlive every read made through
// this source. An id the state does not know yields null, which the reader handles.
void FxParamSource::attach (const juce::AudioProcessorValueTreeState& state)
{
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = state.getRawParameterValue (paramIds[k]);
}

// Neither locks nor allocates in its own code and returns the record by value. Fields without a
// row in the table, such as keyRatio, matchCents and the gate pointers, keep the defaults of their
// structs and are left for the caller to set.
FxRackParams readFxRackParams (const FxParamSource& source, const veskcurve::Bank* curves) noexcept
{
    // Decided once per call, so with no bank or no active curve every parameter takes the plain
    // path and the bank is not consulted per value.
    const bool curved = curves != nullptr && curves->activeCount() > 0;
    auto value = [&] (size_t k) noexcept
    {
        const auto* ptr = source.values[k];
        // Returns before the curve is applied, so an absent parameter is 0 whatever the bank
        // holds. After conversion that gives false for a switch but 1 for the voice count.
        if (ptr == nullptr)
            return 0.0f;
        // Relaxed order is enough because each value stands alone. Nothing makes the set
        // consistent: if several parameters change together, one block may see some new values and
        // some old ones.
        const float raw = ptr->load (std::memory_order_relaxed);
        // The parameter's own pointer is the key that tells the bank which curve to use. The curve
        // acts on the raw float before conversion, so it can move a switch across 0.5 or a choice
        // to another number.
        return curved ? curves->effSlow (ptr, raw) : raw;
    };

    FxRackParams p;
    // Counts through the table in step with paramIds. Each row expands to a full statement, so the
    // increments happen strictly in table order.
    size_t k = 0;
// The third row, for example, becomes p.saturate.bias = convertF (value (2)), and since SATURATE
// fills indices 0 to 10, grind.type reads index 11.
#define VESK_FX_READ(record, field, id, kind) p.record.field = convert##kind (value (k++));
    VESK_FX_PARAMS (VESK_FX_READ)
#undef VESK_FX_READ
    return p;
}
} // namespace veskfx
