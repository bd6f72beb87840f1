/*
 * Saves the modulation slots' discrete settings as properties of a ValueTree and reads them back
 * with defaults and range limits. Saving and loading build their property names through the same
 * helper, so both sides agree on the keys, while step patterns and pachinko settings travel as
 * small delimited texts. Loading fills a slot's plain settings first and then works out its
 * domain, and its polarity where none was stored, from those settings. That order matters, because
 * both results depend on the source and on the options that go with it.
 */
#include "engine/modulation/ModEngine.h"
#include "processor/params/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvol
{
namespace
{
// Per context selection VELOCITY .. SLIDE: read per voice, and -1..1 by nature.
constexpr bool perVoiceContext[numContextSelections] = { true,  true,  true,  false, false, false, true,  false,
                                                         false, true,  false, false, false, true,  true,  true,
                                                         true,  false, true,  true,  false, true,  true,  true };
// Indexed by the same selection number as the table above, so a new selection needs an entry at
// the same position in both. An entry left off the end would quietly become false.
constexpr bool bipolarContext[numContextSelections] = { false, true,  true,  false, false, true,  false, false,
                                                        false, true,  true,  false, true,  false, true,  true,
                                                        false, false, false, false, false, false, true,  false };

// Slots count from 0 in code but from 1 in property names: slot 0 with "Source" gives
// "lfo1Source".
juce::Identifier slotProperty (int slot, const char* suffix) { return "lfo" + juce::String (slot + 1) + suffix; }

// Reads an integer whatever type the property holds. A missing or void property gives the
// fallback, and so does a number that is NaN or infinite.
int intOf (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || v->isVoid())
        return fallback;
    // A tree rebuilt from XML holds its values as strings. Blank text counts as missing, but text
    // without a leading number, such as "abc", reads as 0 and not as the fallback.
    if (v->isString())
        return v->toString().trim().isEmpty() ? fallback : v->toString().getIntValue();
    const double d = (double) *v;
    // The limits lie just inside the range of a 32-bit int, so the cast is always defined: a
    // stored 1e12 becomes 2000000000.
    return std::isfinite (d) ? (int) juce::jlimit (-2.0e9, 2.0e9, d) : fallback;
}

// The fallback passes through the clamp too, so the result lies in lo..hi in every case; lo must
// not exceed hi.
int clampedIntOf (const juce::ValueTree& tree, const juce::Identifier& name, int fallback, int lo, int hi)
{
    return std::clamp (intOf (tree, name, fallback), lo, hi);
}

bool boolOf (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || v->isVoid())
        return fallback;
    // Strings need their own reading because a saved flag may come back as "1", "0", "true" or
    // "false". Case is ignored, and a whole number other than 0 counts as true.
    if (v->isString())
    {
        const auto s = v->toString().trim();
        return s.equalsIgnoreCase ("true") || s.getIntValue() != 0;
    }
    return (bool) *v;
}

/** Six significant digits, no trailing zeros (0.5, 1, 0.123457). */
juce::String generalNumber (float v)
{
    // The longest text "%g" makes from a float, with sign and exponent, is far shorter than 32
    // characters, so nothing is cut off.
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) v);
    return text;
}

// Reads "count:flag" or a bare count. "12:1" gives 12 and per voice, "12" gives 12 and not per
// voice, and empty text gives 8 and not per voice. Both fields are written in every case, so
// nothing from an earlier load survives.
void readPachinko (const juce::String& text, SlotConfig& slot)
{
    int count = 8;
    bool flag = false;
    // Keeps the count in 1..16: 0, negative numbers and unreadable text become 1, and 40 becomes
    // 16.
    const auto limited = [] (int n) { return n < 2 ? 1 : std::min (n, 16); };

    if (text.containsChar (':'))
    {
        juce::StringArray fields;
        fields.addTokens (text, ":", "");
        fields.removeEmptyStrings (false);
        if (! fields.isEmpty())
        {
            count = limited (fields[0].getIntValue());
            flag = fields.size() > 1 && fields[1].getIntValue() != 0;
        }
    }
    else if (text.isNotEmpty())
    {
        count = limited (text.getIntValue());
    }

    slot.pachinkoCount = count;
    slot.pachinkoPerVoice = flag;
}
} // namespace

// The range test comes first and short-circuits, so a selection outside the table gives false
// without indexing it.
bool isPerVoiceContext (int c) noexcept { return c >= 0 && c < numContextSelections && perVoiceContext[c]; }
bool isBipolarContext (int c) noexcept { return c >= 0 && c < numContextSelections && bipolarContext[c]; }

// Assigns 1 to each element in a loop, since a braced list would set just the elements it names.
std::array<veskmod::Relaxed<float>, StepPattern::maxSteps> StepPattern::makeOnes() noexcept
{
    std::array<veskmod::Relaxed<float>, maxSteps> ones;
    for (auto& v : ones)
        v = 1.0f;
    return ones;
}

// Writes seven fields split by semicolons, with the two step lists split by commas inside them.
// fromText reads the fields by position, so both must change together.
juce::String StepPattern::toText() const
{
    // Ends up one past the last step that differs from value 0 and probability 1, or 0 if there is
    // none.
    int last = 0;
    for (int i = 0; i < maxSteps; ++i)
        if (values[(size_t) i].get() != 0.0f || probabilities[(size_t) i].get() != 1.0f)
            last = i + 1;
    // Steps beyond the active count are kept if they were edited, so lengthening the pattern later
    // brings them back. With count 4 and an edit at index 19, last is 20 and max (4, 20, 16)
    // writes 20 steps; with no edits 16 are written.
    const int written = std::max ({ std::min ((int) count, maxSteps), last, 16 });

    juce::StringArray valueTexts, probabilityTexts;
    for (int i = 0; i < written; ++i)
    {
        valueTexts.add (generalNumber (values[(size_t) i]));
        probabilityTexts.add (generalNumber (probabilities[(size_t) i]));
    }

    return juce::String ((int) count) + ";" + juce::String ((int) direction) + ";" + juce::String ((int) offset) + ";"
           + valueTexts.joinIntoString (",") + ";" + probabilityTexts.joinIntoString (",") + ";"
           + juce::String ((int) randomKind) + ";" + (freeze ? "1" : "0");
}

// Starts from a default pattern and overwrites what the text supplies. Text that is empty or has
// fewer than five fields gives that default unchanged.
StepPattern StepPattern::fromText (const juce::String& text)
{
    StepPattern p;
    if (text.isEmpty())
        return p;

    juce::StringArray fields;
    fields.addTokens (text, ";", "");
    if (fields.size() < 5)
        return p;

    const int n = fields[0].getIntValue();
    // The count stays in 1..maxSteps, so a pattern has at least one step even when the field is 0
    // or not a number.
    p.count = n < 2 ? 1 : std::min (n, maxSteps);
    p.direction = std::clamp (fields[1].getIntValue(), 0, 3);
    p.offset = fields[2].getIntValue();

    // Entries past maxSteps are ignored, and a short list leaves the remaining steps at their
    // defaults. Each number is clamped: 1.7 in the value list becomes 1.
    const auto readList = [] (const juce::String& field, auto& into, float lo, float hi)
    {
        juce::StringArray items;
        items.addTokens (field, ",", "");
        for (int i = 0; i < std::min (items.size(), maxSteps); ++i)
            into[(size_t) i] = std::clamp (veskparams::finiteNumber (items[i]), lo, hi);
    };
    readList (fields[3], p.values, -1.0f, 1.0f);
    readList (fields[4], p.probabilities, 0.0f, 1.0f);

    // The last two fields are optional, and they are taken together: text with five or six fields
    // keeps the default random kind and freeze.
    if (fields.size() >= 7)
    {
        p.randomKind = std::clamp (fields[5].getIntValue(), 0, 5);
        p.freeze = fields[6].getIntValue() != 0;
    }
    return p;
}

// Returns 1 for a source that runs per voice and 0 otherwise. Some sources decide this through an
// option of their own, so the source and its options must be set before the call.
int SlotConfig::derivedDomain() const noexcept
{
    switch (source.get())
    {
        case SourceType::env: return 1;
        case SourceType::context: return isPerVoiceContext (ctxSel) ? 1 : 0;
        case SourceType::follow: return followerTap == 2 ? 1 : 0;
        case SourceType::pachinko: return pachinkoPerVoice ? 1 : 0;
        case SourceType::mseg: return msegPerVoice ? 1 : 0;
        case SourceType::play: return playStepDomain ? 0 : 1;
        default: return 0;
    }
}

// Tells whether the source swings to both sides of zero by itself. For play, outputs 0 and 1 do;
// for follow, just the pitch detector does. Loading uses this when no polarity was stored.
bool SlotConfig::naturallyBipolar() const noexcept
{
    switch (source.get())
    {
        case SourceType::env:
        case SourceType::macro:
        case SourceType::mseg: return false;
        case SourceType::context: return isBipolarContext (ctxSel);
        case SourceType::follow: return followerDetector == (int) FollowerDetector::pitch;
        case SourceType::play: return playOutput <= 1;
        default: return true;
    }
}

// Each use defines one member and instantiates it for 12 slots and 569 targets. The bodies live in
// this .cpp, so an engine with other numbers would need its own instantiations to link.
#define VESK_SLOT_PROPERTY(name, suffix)                                           \
    template <int S, int T>                                                        \
    juce::Identifier ModEngine<S, T>::name (int slot) { return slotProperty (slot, suffix); } \
    template juce::Identifier ModEngine<12, 569>::name (int);

// These suffixes are the keys in saved states. Renaming one makes existing states look as if the
// property were missing, and the setting falls back to its default.
VESK_SLOT_PROPERTY (slotSourcePropId, "Source")
VESK_SLOT_PROPERTY (slotEnvModePropId, "EnvMode")
VESK_SLOT_PROPERTY (slotCtxSelPropId, "CtxSel")
VESK_SLOT_PROPERTY (slotCcNumPropId, "CcNum")
VESK_SLOT_PROPERTY (slotStepPropId, "Steps")
VESK_SLOT_PROPERTY (slotPachinkoPropId, "Pachinko")
VESK_SLOT_PROPERTY (slotMsegPerVoicePropId, "MsegPerVoice")
VESK_SLOT_PROPERTY (slotMsegTriggerPropId, "MsegTrigger")
VESK_SLOT_PROPERTY (slotMsegAnchorPropId, "MsegAnchor")
VESK_SLOT_PROPERTY (slotSyncMultSetPropId, "SyncMultSet")
VESK_SLOT_PROPERTY (slotSyncMultSwitchPropId, "SyncMultSwitch")
VESK_SLOT_PROPERTY (slotPlayOutputPropId, "PlayOutput")
VESK_SLOT_PROPERTY (slotPlayStepDomainPropId, "PlayStepDomain")
VESK_SLOT_PROPERTY (slotInputBTypePropId, "InputBType")
VESK_SLOT_PROPERTY (slotInputBSlotPropId, "InputBSlot")
VESK_SLOT_PROPERTY (slotInputBCtxPropId, "InputBCtx")
VESK_SLOT_PROPERTY (slotFuncPropId, "Func")
VESK_SLOT_PROPERTY (slotCondOutModePropId, "CondOutMode")
VESK_SLOT_PROPERTY (slotFollowerDetectorPropId, "FollowerDetector")
VESK_SLOT_PROPERTY (slotFollowerBandPropId, "FollowerBand")
VESK_SLOT_PROPERTY (slotFollowerTapPropId, "FollowerTap")
VESK_SLOT_PROPERTY (slotFollowerMSPropId, "FollowerChannel")
VESK_SLOT_PROPERTY (slotPolarityPropId, "Polarity")
VESK_SLOT_PROPERTY (slotFlipPropId, "Flip")
#undef VESK_SLOT_PROPERTY

template <int S, int T>
void ModEngine<S, T>::writeNodeConfigToState (juce::ValueTree tree, juce::UndoManager* undo) const
{
    // A ValueTree is a shared handle, so writing to this by-value copy changes the caller's tree.
    // With a null undo manager the changes are made without undo steps.
    if (! tree.isValid())
        return;

    // These two belong to the whole engine, so their names carry no slot number.
    tree.setProperty ("playSyncMultSet", (int) playSyncMultSet, undo);
    tree.setProperty ("playSyncMultSwitch", (int) playSyncMultSwitch, undo);

    for (int s = 0; s < S; ++s)
    {
        const auto& c = slots[(size_t) s];
        tree.setProperty (slotSourcePropId (s), (int) c.source.get(), undo);
        // Stored for readers of the tree; loading does not read it back but derives the domain
        // again.
        tree.setProperty (slotProperty (s, "Domain"), (int) c.domain, undo);
        tree.setProperty (slotProperty (s, "Proc1"), (int) c.proc1, undo);
        tree.setProperty (slotProperty (s, "Proc2"), (int) c.proc2, undo);
        tree.setProperty (slotEnvModePropId (s), (int) c.envMode, undo);
        tree.setProperty (slotCtxSelPropId (s), (int) c.ctxSel, undo);
        tree.setProperty (slotCcNumPropId (s), (int) c.ccNum, undo);
        tree.setProperty (slotStepPropId (s), c.steps.toText(), undo);
        // Same "count:flag" form that readPachinko takes apart, for example "8:0".
        tree.setProperty (slotPachinkoPropId (s),
                          juce::String ((int) c.pachinkoCount) + ":" + (c.pachinkoPerVoice ? "1" : "0"), undo);
        tree.setProperty (slotMsegPerVoicePropId (s), (bool) c.msegPerVoice, undo);
        tree.setProperty (slotMsegTriggerPropId (s), (int) c.msegTrigger, undo);
        tree.setProperty (slotMsegAnchorPropId (s), (int) c.msegAnchor, undo);
        tree.setProperty (slotSyncMultSetPropId (s), (int) c.syncMultSet, undo);
        tree.setProperty (slotSyncMultSwitchPropId (s), (int) c.syncMultSwitch, undo);
        tree.setProperty (slotPlayOutputPropId (s), (int) c.playOutput, undo);
        tree.setProperty (slotPlayStepDomainPropId (s), (bool) c.playStepDomain, undo);
        tree.setProperty (slotInputBTypePropId (s), (int) c.inputBType, undo);
        tree.setProperty (slotInputBSlotPropId (s), (int) c.inputBSlot, undo);
        tree.setProperty (slotInputBCtxPropId (s), (int) c.inputBCtx, undo);
        tree.setProperty (slotFuncPropId (s), (int) c.func, undo);
        tree.setProperty (slotCondOutModePropId (s), (int) c.condOutMode, undo);
        tree.setProperty (slotFollowerDetectorPropId (s), (int) c.followerDetector, undo);
        tree.setProperty (slotFollowerBandPropId (s), (int) c.followerBand, undo);
        tree.setProperty (slotFollowerTapPropId (s), (int) c.followerTap, undo);
        tree.setProperty (slotFollowerMSPropId (s), (int) c.followerChannel, undo);
        // Written even when it matches the source's natural polarity, so a reload keeps this
        // choice and does not derive it.
        tree.setProperty (slotPolarityPropId (s), c.bipolar ? 1 : 0, undo);
        tree.setProperty (slotFlipPropId (s), (bool) c.flip, undo);
    }
}

template <int S, int T>
void ModEngine<S, T>::loadNodeConfigFromState (const juce::ValueTree& tree)
{
    playSyncMultSet = clampedIntOf (tree, "playSyncMultSet", 0, 0, 2);
    playSyncMultSwitch = clampedIntOf (tree, "playSyncMultSwitch", 0, 0, 4);

    // Every integer is kept inside the range its readers index with, so a
    // damaged or hand-edited preset cannot select outside a table.
    for (int s = 0; s < S; ++s)
    {
        auto& c = slots[(size_t) s];
        // Clamped before the cast, so a stored 42 becomes 9, the highest source number accepted
        // here.
        c.source = (SourceType) clampedIntOf (tree, slotSourcePropId (s), 0, 0, 9);
        c.proc1 = clampedIntOf (tree, slotProperty (s, "Proc1"), 0, 0, 10);
        c.proc2 = clampedIntOf (tree, slotProperty (s, "Proc2"), 0, 0, 10);
        c.envMode = clampedIntOf (tree, slotEnvModePropId (s), 0, 0, 2);
        c.ctxSel = clampedIntOf (tree, slotCtxSelPropId (s), 0, 0, numContextSelections - 1);
        // The default is controller 1, although 0 is accepted as well.
        c.ccNum = clampedIntOf (tree, slotCcNumPropId (s), 1, 0, 127);
        // A missing property turns into empty text, which resets the steps to the default pattern;
        // the pachinko line below resets in the same way.
        c.steps = StepPattern::fromText (tree.getProperty (slotStepPropId (s)).toString());
        readPachinko (tree.getProperty (slotPachinkoPropId (s)).toString(), c);
        c.msegPerVoice = boolOf (tree, slotMsegPerVoicePropId (s), false);
        c.msegTrigger = clampedIntOf (tree, slotMsegTriggerPropId (s), 0, 0, 3);
        c.msegAnchor = clampedIntOf (tree, slotMsegAnchorPropId (s), 0, 0, 3);
        c.syncMultSet = clampedIntOf (tree, slotSyncMultSetPropId (s), 0, 0, 2);
        c.syncMultSwitch = clampedIntOf (tree, slotSyncMultSwitchPropId (s), 0, 0, 4);
        c.playOutput = clampedIntOf (tree, slotPlayOutputPropId (s), 0, 0, 4);
        c.playStepDomain = boolOf (tree, slotPlayStepDomainPropId (s), false);
        c.inputBType = clampedIntOf (tree, slotInputBTypePropId (s), 0, 0, 2);
        // The upper limit follows the template's slot count: 0..11 for 12 slots.
        c.inputBSlot = clampedIntOf (tree, slotInputBSlotPropId (s), 0, 0, S - 1);
        c.inputBCtx = clampedIntOf (tree, slotInputBCtxPropId (s), 0, 0, numContextSelections - 1);
        c.func = clampedIntOf (tree, slotFuncPropId (s), 0, 0, 10);
        c.condOutMode = clampedIntOf (tree, slotCondOutModePropId (s), 0, 0, 3);
        c.followerDetector = clampedIntOf (tree, slotFollowerDetectorPropId (s), 0, 0, 6);
        c.followerBand = clampedIntOf (tree, slotFollowerBandPropId (s), 0, 0, 4);
        c.followerTap = clampedIntOf (tree, slotFollowerTapPropId (s), 0, 0, 2);
        c.followerChannel = clampedIntOf (tree, slotFollowerMSPropId (s), 0, 0, 1);

        // Must stay below the assignments above, since it reads the source, context selection,
        // follower tap, per-voice flags and play step domain just loaded.
        c.domain = c.derivedDomain();
        // A stored polarity wins, with numbers above 0 meaning bipolar. Without one, the source's
        // natural polarity applies, which also depends on the values loaded above.
        c.bipolar = tree.hasProperty (slotPolarityPropId (s)) ? intOf (tree, slotPolarityPropId (s), 0) > 0
                                                              : c.naturallyBipolar();
        c.flip = boolOf (tree, slotFlipPropId (s), false);
    }
}

// Both templates are defined in this .cpp, so other translation units can link to them just for
// the numbers instantiated here.
template void ModEngine<12, 569>::writeNodeConfigToState (juce::ValueTree, juce::UndoManager*) const;
template void ModEngine<12, 569>::loadNodeConfigFromState (const juce::ValueTree&);
} // namespace tarvol
