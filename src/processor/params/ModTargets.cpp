/*
 * Builds the table of modulation targets and answers questions about it: which index an id has,
 * whether a target is available, and whether its knob is dormant. The table is filled once, in a
 * fixed order, and a row's position is the target index used everywhere else. A second table names
 * the knobs that act only under certain settings of a choice parameter; two cached maps link its
 * rows to target indexes in both directions. countDormantRoutingsFor combines all of this with the
 * engine's slots and depths to tell how many routings a setting would wake.
 */
#include "processor/params/ModTargets.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace vesktargets
{
// The position of a key fixes its target index: key k of slot n, counted from 1, sits at 70 + 24 *
// (n - 1) + k, so lfo2_atk is 70 + 24 + 2 = 96. Too few entries would still compile and leave null
// pointers at the end.
const char* const kSuffixes[numSlotKeys] = { "rate",  "depth", "atk",   "hold", "dec",  "sus",     "rel",  "glide",
                                             "macro", "thresh", "width", "gslew", "p1amt", "p2amt",  "fatk", "frel",
                                             "fgain", "ffreq", "carry", "prob", "lock", "scatter", "tilt", "grid" };
} // namespace vesktargets

namespace
{
constexpr int numSlots = 12;

// These rows take the indexes 0 to 69. "bright" sits at 32 and "hb_gain3" at 69, the two ends of
// the shaping range, so swapping rows across index 32 would flag the wrong targets.
const char* const kConstantRows[] = {
    "position", "cutoff",   "resonance", "filtenv",  "gain",      "glidetime",  "pitch",     "fattack",
    "fdecay",   "fsustain", "frelease",  "aattack",  "adecay",    "asustain",   "arelease",  "body_mix",
    "body_q",   "body_f1",  "body_g1",   "body_f2",  "body_g2",   "body_f3",    "body_g3",   "unidetune",
    "uniwidth", "uniblend", "posspread", "keytrack", "air",       "air_b",      "aircolor",  "aircolor_b",
    "bright",   "bright_b", "soft",      "soft_b",   "full",      "full_b",     "jag",       "jag_b",
    "warp",     "warp_b",   "stretch",   "stretch_b", "drive",    "drive_b",    "formant",   "formant_b",
    "pw",       "pw_b",     "crush",     "crush_b",  "cycle",     "cycle_b",    "weight",    "weight_b",
    "curve",    "detail",   "random",    "glide",    "shapeinf",  "shapeinf_b", "hb_amt",    "hb_width",
    "hb_pos1",  "hb_gain1", "hb_pos2",   "hb_gain2", "hb_pos3",   "hb_gain3",
};
// One row more or less would move every later target, among them those that isModTargetAvailable
// knows by number.
static_assert (std::size (kConstantRows) == 70);

const char* const kEffectKnobRows[] = {
    "fxSat_drive",      "fxSat_bias",         "fxSat_tone",        "fxSat_feedback",   "fxSat_output",
    "fxSat_mix",        "fxGrind_grind",      "fxGrind_symmetry",  "fxGrind_ratio",    "fxGrind_index",
    "fxGrind_feedback", "fxGrind_tone",       "fxGrind_output",    "fxGrind_mix",      "fxGrind_folds",
    "fxGrind_bits",     "fxGrind_downsample", "fxSmear_smear",     "fxSmear_density",  "fxSmear_feedback",
    "fxSmear_tone",     "fxSmear_output",     "fxSmear_mix",       "fxDelay_time",     "fxDelay_spread",
    "fxDelay_taper",    "fxDelay_feedback",   "fxDelay_tone",      "fxDelay_width",    "fxDelay_mix",
    "fxDelay_character", "fxReverb_size",     "fxReverb_predelay", "fxReverb_damp",    "fxReverb_lowcut",
    "fxReverb_highcut", "fxReverb_width",     "fxReverb_mix",      "fxReverb_shimmer", "fxChorus_rate",
    "fxChorus_depth",   "fxChorus_center",    "fxChorus_feedback", "fxChorus_spread",  "fxChorus_mix",
};
static_assert (std::size (kEffectKnobRows) == 45);

const char* const kPostCompRows[] = { "postComp_depth", "postComp_time", "postComp_in",  "postComp_out",
                                      "postComp_low",   "postComp_mid",  "postComp_high", "postComp_mix",
                                      "postComp_xlo",   "postComp_xhi",  "postEq_out" };

const char* const kPlayKnobRows[] = { "play_rate", "play_swing", "play_gate",        "play_velocity",  "play_lock",
                                      "play_drift", "play_home", "play_harm_amount", "play_harm_width" };

const char* const kImageLimitRows[] = { "pan",  "pan_b",  "postImg_width", "postImg_bassmono", "postImg_space", "mesh",
                                        "mesh_b", "postLim_drive", "postLim_ceiling", "postLim_release", "postLim_link" };

const char* const kFilterTwoRows[] = { "f2_cutoff",  "f2_resonance", "f2_filtenv",  "f2_keytrack",
                                       "f2_fattack", "f2_fdecay",    "f2_fsustain", "f2_frelease" };

const char* const kFmRows[] = { "fm_amount", "fm_fine", "fm_fixed", "fm_feedback", "fm_phase", "fm_clean" };

const char* const kPlaySlotRows[] = { "play_slot",  "play_mute",    "play_chance", "play_shift",
                                      "play_order", "play_octaves", "play_range",  "play_transpose" };

const char* const kSwitchRows[] = { "fxSat_on",    "fxGrind_on", "fxChorus_on", "fxDelay_on",
                                    "fxReverb_on", "fxSmear_on", "f2_on",       "engmode" };

const char* const kRere8rRows[] = { "fxRez_mix",    "fxRez_root",      "fxRez_decay",  "fxRez_stretch", "fxRez_shift",
                                    "fxRez_width",  "fxRez_tilt",      "fxRez_oddeven", "fxRez_bloom",  "fxRez_drift",
                                    "fxRez_driftrate", "fxRez_spread", "fxRez_strum",  "fxRez_detune",  "fxRez_gate",
                                    "fxRez_gaterel", "fxRez_duck",     "fxRez_duckrel", "fxRez_input",  "fxRez_output",
                                    "fxRez_scsens", "fxRez_scglide" };

const char* const kResonatorRows[] = { "filtreso_inharm",    "filtreso_damp",    "filtreso_pos",    "filtreso_excite",
                                       "filtreso_spread",    "filtreso_mix",     "f2_filtreso_inharm", "f2_filtreso_damp",
                                       "f2_filtreso_pos",    "f2_filtreso_excite", "f2_filtreso_spread", "f2_filtreso_mix" };

const char* const kTailRows[] = { "fxChorus_syncmult", "fxDelay_syncmult", "fxSmear_syncmult", "fxRez_on",
                                  "fxRez_sccut",       "filtreso_gain",    "f2_filtreso_gain", "voice_level" };

/** "lfo" + n + "_" + key for every slot, the slot outer. */
const std::vector<juce::String>& slotParamIds()
{
    // The vector is static because the target table keeps raw pointers into the text of these
    // strings, which must therefore stay alive and unchanged.
    static const std::vector<juce::String> ids = []
    {
        std::vector<juce::String> v;
        for (int n = 1; n <= numSlots; ++n)
            for (const char* key : vesktargets::kSuffixes)
                v.push_back ("lfo" + juce::String (n) + "_" + key);
        return v;
    }();
    return ids;
}

// N is deduced from the array, and also from a braced list with a single name such as {
// "morphblur" }. The rows keep the pointers, which is fine for string literals because they live
// as long as the program.
template <size_t N>
void appendRows (std::vector<TgtDef>& table, const char* const (&ids)[N])
{
    for (const char* id : ids)
        table.push_back ({ id, { 0, 0, 0 } });
}

void appendRows (std::vector<TgtDef>& table, const std::vector<juce::String>& ids)
{
    // toRawUTF8 points into the string's own storage, so only a vector that outlives the table may
    // be passed here; a temporary one would leave dangling ids.
    for (const auto& id : ids)
        table.push_back ({ id.toRawUTF8(), { 0, 0, 0 } });
}

// The order of the appendRows calls defines the indexes: 70 constant rows are 0 to 69, the 12 * 24
// slot rows 70 to 357, the 45 effect knobs 358 to 402, and so on up to voice_level at 568. New
// rows belong at the very end, with numTargets raised to match, because anything earlier shifts
// the rows behind it.
std::vector<TgtDef> buildAllTargets()
{
    static const std::vector<juce::String> padIds = []
    {
        std::vector<juce::String> v;
        for (int n = 1; n <= numSlots; ++n)
            for (const char* axis : { "_padx", "_pady" })
                v.push_back ("mod" + juce::String (n) + axis);
        return v;
    }();

    static const std::vector<juce::String> postEqBandIds = []
    {
        std::vector<juce::String> v;
        // Bands count from 0, unlike the slots, with three rows each. The block starts at 440, so
        // postEq_b2_gain is 440 + 3 * 2 + 1 = 447.
        for (int band = 0; band < 8; ++band)
            for (const char* key : { "_freq", "_gain", "_q" })
                v.push_back ("postEq_b" + juce::String (band) + key);
        return v;
    }();

    static const std::vector<juce::String> smIds = []
    {
        std::vector<juce::String> v;
        for (int n = 1; n <= numSlots; ++n)
            v.push_back ("lfo" + juce::String (n) + "_syncmult");
        return v;
    }();

    std::vector<TgtDef> table;
    table.reserve (std::size (kConstantRows));
    appendRows (table, kConstantRows);
    appendRows (table, slotParamIds());
    appendRows (table, kEffectKnobRows);
    appendRows (table, { "fxGrind_srate" });
    appendRows (table, padIds);
    appendRows (table, { "morphblur" });
    appendRows (table, kPostCompRows);
    appendRows (table, postEqBandIds);
    appendRows (table, kPlayKnobRows);
    appendRows (table, kImageLimitRows);
    appendRows (table, kFilterTwoRows);
    appendRows (table, kFmRows);
    appendRows (table, kPlaySlotRows);
    appendRows (table, kSwitchRows);
    appendRows (table, smIds);
    appendRows (table, { "play_syncmult" });
    appendRows (table, kRere8rRows);
    appendRows (table, kResonatorRows);
    appendRows (table, kTailRows);

    // The flags are set by position, so this has to run after the constant rows are in place.
    for (int t = vesktargets::firstShapingTarget; t <= vesktargets::lastShapingTarget; ++t)
        table[(size_t) t].flags[0] = 1;

    jassert (table.size() == (size_t) vesktargets::numTargets);
    return table;
}

// Each row is one knob, and wakeValue counts from 0 in the control's choice list: 9 is RESO in the
// filter type list. For fxRez_root the mask 0xE has bits 1, 2 and 3 set, so it acts at three
// settings and its wakeValue of 1 is not used.
constexpr DormantDef kDormantDefs[] = {
    { "fxGrind_ratio", "fxGrind_type", 0, "FOLDBACK", 0 },
    { "fxGrind_index", "fxGrind_type", 0, "FOLDBACK", 0 },
    { "fxGrind_folds", "fxGrind_type", 0, "FOLDBACK", 0 },
    { "fxGrind_bits", "fxGrind_type", 3, "BITCRUSH", 0 },
    { "fxGrind_downsample", "fxGrind_type", 3, "BITCRUSH", 0 },
    { "fxGrind_srate", "fxGrind_type", 4, "SAMPLE RATE", 0 },
    { "fxDelay_character", "fxDelay_type", 2, "TAPE", 0 },
    { "fxReverb_shimmer", "fxReverb_type", 2, "SHIMMER", 0 },
    { "fxRez_root", "fxRez_mode", 1, "ROOT/CHORD/SCALE", 0xEu },
    { "fxRez_scsens", "fxRez_mode", 4, "SIDECHAIN", 0 },
    { "fxRez_scglide", "fxRez_mode", 4, "SIDECHAIN", 0 },
    { "fxRez_sccut", "fxRez_mode", 4, "SIDECHAIN", 0 },
    { "filtreso_inharm", "filttype", 9, "RESO", 0 },
    { "filtreso_damp", "filttype", 9, "RESO", 0 },
    { "filtreso_pos", "filttype", 9, "RESO", 0 },
    { "filtreso_excite", "filttype", 9, "RESO", 0 },
    { "filtreso_spread", "filttype", 9, "RESO", 0 },
    { "filtreso_mix", "filttype", 9, "RESO", 0 },
    { "f2_filtreso_inharm", "f2_filttype", 9, "RESO", 0 },
    { "f2_filtreso_damp", "f2_filttype", 9, "RESO", 0 },
    { "f2_filtreso_pos", "f2_filttype", 9, "RESO", 0 },
    { "f2_filtreso_excite", "f2_filttype", 9, "RESO", 0 },
    { "f2_filtreso_spread", "f2_filttype", 9, "RESO", 0 },
    { "f2_filtreso_mix", "f2_filttype", 9, "RESO", 0 },
    { "filtreso_gain", "filttype", 9, "RESO", 0 },
    { "f2_filtreso_gain", "f2_filttype", 9, "RESO", 0 },
};
constexpr int numDormantDefs = (int) std::size (kDormantDefs);

std::uint32_t wakingSet (const DormantDef& d) noexcept
{
    // Both forms become one bit set, so callers need a single test: a wakeValue of 3 without a
    // mask gives 1 << 3 = 8.
    return d.wakeMask != 0 ? d.wakeMask : (1u << d.wakeValue);
}

/** For each target, its dormant row or -1. */
const std::vector<int>& dormantRowOfTarget()
{
    // Built on the first call and then kept, so that call must come after kAllTargetsVec is
    // initialised; a map made from an unfinished table would stay wrong for the whole run.
    static const std::vector<int> rows = []
    {
        std::vector<int> v (kAllTargetsVec.size(), -1);
        for (int row = 0; row < numDormantDefs; ++row)
        {
            const int t = vesktargets::modTargetIndex (kDormantDefs[row].target);
            // A knob name missing from the table is skipped, and if two rows name the same knob
            // the first one counts.
            if (t >= 0 && v[(size_t) t] < 0)
                v[(size_t) t] = row;
        }
        return v;
    }();
    return rows;
}

/** For each dormant row, its target index or -1. */
const std::vector<int>& dormantTargetIdx()
{
    static const std::vector<int> v = []
    {
        std::vector<int> idx;
        for (const auto& d : kDormantDefs)
            idx.push_back (vesktargets::modTargetIndex (d.target));
        return idx;
    }();
    return v;
}

/** The raw value of a parameter rounded to the nearest integer (halves away), or
    false when there is no such parameter. */
bool readChoice (const juce::AudioProcessorValueTreeState& state, const char* id, int& value)
{
    const auto* raw = state.getRawParameterValue (id);
    if (raw == nullptr)
        return false;
    value = (int) std::lround (raw->load (std::memory_order_relaxed));
    return true;
}
} // namespace

// The static id vectors are completed while this initialiser runs, so at exit they are destroyed
// after the table that points into them.
const std::vector<TgtDef> kAllTargetsVec = buildAllTargets();

const DormantDef* dormantDefOf (int target)
{
    const auto& rows = dormantRowOfTarget();
    if (target < 0 || target >= (int) rows.size() || rows[(size_t) target] < 0)
        return nullptr;
    return &kDormantDefs[rows[(size_t) target]];
}

std::span<const DormantDef> dormantDefs() noexcept { return kDormantDefs; }

namespace vesktargets
{
int modTargetIndex (const juce::String& id)
{
    const char* text = id.toRawUTF8();
    // A linear search that compares the text, up to 569 comparisons for an unknown id. Code that
    // asks often should keep the index, as dormantTargetIdx does.
    for (size_t i = 0; i < kAllTargetsVec.size(); ++i)
        if (std::strcmp (kAllTargetsVec[i].id, text) == 0)
            return (int) i;
    return -1;
}

int fxOnTarget (int module)
{
    // The array order is the module numbering. The ids are looked up by name because their rows
    // are not all adjacent: the first six are 506 to 511, while fxRez_on is at 564.
    static constexpr const char* ids[] = { "fxSat_on", "fxGrind_on", "fxChorus_on", "fxDelay_on",
                                           "fxReverb_on", "fxSmear_on", "fxRez_on" };
    return module >= 0 && module < (int) std::size (ids) ? modTargetIndex (ids[module]) : -1;
}

bool isModTargetAvailable (int target, bool filter2Active) noexcept
{
    if (filter2Active)
        return true;

    // These are fixed table positions: 484 to 491 are kFilterTwoRows, 512 is f2_on, 555 to 560 are
    // the f2_ half of kResonatorRows and 567 is f2_filtreso_gain. They must follow any change to
    // the row order. A target outside the table counts as available.
    const bool filterTwoTarget = (target >= 484 && target <= 491) || target == 512 || (target >= 555 && target <= 560)
                                 || target == 567;
    return ! filterTwoTarget;
}

bool modTargetDormant (int target, const juce::AudioProcessorValueTreeState& state)
{
    const auto* def = dormantDefOf (target);
    if (def == nullptr)
        return false;

    int v = 0;
    // When the control parameter does not exist the knob counts as acting, the same answer as for
    // a target without a dormant row.
    if (! readChoice (state, def->control, v))
        return false;

    // The clamp keeps the shift within the 32 bits of the set, since a negative or larger shift is
    // undefined.
    if ((wakingSet (*def) >> juce::jlimit (0, 31, v)) & 1u)
        return false;

    // In SIDECHAIN mode the root still acts while SNAP follows the scale.
    if (v == 4 && std::strcmp (def->target, "fxRez_root") == 0)
    {
        int snap = 0;
        // The root is awake here only when SNAP reads 2; if that parameter does not exist, the
        // root stays dormant.
        return ! readChoice (state, "fxRez_snap", snap) || snap != 2;
    }

    return true;
}

int countDormantRoutingsFor (const juce::AudioProcessorValueTreeState& state, const tarvol::VeskModEngine& engine,
                             bool filter2Active, const char* controlId, int value)
{
    // The value is clamped in the same way as in modTargetDormant, so both map a setting to the
    // same bit.
    const std::uint32_t bit = 1u << juce::jlimit (0, 31, value);
    const auto& targets = dormantTargetIdx();
    int count = 0;

    for (int row = 0; row < numDormantDefs; ++row)
    {
        const auto& def = kDormantDefs[row];
        // The control ids are compared as text, because the caller's pointer need not be the one
        // in the table.
        if ((wakingSet (def) & bit) == 0 || std::strcmp (def.control, controlId) != 0)
            continue;

        const int t = targets[(size_t) row];
        // This reads the present setting, not the proposed value, so a knob that already acts adds
        // nothing.
        if (t < 0 || ! modTargetDormant (t, state))
            continue;

        // Each slot counts separately, so a knob driven by two active slots adds 2, and negative
        // depths count through std::abs. The depths lie in one flat array, slot after slot, with
        // the engine's numTargets as the stride, so target indexes here must match the engine's
        // own order.
        for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
            if (engine.slots[(size_t) s].active && isModTargetAvailable (t, filter2Active)
                && std::abs (engine.depth[(size_t) (s * tarvol::VeskModEngine::numTargets + t)]) > 0.000001f)
                ++count;
    }

    return count;
}
} // namespace vesktargets
