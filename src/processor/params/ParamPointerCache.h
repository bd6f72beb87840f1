#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The parameters the audio side reads, each through one pointer to the
    parameter state's plain-value atomic, resolved once at construction so
    the audio thread never looks a parameter up by id. */
namespace veskparams
{
using ValuePtr = const std::atomic<float>*;

#define VESK_PARAM_PTR_IDS(X)                                                                                    \
    X (aattack) X (adecay) X (aenvtimex) X (air) X (air_b) X (aircolor) X (aircolor_b) X (arelease) X (asustain) \
    X (body_f1) X (body_f2) X (body_f3) X (body_g1) X (body_g2) X (body_g3) X (body_mix) X (body_q) X (cutoff)  \
    X (engmode) X (f2_cutoff) X (f2_fattack) X (f2_fdecay) X (f2_fenvtimex) X (f2_filtenv)                      \
    X (f2_filtshift) X (f2_filtslope) X (f2_filtstages) X (f2_filttype) X (f2_frelease) X (f2_fsustain)         \
    X (f2_keytrack) X (f2_keytrack_anchor) X (f2_resonance) X (fattack) X (fdecay) X (fenvtimex)                \
    X (filt2route) X (filtenv)                                                                                  \
    X (filtshift) X (filtslope) X (filtstages) X (filttype) X (fm_amount) X (fm_clean) X (fm_fb_smooth)         \
    X (fm_feedback) X (fm_fine) X (fm_fixed) X (fm_mode) X (fm_phase) X (fm_ratio) X (fm_source) X (frelease)  \
    X (fsustain) X (fxGrind_type) X (fxSat_os) X (fxmix) X (gain) X (gainpos) X (glidemode) X (glidetime)       \
    X (keytrack) X (keytrack_anchor) X (mesh) X (mesh_b) X (morphblur) X (pan) X (pan_b) X (pitch)              \
    X (play_accentamt) X (play_chance) X (play_chancemode) X (play_drift) X (play_gate) X (play_harm_amount)    \
    X (play_harm_width) X (play_home) X (play_key) X (play_latch) X (play_launchquant) X (play_lock)            \
    X (play_midiout) X (play_mode) X (play_octaves) X (play_octorder) X (play_offset) X (play_on)               \
    X (play_order) X (play_range) X (play_rangeshape) X (play_rate) X (play_repeats) X (play_retrig)            \
    X (play_retrigeveryn) X (play_scale) X (play_shift) X (play_shiftmode) X (play_swing) X (play_switch)       \
    X (play_syncden) X (play_syncnum) X (play_syncon) X (play_thru) X (play_thruvoice) X (play_transpose)       \
    X (play_triggeroctave) X (play_veldecay) X (play_velmode) X (play_velocity) X (play_velretrig)              \
    X (play_veltarget) X (position) X (posspread) X (resonance) X (uniblend) X (unidetune) X (uniwidth)

#define VESK_SLOT_PTR_KEYS(X)                                                                                     \
    X (atk) X (carry) X (dec) X (depth) X (everyn) X (fatk) X (ffreq) X (fgain) X (frel) X (glide) X (grid)       \
    X (gslew) X (hold) X (lock) X (macro) X (p1amt) X (p2amt) X (p1x10) X (p2x10) X (playsmooth) X (prob)         \
    X (rate) X (rel) X (retrig) X (scatter) X (shape) X (sus) X (syncden) X (syncnum) X (syncon) X (thresh)      \
    X (tilt) X (timex) X (width)

#define VESK_RESO_PTR_KEYS(X) X (material) X (modes) X (inharm) X (damp) X (pos) X (excite) X (spread) X (mix)

#define VESK_DECLARE_PTR(name) ValuePtr name = nullptr;

/** One pointer per id, each field named after its id. */
struct ParamPtrs
{
    VESK_PARAM_PTR_IDS (VESK_DECLARE_PTR)
};

/** The resonator-filter parameters of one filter ("filtreso_" + field). */
struct ResoParamPtrs
{
    VESK_RESO_PTR_KEYS (VESK_DECLARE_PTR)
};

/** The parameters of one MOD slot ("lfo" + slot + "_" + field). */
struct SlotParamPtrs
{
    VESK_SLOT_PTR_KEYS (VESK_DECLARE_PTR)
};

#undef VESK_DECLARE_PTR

/** The processor's block of cached value pointers. Every pointer starts null;
    `cacheParamPointers` fills them once, after the parameter state holds the
    whole layout, and they stay valid for the processor's life. */
struct ParamPointerCache
{
    static constexpr int numSlots = 12;

    ParamPtrs paramPtrs;
    std::array<ValuePtr, 2> filtResoAutoGain {}; // [0] filter 1, [1] filter 2
    std::array<ValuePtr, 2> filtResoGain {};
    std::array<ResoParamPtrs, 2> filtReso {};
    std::array<SlotParamPtrs, numSlots> slotPtrs {}; // [0] is MOD slot 1

    void cacheParamPointers (const juce::AudioProcessorValueTreeState& state);

};

} // namespace veskparams
