/*
 * Turns a parameter or modulation-target id into the texts shown to the user. describe() tries its
 * rules from the most specific prefix to a catch-all and returns at the first match, so their
 * order matters. MOD slot, effect and post chain ids are taken apart at their underscores and
 * worded through small key tables, while the remaining known ids are looked up whole in a table
 * built once on first use. fullName() builds on describe() and can put a user's slot name in place
 * of the "MOD n" part.
 */
#include "processor/params/DisplayNames.h"

#include <vector>

namespace vesktarget
{
namespace
{
// Both pointers refer to string literals, so entries own nothing and the tables can be constexpr.
struct Pair
{
    const char* key;
    const char* name;
};

// Names for the part of a MOD slot id after its underscore. A key needs a row just where plain
// capitals would not do: "p1amt" would come out as "P1AMT" instead of "PROC1".
constexpr Pair kRows[] = {
    { "rate", "RATE" },       { "depth", "DEPTH" },   { "atk", "ATTACK" },     { "hold", "HOLD" },
    { "dec", "DECAY" },       { "sus", "SUSTAIN" },   { "rel", "RELEASE" },    { "glide", "GLIDE" },
    { "macro", "MACRO" },     { "thresh", "THRESH" }, { "width", "WIDTH" },    { "gslew", "G SLEW" },
    { "p1amt", "PROC1" },     { "p2amt", "PROC2" },   { "fatk", "F ATK" },     { "frel", "F REL" },
    { "fgain", "F GAIN" },    { "ffreq", "F FREQ" },  { "carry", "CARRY" },    { "prob", "PROB" },
    { "lock", "LOCK" },       { "scatter", "SCATTER" }, { "tilt", "TILT" },    { "grid", "GRID" },
    { "syncmult", "SYNC MULT" },
};

// Effect modules by the id part before the underscore, including "fx". Matching is case-sensitive.
constexpr Pair kMods[] = {
    { "fxSat", "SATURATE" }, { "fxGrind", "GRIND" }, { "fxChorus", "CHORUS" }, { "fxDelay", "DELAY" },
    { "fxReverb", "REVERB" }, { "fxSmear", "SMEAR" }, { "fxRez", "RERE8R" },
};

// Captions for effect keys whose capitals would read badly or repeat the module: "fxGrind_grind"
// becomes "GRIND AMOUNT" rather than "GRIND GRIND".
constexpr Pair kCaps[] = {
    { "grind", "AMOUNT" },       { "smear", "AMOUNT" },          { "symmetry", "SYMM" },
    { "downsample", "DECIMATE" }, { "srate", "RATE" },            { "lowcut", "LOW CUT" },
    { "highcut", "HIGH CUT" },   { "oddeven", "ODD/EVEN" },      { "driftrate", "DRIFT RATE" },
    { "gaterel", "GATE RELEASE" }, { "duckrel", "DUCK RELEASE" }, { "scsens", "SC SENS" },
    { "scglide", "SC GLIDE" },   { "sccut", "SC CUT" },          { "syncmult", "SYNC MULT" },
};

// Taking the array by reference lets the compiler supply its size, so the tables need no end
// marker. The result is null for an unknown key, and the callers then make a name from the key
// itself.
template <size_t N>
const char* lookUp (const Pair (&table)[N], const juce::String& key)
{
    for (const auto& p : table)
        if (key == p.key)
            return p.name;
    return nullptr;
}

/** The key with every "_" a blank, in upper case. */
juce::String capitals (const juce::String& key)
{
    return key.replaceCharacter ('_', ' ').toUpperCase();
}

juce::String slotParamPinLabel (const juce::String& key)
{
    const char* name = lookUp (kRows, key);
    return name != nullptr ? juce::String (name) : capitals (key);
}

juce::String fxModuleName (const juce::String& prefix)
{
    const char* name = lookUp (kMods, prefix);
    // An unlisted module loses its "fx" and is capitalised, so "fxWide" would become "WIDE".
    return name != nullptr ? juce::String (name) : prefix.substring (2).toUpperCase();
}

juce::String fxParamCaption (const juce::String& key)
{
    const char* name = lookUp (kCaps, key);
    return name != nullptr ? juce::String (name) : capitals (key);
}

// Rows for ids that no naming rule covers. They are matched whole, so "glide" here reads "BLEND"
// while "lfo2_glide", handled by the slot rule, reads "GLIDE".
const std::vector<Row>& explicitTable()
{
    // A function-local static is initialised once, even when several threads arrive together. The
    // first call pays for the allocations; later ones just read.
    static const std::vector<Row> table = []
    {
        std::vector<Row> rows = {
            { "position", "POSITION", "CONTROLS" },    { "gain", "GAIN", "CONTROLS" },
            { "glidetime", "GLIDE TIME", "CONTROLS" }, { "pitch", "PITCH", "CONTROLS" },
            { "posspread", "POS SPREAD", "CONTROLS" }, { "keytrack", "KEY TRACK", "CONTROLS" },
            { "curve", "CURVE", "CONTROLS" },          { "detail", "DETAIL", "CONTROLS" },
            { "random", "RANDOM", "CONTROLS" },        { "glide", "BLEND", "CONTROLS" },
            { "morphblur", "BLUR", "CONTROLS" },       { "engmode", "ENGINE MODE", "CONTROLS" },
            { "voice_level", "LEVEL", "CONTROLS" },
        };

        static constexpr Row filterRows[] = {
            { "cutoff", "CUTOFF", "FILTER" },
            { "resonance", "RESO", "FILTER" },
            { "filtenv", "FILTER ENV", "FILTER" },
            { "fattack", "F ATTACK", "FILTER" },
            { "fdecay", "F DECAY", "FILTER" },
            { "fsustain", "F SUSTAIN", "FILTER" },
            { "frelease", "F RELEASE", "FILTER" },
            { "filtreso_inharm", "RESO INHARM", "FILTER" },
            { "filtreso_damp", "RESO DAMP", "FILTER" },
            { "filtreso_pos", "RESO POSITION", "FILTER" },
            { "filtreso_excite", "RESO EXCITE", "FILTER" },
            { "filtreso_spread", "RESO SPREAD", "FILTER" },
            { "filtreso_mix", "RESO MIX", "FILTER" },
            { "filtreso_gain", "RESO GAIN", "FILTER" },
        };
        rows.insert (rows.end(), std::begin (filterRows), std::end (filterRows));

        // Filter 2's rows name ids and texts that must outlive the table.
        static const std::vector<std::pair<juce::String, juce::String>> filterTwoTexts = []
        {
            std::vector<std::pair<juce::String, juce::String>> v;
            // Derives Filter 2 from Filter 1, so a row added above appears for both: "cutoff" also
            // yields "f2_cutoff" with the name "F2 CUTOFF".
            for (const auto& r : filterRows)
                v.emplace_back ("f2_" + juce::String (r.id), "F2 " + juce::String (r.name));
            return v;
        }();
        for (const auto& [id, name] : filterTwoTexts)
            rows.push_back ({ id.toRawUTF8(), name.toRawUTF8(), "FILTER" });
        // These two have no counterpart in filterRows and are added by hand.
        rows.push_back ({ "f2_keytrack", "F2 KEY TRACK", "FILTER" });
        rows.push_back ({ "f2_on", "F2 ON", "FILTER" });

        for (const auto& r : std::initializer_list<Row> {
                 { "aattack", "A ATTACK", "AMP ENV" },   { "adecay", "A DECAY", "AMP ENV" },
                 { "asustain", "A SUSTAIN", "AMP ENV" }, { "arelease", "A RELEASE", "AMP ENV" },
                 { "unidetune", "UNI DETUNE", "AMP ENV" }, { "uniwidth", "UNI WIDTH", "AMP ENV" },
                 { "uniblend", "UNI BLEND", "AMP ENV" },
                 { "body_mix", "BODY MIX", "BODY" }, { "body_q", "BODY Q", "BODY" },
                 { "body_f1", "BODY F1", "BODY" },   { "body_g1", "BODY G1", "BODY" },
                 { "body_f2", "BODY F2", "BODY" },   { "body_g2", "BODY G2", "BODY" },
                 { "body_f3", "BODY F3", "BODY" },   { "body_g3", "BODY G3", "BODY" },
                 { "hb_amt", "HB AMOUNT", "BODY" },  { "hb_width", "HB WIDTH", "BODY" },
                 { "hb_pos1", "HB POS 1", "BODY" },  { "hb_gain1", "HB GAIN 1", "BODY" },
                 { "hb_pos2", "HB POS 2", "BODY" },  { "hb_gain2", "HB GAIN 2", "BODY" },
                 { "hb_pos3", "HB POS 3", "BODY" },  { "hb_gain3", "HB GAIN 3", "BODY" } })
            rows.push_back (r);

        static constexpr Pair engineRows[] = {
            { "air", "AIR" },         { "aircolor", "AIR COLOR" }, { "mesh", "MESH" },       { "bright", "BRIGHT" },
            { "soft", "SOFT" },       { "full", "FULL" },          { "jag", "JAG" },         { "warp", "WARP" },
            { "stretch", "STRETCH" }, { "drive", "DRIVE" },        { "formant", "FORMANT" }, { "pw", "PULSE W" },
            { "crush", "CRUSH" },     { "cycle", "CYCLE" },        { "weight", "WEIGHT" },   { "shapeinf", "SHAPE BLEND" },
            { "pan", "PAN" },
        };
        for (const auto& r : engineRows)
            rows.push_back ({ r.key, r.name, "ENGINE A" });

        // Row holds bare pointers, so the built ids need static storage. A local vector would
        // leave the rows dangling once the lambda returns.
        static const std::vector<juce::String> engineBIds = []
        {
            std::vector<juce::String> v;
            for (const auto& r : engineRows)
                v.push_back (juce::String (r.key) + "_b");
            return v;
        }();
        // engineBIds follows the order of engineRows, so one index serves both.
        for (size_t i = 0; i < engineBIds.size(); ++i)
        {
            const juce::String key (engineRows[i].key);
            // Most rows keep the engine A name, and describe() adds the " B" for the full name.
            // These two carry it in the label already.
            const char* name = key == "shapeinf" ? "SHAPE BLEND B" : key == "pan" ? "PAN B" : engineRows[i].name;
            rows.push_back ({ engineBIds[i].toRawUTF8(), name, "ENGINE B" });
        }

        for (const auto& r : std::initializer_list<Row> {
                 { "play_rate", "RATE", "PLAY" },           { "play_swing", "SWING", "PLAY" },
                 { "play_gate", "GATE", "PLAY" },           { "play_velocity", "VELOCITY", "PLAY" },
                 { "play_lock", "LOCK", "PLAY" },           { "play_drift", "DRIFT", "PLAY" },
                 { "play_home", "HOME", "PLAY" },           { "play_harm_amount", "HARM AMOUNT", "PLAY" },
                 { "play_harm_width", "HARM WIDTH", "PLAY" }, { "play_slot", "SLOT", "PLAY" },
                 { "play_mute", "MUTE", "PLAY" },           { "play_chance", "CHANCE", "PLAY" },
                 { "play_shift", "SHIFT", "PLAY" },         { "play_order", "ORDER", "PLAY" },
                 { "play_octaves", "OCTAVES", "PLAY" },     { "play_range", "RANGE", "PLAY" },
                 { "play_transpose", "TRANSPOSE", "PLAY" }, { "play_syncmult", "SYNC MULT", "PLAY" },
                 { "postImg_width", "IMAGE WIDTH", "POST" },   { "postImg_bassmono", "IMAGE BASS MONO", "POST" },
                 { "postImg_space", "IMAGE SPACE", "POST" },   { "postLim_drive", "LIMIT DRIVE", "POST" },
                 { "postLim_ceiling", "LIMIT CEILING", "POST" }, { "postLim_release", "LIMIT RELEASE", "POST" },
                 { "postLim_link", "LIMIT LINK", "POST" },
                 { "fm_amount", "AMOUNT", "FM" }, { "fm_fine", "FINE", "FM" },         { "fm_fixed", "FIXED", "FM" },
                 { "fm_feedback", "FEEDBACK", "FM" }, { "fm_phase", "PHASE", "FM" }, { "fm_clean", "CLEAN", "FM" } })
            rows.push_back (r);

        // 13 controls, 14 rows for Filter 1, 16 for Filter 2, 23 for amp envelope and body, 17 for
        // each engine and 31 for play, post and FM. Adding or removing a row means changing this
        // number; a new filter or engine row counts twice.
        jassert (rows.size() == 131);
        return rows;
    }();
    return table;
}

bool allDigits (const juce::String& s)
{
    // The empty check is needed because containsOnly is true for an empty string, which would let
    // an id without a number pass as a slot.
    return s.isNotEmpty() && s.containsOnly ("0123456789");
}
} // namespace

Info describe (const juce::String& id)
{
    Info info;
    // The first underscore, or -1 when there is none; later underscores stay part of the key.
    const int i = id.indexOfChar ('_');

    // 1. A MOD slot's parameter: "lfo" + n + "_" + key.
    if (id.startsWith ("lfo") && i >= 4 && allDigits (id.substring (3, i)))
    {
        const auto number = id.substring (3, i);
        info.isModSlot = true;
        info.slot = number.getIntValue() - 1;
        info.slotParam = slotParamPinLabel (id.substring (i + 1));
        info.full = "MOD " + number + " " + info.slotParam;
        // Label, section and group stay empty for slot ids, so callers must test isModSlot before
        // using them.
        return info;
    }

    // 2. A MOD slot's pad target: "mod" + n + "_pad" + axis.
    if (id.startsWith ("mod") && i > 3 && id.substring (i + 1).startsWith ("pad") && allDigits (id.substring (3, i)))
    {
        const auto number = id.substring (3, i);
        info.isModSlot = true;
        info.slot = number.getIntValue() - 1;
        info.slotParam = juce::String ("PAD ") + (id.endsWithChar ('x') ? "X" : "Y");
        info.full = "MOD " + number + " " + info.slotParam;
        return info;
    }

    // 3. An effect parameter.
    if (id.startsWith ("fx"))
    {
        info.section = "EFFECTS";
        // Covers ids without an underscore, where i is -1: "fxmix" becomes plain "MIX" with no
        // group.
        if (i < 3)
        {
            info.label = id.substring (2).toUpperCase();
        }
        else
        {
            // The module name goes into the label as well, so "fxDelay_time" reads "DELAY TIME"
            // under the group "DELAY".
            info.group = fxModuleName (id.substring (0, i));
            info.label = info.group + " " + fxParamCaption (id.substring (i + 1));
        }
        info.full = info.label;
        return info;
    }

    // 4. The post chain's compressor and EQ (image and limiter have explicit rows).
    if (id.startsWith ("post") && ! id.startsWith ("postImg_") && ! id.startsWith ("postLim_"))
    {
        info.section = "POST";
        if (id.startsWith ("postComp_"))
        {
            const auto key = id.substring (9);
            info.group = "COMP";
            info.label = "COMP " + (key == "xlo" ? juce::String ("LO X") : key == "xhi" ? juce::String ("HI X")
                                                                                          : key.toUpperCase());
        }
        else if (id == "postEq_out")
        {
            info.group = "EQ";
            info.label = "EQ OUT";
        }
        else if (const int end = id.indexOfChar (8, '_'); id.startsWith ("postEq_b") && allDigits (id.substring (8, end)))
        {
            info.group = "EQ";
            info.label = "EQ BAND " + juce::String (id.substring (8, end).getIntValue() + 1) + " "
                         + id.substring (end + 1).toUpperCase();
        }
        else
        {
            info.label = capitals (id);
        }
        info.full = info.label;
        return info;
    }

    // 5. The explicit rows.
    for (const auto& row : explicitTable())
    {
        if (id != row.id)
            continue;

        info.label = row.name;
        info.section = row.section;
        // The first word of a post label names its module, so "IMAGE BASS MONO" belongs to the
        // group "IMAGE".
        if (info.section == "POST")
            info.group = info.label.upToFirstOccurrenceOf (" ", false, false);

        // The full name must make sense without a section heading, so short labels get their
        // section added: "play_rate" becomes "PLAY RATE" and "air_b" becomes "AIR B". The suffix
        // test stops "PAN B" from turning into "PAN B B".
        if (info.section == "ENGINE B")
            info.full = info.label.endsWith (" B") ? info.label : info.label + " B";
        else if (info.section == "PLAY")
            info.full = "PLAY " + info.label;
        else if (info.section == "FM")
            info.full = "FM " + info.label;
        else
            info.full = info.label;
        return info;
    }

    // 6. Anything else.
    info.label = capitals (id);
    info.section = "CONTROLS";
    info.full = info.label;
    return info;
}

juce::String fullName (const juce::String& id, const std::function<juce::String (int)>& slotName)
{
    const auto info = describe (id);
    // An empty std::function would throw when called, so it is tested first. With "WOBBLE"
    // returned for slot 2, "lfo3_rate" reads "WOBBLE RATE"; an empty name leaves "MOD 3 RATE".
    if (info.isModSlot && slotName)
        if (const auto name = slotName (info.slot); name.isNotEmpty())
            return name + " " + info.slotParam;
    return info.full;
}
} // namespace vesktarget
