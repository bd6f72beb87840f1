/*
 * Sorts names into lock groups through three separate lookups, for parameter ids, root properties
 * and state children, and gives each group its short name. Each lookup is a chain of tests where
 * the first match returns its group and -1 means no group. The names and prefixes listed here are
 * case-sensitive, so a new name that no test covers belongs to no group until it is added.
 */
#include "state/LockGroups.h"

#include "state/StateKeys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace vesklocks
{
namespace
{
bool isOneOf (const char* text, std::initializer_list<const char*> names)
{
    return std::any_of (names.begin(), names.end(), [text] (const char* n) { return std::strcmp (n, text) == 0; });
}

bool startsWithAny (const juce::String& text, std::initializer_list<const char*> prefixes)
{
    return std::any_of (prefixes.begin(), prefixes.end(), [&text] (const char* p) { return text.startsWith (p); });
}

bool isEngineParam (const juce::String& id)
{
    static constexpr std::array<const char*, 20> kEngineBases {
        "shape", "shape2", "shapeinf", "bright", "soft", "full", "jag", "warp", "stretch", "drive",
        "formant", "pw", "crush", "cycle", "cyclekey", "weight", "air", "aircolor", "pan", "mesh"
    };
    // warp_b is looked up as warp. Only this list knows the suffix: groupForParam matches detail,
    // random and seed without it.
    const auto base = id.endsWith ("_b") ? id.dropLastCharacters (2) : id;
    // The pointer refers to base's own storage, so base must be a named local that lives through
    // the search.
    const char* text = base.toRawUTF8();
    return std::any_of (kEngineBases.begin(), kEngineBases.end(),
                        [text] (const char* b) { return std::strcmp (b, text) == 0; });
}
} // namespace

int groupForParam (const juce::String& id)
{
    const char* t = id.toRawUTF8();
    if (isEngineParam (id) || isOneOf (t, { "detail", "random", "seed" }) || id.startsWith ("hb_"))
        return engines;
    if (isOneOf (t, { "position", "curve", "posspread", "glide", "engmode", "glidemode", "glidetime", "morphblur" }))
        return controls;
    if (isOneOf (t, { "filttype", "cutoff", "resonance", "filtenv", "keytrack", "keytrack_anchor", "filtslope",
                      "filtstages", "filtshift", "fattack", "fdecay", "fsustain", "frelease", "fenvtimex",
                      "filt2route" })
        || startsWithAny (id, { "f2_", "filtreso_", "body_" }))
        return filter;
    if (isOneOf (t, { "aattack", "adecay", "asustain", "arelease", "aenvtimex", "univoices", "unidetune", "uniwidth",
                      "uniblend", "uniphase" }))
        return amp;
    if (veskstate::isLfoParamId (id))
        return mod;
    // The bare prefix takes any id starting with fx that no test above claimed; groupForRootProp
    // is narrower and accepts three longer fx prefixes and one exact name.
    if (id.startsWith ("fx"))
        return fx;
    if (startsWithAny (id, { "postComp_", "postEq_", "postImg_", "postLim_" }))
        return post;
    if (isOneOf (t, { "gain", "pitch", "gainpos" }))
        return master;
    if (id.startsWith ("play_"))
        return play;
    if (id.startsWith ("fm_"))
        return fm;
    return -1;
}

int groupForRootProp (const juce::String& name)
{
    const char* t = name.toRawUTF8();
    if (isOneOf (t, { "ampEnvBypass", "unisonBypass" }))
        return amp;
    if (isOneOf (t, { "filterBypass", "filter2Active", "filter1Bypass", "filter2Bypass" }))
        return filter;
    if (isOneOf (t, { "fmBypass" }))
        return fm;
    if (isOneOf (t, { "tuningScl", "tuningKbm", "tuningName" }))
        return tuning;
    if (isOneOf (t, { "modMasterBypass" }))
        return mod;
    // Must stay ahead of the lfo prefix test below, which would otherwise put lfoCollapsed in the
    // MOD group.
    if (isOneOf (t, { "lfoCollapsed" }))
        return -1;
    if (name.startsWith ("lfo"))
        return mod;
    if (startsWithAny (name, { "fxBypass", "fxOrderSlot", "fxSyncMult" }) || isOneOf (t, { "fxMasterBypass" }))
        return fx;
    if (startsWithAny (name, { "postBypass", "postOrder", "postPre" }) || isOneOf (t, { "postMasterBypass" }))
        return post;
    return -1;
}

int groupForStateChild (const juce::String& type)
{
    const char* t = type.toRawUTF8();
    if (isOneOf (t, { "VeskLiteralTable", "VeskDrawnCycles" }))
        return engines;
    // listenInput is the child that holds the LISTEN settings, so those are locked together with
    // the modulation data.
    if (isOneOf (t, { "modRoutings", "modRemaps", "modMsegs", "modXyPads", "modEnvShapes", "listenInput",
                      "modMatrixLayout" }))
        return mod;
    if (isOneOf (t, { "postEq" }))
        return post;
    if (isOneOf (t, { "paramCurves" }))
        return curves;
    if (isOneOf (t, { "playPattern", "playSlots" }))
        return play;
    return -1;
}

const char* groupShortName (Group group)
{
    static constexpr std::array<const char*, numGroups> names {
        "ENGINES", "CONTROLS", "FILTER", "AMP", "MOD", "FX", "POST", "MASTER", "PLAY", "FM", "TUNING", "CURVES"
    };
    // The group is the index, so the names must follow the order of the Group values, and a caller
    // must rule out the -1 of the lookups before calling.
    return names[(size_t) group];
}
} // namespace vesklocks
