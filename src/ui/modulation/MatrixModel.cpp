/*
 * Turns the engine's slots, depths and remaps into the nodes, pins, tags, chips and routes the
 * matrix draws. pollModel writes the state into a text signature and compares it with the last
 * one; only a difference runs rebuildNodesAndRoutes and then rebuildLayout. A change that leaves
 * the signature equal brings no rebuild by itself, so edits made from the matrix go through
 * pollAndNotify, which discards the stored signature first. effectiveDepth is the common gate:
 * signature, routes and menus see a depth only through it. The small functions at the top map
 * stored numbers to captions and tolerate values outside their tables.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "ui/common/HouseColours.h"
#include "ui/modulation/MatrixRowNames.h"

#include <cmath>

// The matrix's display model: the modulation signature, and the nodes and
// routes rebuilt from the processor whenever it changes.

namespace veskmm
{
namespace
{
// Returns a reference to its argument, so the fallback must outlive the call; the callers pass
// statics, never a temporary.
template <size_t N>
const juce::String& pick (const std::array<juce::String, N>& names, int index, const juce::String& fallback)
{
    return index >= 0 && index < (int) N ? names[(size_t) index] : fallback;
}
} // namespace

// An index outside 0..9 gives an empty string.
const juce::String& shapeName (int shape)
{
    static const std::array<juce::String, 10> names { "SINE",       "TRI",        "SAW",       "SQUARE",     "STEPPY RND",
                                                      "CURVY RND",  "BROWN RND",  "PERLIN RND", "LORENZ",    "ROSSLER" };
    static const juce::String none;
    return pick (names, shape, none);
}

const juce::String& contextName (int selection)
{
    static const std::array<juce::String, 24> names {
        "VELOCITY",   "KEY TRACK", "NOTE RND",     "MOD WHEEL",   "AFTERTOUCH",  "PITCH BEND", "PRESSURE",   "POLY",
        "NOTE COUNT", "ALTERNATE", "CHORD SPAN",   "NOTE DENSITY", "LAST NOTE",  "VOICE IDX",  "UNISON IDX", "INTERVAL",
        "RELEASE VEL", "SUSTAIN",  "NOTE GATE",    "NOTE DURATION", "MIDI CC",   "CHORD RANK", "NOTE BEND",  "SLIDE"
    };
    // Shown for a selection outside 0..23, so a context slot still gets a readable subtitle.
    static const juce::String fallback ("CONTEXT");
    return pick (names, selection, fallback);
}

// Clamps instead of falling back: -1 reads as TIMBRE A and 9 as HARMONIC.
const juce::String& playOutputName (int output)
{
    static const std::array<juce::String, 5> names { "TIMBRE A", "TIMBRE B", "VELOCITY", "ACCENT", "HARMONIC" };
    return names[(size_t) juce::jlimit (0, 4, output)];
}

// The display order of the target sections. filterNames repeats these with ALL in front and MOD at
// the end, so a section added here belongs there too.
const std::array<const char*, 10>& sectionOrder()
{
    static const std::array<const char*, 10> order { "CONTROLS", "FM",   "PLAY", "ENGINE A", "ENGINE B",
                                                     "FILTER",   "AMP ENV", "BODY", "EFFECTS", "POST" };
    return order;
}

// Filtering compares text, so a section must be spelled exactly as vesktarget::describe reports
// it.
const std::array<const char*, 12>& filterNames()
{
    static const std::array<const char*, 12> names { "ALL",    "CONTROLS", "FM",   "PLAY",    "ENGINE A", "ENGINE B",
                                                     "FILTER", "AMP ENV",  "BODY", "EFFECTS", "POST",     "MOD" };
    return names;
}

// An index outside the target list gives an empty section, which matches no named filter.
juce::String sectionOfTarget (int target)
{
    if (target < 0 || target >= vesktargets::numTargets)
        return {};
    return vesktarget::describe (kAllTargetsVec[(size_t) target].id).section;
}
} // namespace veskmm

namespace
{
// Below this magnitude a depth is no route. The signature and the route list share it, so both
// agree on which routes exist.
constexpr float routeThreshold = 0.000001f;

// Slots count from 0 in code and from 1 in parameter ids: slot 0 gives "lfo1".
juce::String slotPrefix (int slot) { return "lfo" + juce::String (slot + 1); }

/** A parameter's plain value, or `fallback` when the id names none. */
float paramValue (VeskAudioProcessor& p, const juce::String& id, float fallback = 0.0f)
{
    const auto* v = p.getParameterState().getRawParameterValue (id);
    return v != nullptr ? v->load() : fallback;
}

// Switches are stored as floats, so the test is against the midpoint; an unknown id reads as off.
bool paramOn (VeskAudioProcessor& p, const juce::String& id) { return paramValue (p, id) > 0.5f; }

/** Depth in thousandths, halves to even, as the signature writes it. */
juce::String thousandths (float depth) { return juce::String ((int) std::nearbyint (depth * 1000.0f)); }

const juce::String& switchName (int w)
{
    static const std::array<juce::String, 5> names { "DEFAULT", "STEP", "BEAT", "BAR", "CYCLE" };
    return names[(size_t) juce::jlimit (0, 4, w)];
}

// The stored number is 1-based, with 0 for no function: 1 is ABOVE, 10 is XFADE, anything else an
// empty string that adds no tag.
juce::String funcName (int func)
{
    static const std::array<const char*, 10> names { "ABOVE", "BELOW", "INSIDE", "OUTSIDE", "ADD",
                                                     "SUB",   "MULT",  "MIN",    "MAX",     "XFADE" };
    return func >= 1 && func <= 10 ? names[(size_t) func - 1] : "";
}

// 1-based like funcName; the empty string marks an unused stage.
juce::String stageName (int type)
{
    static const std::array<const char*, 10> names { "INVERT",   "RECTIFY", "QUANTIZE", "SLEW",  "CURVE",
                                                     "DEADZONE", "CLAMP",   "S+H",      "SCALE", "OFFSET" };
    return type >= 1 && type <= 10 ? names[(size_t) type - 1] : "";
}

// Here 0 is a real choice, PEAK, and numbers above 6 read as PEAK too.
juce::String followDetectorName (int detector)
{
    static const std::array<const char*, 6> names { "RMS", "TRANSIENT", "CENTROID", "TONALITY", "ZCR", "PITCH" };
    return detector >= 1 && detector <= 6 ? names[(size_t) detector - 1] : "PEAK";
}

// Must name the same types for which settingKindsFor offers the anchor and sync settings, or a
// chip would open a menu the tile does not have.
bool offersSyncSettings (tarvol::SourceType t)
{
    using S = tarvol::SourceType;
    return t == S::lfo || t == S::step || t == S::pachinko || t == S::mseg;
}

// Works without a palette: a null pointer or a slot out of range gives the dim colour.
juce::uint32 colourOf (const juce::Colour* colours, int slot)
{
    return (colours != nullptr && slot >= 0 && slot < tarvol::VeskModEngine::numSlots ? colours[slot] : vkDim).getARGB();
}

// These are appended to a finished sentence, hence the leading space.
const char* const notInEffectSync = " Not in effect right now (PER VOICE, or SYNC off).";
const char* const notInEffectTrigger = " Not in effect right now (PER VOICE or LOOP).";
const char* const clickToChange = " Click to change.";
} // namespace

// Returns 0 for an index out of range, an inactive slot or a target that is not available at
// present, for instance because of the second filter's state. The stored depth is left alone, so
// the route comes back once the condition ends.
float VeskModMatrix::effectiveDepth (int slot, int target) const
{
    if (proc == nullptr || slot < 0 || slot >= tarvol::VeskModEngine::numSlots || target < 0 || target >= vesktargets::numTargets)
        return 0.0f;
    const auto& engine = proc->getModEngine();
    if (! engine.slots[(size_t) slot].active)
        return 0.0f;
    if (! vesktargets::isModTargetAvailable (target, proc->filter2ActiveInState()))
        return 0.0f;
    // Depths lie in one flat array, slot by slot: with 200 targets, slot 2 and target 5 would be
    // entry 405.
    return engine.depth[(size_t) (slot * vesktargets::numTargets + target)].get();
}

// With showEmpty on, inactive slots count as shown too, even without a processor.
bool VeskModMatrix::slotShown (int slot) const
{
    if (showEmpty)
        return true;
    return proc != nullptr && proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)].active;
}

// The name is a property of the state tree, such as "lfo3Name", not a parameter.
bool VeskModMatrix::customNameIsSet (int slot) const
{
    return proc != nullptr && proc->getParameterState().state.getProperty (slotPrefix (slot) + "Name").toString().isNotEmpty();
}

bool VeskModMatrix::slotSyncOn (int slot) const { return proc != nullptr && paramOn (*proc, slotPrefix (slot) + "_syncon"); }

juce::String VeskModMatrix::slotEnvTimeId (int slot) { return slotPrefix (slot) + "_timex"; }

// Text of the live clock factor, or empty when there is nothing to show: the slot is not eligible,
// no MOD is routed to its SYNC MULT, or the factor rests at x1.
juce::String VeskModMatrix::syncMultLiveChipText (int slot) const
{
    if (proc == nullptr || slot < 0 || slot >= tarvol::VeskModEngine::numSlots || ! proc->syncMultEligible (slot))
        return {};
    const int target = vesktargets::modTargetIndex ("lfo" + juce::String (slot + 1) + "_syncmult");
    bool routed = false;
    // Any slot may be the modulator, this one included; the search ends at the first route found.
    for (int j = 0; j < tarvol::VeskModEngine::numSlots && ! routed; ++j)
        routed = std::abs (effectiveDepth (j, target)) > 0.000001f;
    if (! routed)
        return {};

    const auto& engine = proc->getModEngine();
    const auto& sync = engine.state[(size_t) slot].syncMult;
    const int applied = sync.shownApplied.get(), requested = sync.shownTarget.get();
    // Steps are powers of two around x1: -3 is x1/8, 0 is x1, 2 is x4. The +3 shifts them to table
    // positions 0..6, and a step outside that range reads as x1.
    const auto name = [] (int step) -> juce::String {
        static const char* const names[] = { "x1/8", "x1/4", "x1/2", "x1", "x2", "x4", "x8" };
        return step >= -3 && step <= 3 ? names[step + 3] : "x1";
    };
    if (applied == 0 && requested == 0)
        return {};
    // While a change is pending both factors appear: applied 1 and requested 2 give "x2 > x4".
    return applied == requested ? name (applied) : name (applied) + " > " + name (requested);
}

// Packs a route's remap state into a few characters for the signature; "--0" stands for no remap.
juce::String VeskModMatrix::remapSigOf (int slot, int target) const
{
    if (proc == nullptr || slot < 0 || slot >= tarvol::VeskModEngine::numSlots || target < 0 || target >= vesktargets::numTargets)
        return "--0";
    const auto& remaps = proc->getRemaps();
    const bool value = remaps.valueIndex (slot, target) >= 0;
    const auto& cfg = remaps.timeCfg (slot, target);
    juce::String s;
    // First comes R for a value curve alone, T for time remapping or B for time with both set;
    // then v if a value curve exists; then 0, 1 or 2 for no retrigger, every key or first key.
    // Time remapping without a curve, retriggered by the first key and driven by slot 3, gives
    // "T-2s3"; a curve alone gives "Rv0".
    s << (! value && ! cfg.timeOn ? "-" : (! cfg.timeOn ? "R" : (cfg.both ? "B" : "T")));
    s << (value ? "v" : "-");
    s << (! cfg.retrig ? "0" : (cfg.firstKey ? "2" : "1"));
    if (cfg.timeOn && cfg.sourceSlot >= 0)
        s << "s" << cfg.sourceSlot;
    return s;
}

juce::String VeskModMatrix::buildSignature() const
{
    if (proc == nullptr)
        return {};
    auto& p = *proc;
    const auto& engine = p.getModEngine();
    const auto& apvts = p.getParameterState();
    juce::String sig;
    // The text grows by many short appends on each poll, so the space is reserved up front.
    sig.preallocateBytes (4096);
    const auto flag = [] (bool b) { return b ? "1" : "0"; };

    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& c = engine.slots[(size_t) s];
        const bool active = c.active;
        sig << (int) c.source.get() << ":" << flag (active) << ":" << flag (c.bypass) << ":" << c.inputBType.get() << ":"
            << c.inputBSlot.get() << ":" << c.func.get() << ":";
        sig << veskmm::modSlotDisplayName (proc, s) << "|";
        sig << "S" << c.msegAnchor.get() << c.msegTrigger.get() << c.syncMultSet.get() << "w" << c.syncMultSwitch.get()
            << c.domain.get() << c.envMode.get();
        sig << flag (slotSyncOn (s)) << flag (paramOn (p, slotEnvTimeId (s))) << syncMultLiveChipText (s) << "|";

        // Writes one route after its "target=" prefix. Target 17 at depth 0.25 without remap,
        // bypass or dormancy becomes "17=250--0--,". Depth is rounded to thousandths, so 0.2502
        // and 0.2504 write the same text and cause no rebuild.
        const auto routeEntry = [&] (int t, float d) {
            const bool bypassed = active && engine.bypass[(size_t) (s * vesktargets::numTargets + t)];
            sig << thousandths (d) << remapSigOf (s, t) << (bypassed ? "B" : "-")
                << (vesktargets::modTargetDormant (t, apvts) ? "D" : "-");
        };
        // X/Y slots are listed by edge, so moving a target from one edge to another changes the
        // text even when its depth stays the same.
        if (c.source.get() == tarvol::SourceType::xy)
        {
            for (int a = 0; a < 4; ++a)
            {
                // Relaxed order is enough, as only the index itself is read. Anything out of range
                // is folded to -1, so different invalid values do not look like a change.
                int t = p.xyEdgeTarget[(size_t) s][(size_t) a].load (std::memory_order_relaxed);
                if (t < 0 || t >= vesktargets::numTargets)
                    t = -1;
                sig << t << "=";
                if (t >= 0)
                    routeEntry (t, effectiveDepth (s, t));
                sig << ",";
            }
        }
        else
        {
            for (int t = 0; t < vesktargets::numTargets; ++t)
            {
                const float d = effectiveDepth (s, t);
                // A depth that falls to nothing drops out of the text, which by itself triggers
                // the rebuild that removes the wire.
                if (std::abs (d) < routeThreshold)
                    continue;
                sig << t << "=";
                routeEntry (t, d);
                sig << ",";
            }
        }
        sig << ";";
    }
    return sig;
}

// Cheap when nothing changed: it stops after comparing the text. Without a processor it leaves the
// present nodes and routes as they are.
void VeskModMatrix::pollModel()
{
    if (proc == nullptr)
        return;
    auto sig = buildSignature();
    if (sig == modelSig)
        return;
    modelSig = std::move (sig);
    // Nodes and routes come first, so the layout is made from the new ones.
    rebuildNodesAndRoutes();
    rebuildLayout();
}

void VeskModMatrix::pollAndNotify()
{
    // A signature built from a processor is never empty, as each slot ends in ";", so clearing the
    // stored one guarantees a rebuild. Listeners are told last, when the model is already current.
    modelSig = {};
    pollModel();
    repaint();
    if (onRoutingsChanged)
        onRoutingsChanged();
}

// The settings a slot's type has, in menu order. syncMultLive is not among them, since it borrows
// the range menu.
std::vector<MmChipKind> VeskModMatrix::settingKindsFor (int slot) const
{
    if (proc == nullptr || slot < 0 || slot >= (int) nodes.size() || slot >= tarvol::VeskModEngine::numSlots)
        return {};
    using S = tarvol::SourceType;
    using K = MmChipKind;
    switch (proc->getModEngine().slots[(size_t) slot].source.get())
    {
        case S::lfo:
        case S::step:
        case S::pachinko: return { K::anchor, K::syncMultRange, K::syncMultSwitch };
        case S::mseg: return { K::anchor, K::trigger, K::syncMultRange, K::syncMultSwitch };
        case S::env: return { K::envTime };
        default: return {};
    }
}

// Used both as submenu caption and as section header; none and syncMultLive have no name of their
// own.
juce::String VeskModMatrix::settingKindName (MmChipKind kind)
{
    switch (kind)
    {
        case MmChipKind::anchor: return "ANCHOR";
        case MmChipKind::trigger: return "TRIGGER";
        case MmChipKind::envTime: return "ENV TIME";
        case MmChipKind::syncMultRange: return "SYNC MULT RANGE";
        case MmChipKind::syncMultSwitch: return "SWITCH AT";
        default: return {};
    }
}

// An empty filter passes all routes. A route into another MOD slot is decided first and passes
// only under MOD, whatever section its target reports.
bool VeskModMatrix::routePassesFilter (const MmRoute& route) const
{
    if (filter.isEmpty())
        return true;
    if (route.toSlot >= 0)
        return filter == "MOD";
    if (route.target < 0)
        return false;
    return veskmm::sectionOfTarget (route.target) == filter;
}

namespace
{
juce::String subtitleOf (VeskAudioProcessor& p, const tarvol::SlotConfig& c, int slot)
{
    using S = tarvol::SourceType;
    switch (c.source.get())
    {
        case S::lfo:
        {
            // The parameter is a float, so it is rounded before the clamp: 2.6 becomes 3, SQUARE.
            const int shape = juce::jlimit (0, 9, juce::roundToInt (paramValue (p, slotPrefix (slot) + "_shape")));
            return "LFO - " + veskmm::shapeName (shape);
        }
        case S::env:
        {
            // Any mode other than 1 or 2 reads as SUSTAIN; mode 2 with domain 1 gives "ENV - LOOP
            // - VOICE".
            const int mode = c.envMode;
            return juce::String ("ENV - ") + (mode == 1 ? "ONE SHOT" : (mode == 2 ? "LOOP" : "SUSTAIN"))
                   + (c.domain == 1 ? " - VOICE" : " - GLOBAL");
        }
        case S::context: return "CONTEXT - " + veskmm::contextName (c.ctxSel);
        case S::step: return "STEP - " + juce::String (c.steps.count.get());
        case S::macro: return "MACRO";
        case S::follow: return "FOLLOW - " + followDetectorName (c.followerDetector);
        case S::pachinko: return juce::String ("PACHINKO - ") + (c.pachinkoPerVoice ? "VOICE" : "GLOBAL");
        case S::xy: return "X/Y PAD";
        case S::mseg: return "MSEG";
        case S::play: return "PLAY " + veskmm::playOutputName (c.playOutput);
    }
    return {};
}

/** The setting chips of an active slot, in their fixed order. */
std::vector<MmChip> chipsOf (const VeskModMatrix& matrix, VeskAudioProcessor& p, const tarvol::SlotConfig& c, int slot)
{
    using S = tarvol::SourceType;
    using K = MmChipKind;
    // Only settings that differ from their default get a chip, so a slot left at its defaults
    // shows none. A setting that is stored but has no effect at present keeps its chip, with the
    // off flag and an extra sentence in the tooltip.
    std::vector<MmChip> chips;
    const auto source = c.source.get();
    const bool perVoice = c.domain == 1;
    const bool syncOn = matrix.slotSyncOn (slot);

    if (offersSyncSettings (source))
    {
        const int anchor = c.msegAnchor;
        if (anchor != 0)
        {
            // Song position depends on SYNC; note-on and free are only overruled by per voice
            // operation.
            const bool off = perVoice || (anchor == 2 && ! syncOn);
            MmChip chip { K::anchor, anchor == 1 ? "ANC NOTE-ON" : (anchor == 2 ? "ANC SONG POS" : "ANC FREE"), {}, off };
            chip.tooltip << "ANCHOR: " << (anchor == 1 ? "NOTE-ON" : (anchor == 2 ? "SONG POSITION" : "FREE"))
                         << (anchor == 1   ? ". The cycle restarts at each note-on."
                             : anchor == 2 ? ". The phase follows the song position (needs SYNC on)."
                                           : ". The phase free-runs.")
                         << (off ? notInEffectSync : "") << clickToChange;
            chips.push_back (chip);
        }
    }
    if (source == S::mseg && c.msegTrigger != 0)
    {
        const int trigger = c.msegTrigger;
        const bool off = perVoice || c.envMode == 2;
        MmChip chip { K::trigger, trigger == 1 ? "TRG KEYS" : (trigger == 2 ? "TRG FIRST KEY" : "TRG NEVER"), {}, off };
        chip.tooltip << "TRIGGER: " << (trigger == 1 ? "KEYS" : (trigger == 2 ? "FIRST KEY" : "NEVER"))
                     << (trigger == 1   ? ". Restarts on every key press."
                         : trigger == 2 ? ". Restarts on the first key of a phrase."
                                        : ". Never restarts from keys.")
                     << (off ? notInEffectTrigger : "") << clickToChange;
        chips.push_back (chip);
    }
    if (offersSyncSettings (source))
    {
        // The range and switch settings work on the synced clock, so SYNC off disables them as
        // well as per voice does.
        const bool off = perVoice || ! syncOn;
        const int range = c.syncMultSet;
        if (range != 0)
        {
            const juce::String r = range == 1 ? "x1/2..x2" : (range == 2 ? "x1/8..x8" : "x1/4..x4");
            MmChip chip { K::syncMultRange, "MULT " + r, {}, off };
            chip.tooltip << "SYNC MULT RANGE: " << r << ". The steps a SYNC MULT routing picks from."
                         << (off ? notInEffectSync : "") << clickToChange;
            chips.push_back (chip);
        }
        // Reads the stored value as the setting menu does: above 4 counts as 0, and 0 or 1 means
        // the default.
        int w = c.syncMultSwitch;
        if (w > 4)
            w = 0;
        const int sourceDefault = source == S::step || source == S::pachinko ? 1 : 2;
        // A value equal to the type's own default is hidden too: 2 (BEAT) shows no chip on an LFO
        // but "SWITCH BEAT" on a step slot.
        if (w >= 2 && w != sourceDefault)
        {
            MmChip chip { K::syncMultSwitch, "SWITCH " + switchName (w), {}, off };
            chip.tooltip << "SYNC MULT SWITCH AT: " << switchName (w) << ". Where a SYNC MULT change lands."
                         << (off ? notInEffectSync : "") << clickToChange;
            chips.push_back (chip);
        }
        const auto live = matrix.syncMultLiveChipText (slot);
        if (live.isNotEmpty())
            chips.push_back ({ K::syncMultLive, live,
                               "SYNC MULT: the live clock factor is " + live
                                   + " (a MOD is routed to this slot's SYNC MULT). Click to change the range.",
                               false });
    }
    if (source == S::env && paramOn (p, VeskModMatrix::slotEnvTimeId (slot)))
        chips.push_back ({ K::envTime, "TIME x10",
                           "ENV TIME: x10. Stage times run ten times longer (up to 300 s). Click to change.", false });
    return chips;
}
} // namespace

// Works in three passes: the nodes, then the routes of each slot, then the route pins on the
// nodes. The pins have to wait, because a route from a later slot may end at an earlier node.
void VeskModMatrix::rebuildNodesAndRoutes()
{
    // One node per slot, inactive ones included, so that an index into nodes is always the slot
    // number. Without a processor they stay blank and there are no routes.
    nodes.assign ((size_t) tarvol::VeskModEngine::numSlots, MmNode());
    routes.clear();
    if (proc == nullptr)
        return;
    auto& p = *proc;
    const auto& engine = p.getModEngine();
    const auto& apvts = p.getParameterState();

    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& c = engine.slots[(size_t) s];
        auto& node = nodes[(size_t) s];
        node.slot = s;
        node.kind = (int) c.source.get();
        node.colour = colourOf (slotColours, s);
        node.title = veskmm::modSlotDisplayName (proc, s);
        node.subtitle = subtitleOf (p, c, s);
        node.inactive = ! c.active;
        node.bypassed = c.bypass;

        // Input type 1 takes its second input from another slot. This pin is added before the
        // route pins of the last pass, so IN B comes first.
        if (c.inputBType == 1)
        {
            const int b = juce::jlimit (0, 11, c.inputBSlot.get());
            node.pins.push_back ({ "IN B", colourOf (slotColours, b), b });
            node.tags.push_back ("IN B");
        }
        // The function combines two inputs, so it is only tagged when a second input of some type
        // is set.
        if (c.inputBType != 0 && funcName (c.func).isNotEmpty())
            node.tags.push_back (funcName (c.func));
        for (int stage = 0; stage < 2; ++stage)
        {
            auto name = stageName (stage == 0 ? c.proc1 : c.proc2);
            if (name.isEmpty())
                continue;
            // The tenfold range belongs to the SCALE stage and has one switch per stage, such as
            // "lfo1_p1x10".
            if (name == "SCALE" && paramOn (p, slotPrefix (s) + (stage == 0 ? "_p1x10" : "_p2x10")))
                name << " x10";
            node.tags.push_back (name);
        }
        if (c.active)
            node.chips = chipsOf (*this, p, c, s);
    }

    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& c = engine.slots[(size_t) s];
        // Appends the route from slot s to target t. The axis is the X/Y edge index, or -1 for
        // other sources.
        const auto addRoute = [&] (int t, int axis) {
            MmRoute r;
            r.slot = s;
            r.xyAxis = axis;
            r.target = r.rowTarget = t;
            r.depth = effectiveDepth (s, t);
            r.ownBypass = c.active && engine.bypass[(size_t) (s * vesktargets::numTargets + t)];
            // Muted by its own bypass or the whole slot's; ownBypass is kept apart so the two can
            // be told from each other.
            r.muted = r.ownBypass || c.bypass;
            const auto info = vesktarget::describe (kAllTargetsVec[(size_t) t].id);
            // A target that is itself a parameter of a MOD slot makes this a wire between tiles,
            // which the last pass gives a pin.
            if (info.isModSlot && info.slot >= 0)
            {
                r.toSlot = info.slot;
                r.toLabel = info.slotParam;
            }
            const auto& remaps = p.getRemaps();
            const auto& cfg = remaps.timeCfg (s, t);
            r.valueCurve = remaps.valueIndex (s, t) >= 0;
            r.timeOn = cfg.timeOn;
            // Value curve and time remap are independent, and either one marks the route as
            // remapped.
            r.remapOn = r.valueCurve || r.timeOn;
            r.timeBoth = cfg.timeOn && cfg.both;
            r.retrig = cfg.retrig;
            r.retrigFirstKey = cfg.retrig && cfg.firstKey;
            // The time source stays unset if the stored slot is out of range. An inactive source
            // is still recorded, with a flag.
            if (cfg.timeOn && cfg.sourceSlot >= 0 && cfg.sourceSlot < tarvol::VeskModEngine::numSlots)
            {
                r.timeSource = cfg.sourceSlot;
                r.timeSourceInactive = ! engine.slots[(size_t) cfg.sourceSlot].active;
            }
            r.dormant = vesktargets::modTargetDormant (t, apvts);
            if (r.dormant)
            {
                // The label names the condition under which the target sounds; both the definition
                // and its label may be null, which leaves just " ONLY".
                const auto* def = dormantDefOf (t);
                r.dormantNote = juce::String (def != nullptr && def->label != nullptr ? def->label : "") + " ONLY";
            }
            routes.push_back (r);
        };

        if (c.source.get() == tarvol::SourceType::xy)
        {
            // An assigned edge is a route even at depth 0, and two edges on one target give two
            // routes.
            for (int a = 0; a < 4; ++a)
            {
                const int t = p.xyEdgeTarget[(size_t) s][(size_t) a].load (std::memory_order_relaxed);
                if (t >= 0 && t < vesktargets::numTargets)
                    addRoute (t, a);
            }
        }
        else
        {
            for (int t = 0; t < vesktargets::numTargets; ++t)
                if (std::abs (effectiveDepth (s, t)) >= routeThreshold)
                    addRoute (t, -1);
        }
    }

    // An inactive slot has effective depth 0, so only X/Y edges can still give it routes; their
    // pins appear only while empty slots are shown.
    for (const auto& r : routes)
        if (r.toSlot >= 0 && r.toSlot < tarvol::VeskModEngine::numSlots && (showEmpty || engine.slots[(size_t) r.slot].active))
            nodes[(size_t) r.toSlot].pins.push_back ({ r.toLabel, colourOf (slotColours, r.slot), r.slot });
}
