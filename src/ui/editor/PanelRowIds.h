/*
 * Holds the fixed id lists for the panel's knob rows as compile-time arrays of string literals,
 * one array per row. A position in an array stands for a knob position, so moving an entry moves
 * the parameter to another knob. The ids are the base form, and the prefix or suffix for a second
 * filter or engine has to be put on by whoever reads them.
 */
#pragma once

#include <array>

/** Parameter ids of the main panel's knob rows, in the order of each row's
    knobs (engine B's ids add "_b", filter 2's put "f2_" in front). */
namespace veskrows
{
inline constexpr std::array<const char*, 8> timbre { "bright", "soft", "full", "jag", "warp", "stretch", "drive", "formant" };
inline constexpr std::array<const char*, 12> controls { "position", "curve", "morphblur", "posspread", "glide", "detail",
                                                        "random", "engmode", "glidemode", "glidetime", "pitch", "gain" };
inline constexpr std::array<const char*, 9> fm { "fm_mode", "fm_source", "fm_amount", "fm_ratio", "fm_fine",
                                                 "fm_fixed", "fm_feedback", "fm_phase", "fm_clean" };
// The size in the type has to follow the list: with fewer entries than the size the remaining
// pointers are null, and with more the code doesn't compile.
inline constexpr std::array<const char*, 8> harmonicBody { "hb_amt", "hb_width", "hb_pos1", "hb_gain1",
                                                           "hb_pos2", "hb_gain2", "hb_pos3", "hb_gain3" };
inline constexpr std::array<const char*, 8> body { "body_mix", "body_q", "body_f1", "body_g1",
                                                   "body_f2", "body_g2", "body_f3", "body_g3" };
inline constexpr std::array<const char*, 4> amp { "aattack", "adecay", "asustain", "arelease" };
inline constexpr std::array<const char*, 5> unison { "univoices", "unidetune", "uniwidth", "uniblend", "uniphase" };
inline constexpr std::array<const char*, 8> filter { "cutoff", "resonance", "filtenv", "fattack",
                                                     "fdecay", "fsustain", "frelease", "keytrack" };
inline constexpr std::array<const char*, 7> resoBank { "filtreso_modes", "filtreso_inharm", "filtreso_damp", "filtreso_pos",
                                                       "filtreso_excite", "filtreso_spread", "filtreso_mix" };
} // namespace veskrows
