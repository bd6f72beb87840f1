#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/settings/RandomizeDraws.h"

#include <algorithm>
#include <array>
#include <vector>

// The MODULATION header's RAND: every routing and remap cleared, two to six
// of the lowest MOD slots given a random source (the last one sometimes an
// X/Y pad), each routed to targets that act in the patch as it stands. One
// undo step "Randomize Modulation".

namespace
{
using veskrandomize::draw;
using veskrandomize::writeParam;
using tarvol::SourceType;

constexpr int numSlots = 12;
constexpr int numTargets = VeskAudioProcessor::numTargets;
/** The X/Y pad's edges go to targets up to here: the knobs before the first pad target. */
constexpr int lastXyEdgeTarget = 403;
constexpr int maxRoutes = 24;

/** What an ordinary slot draws from; MACRO, MSEG and PLAY need content of their own, X/Y its own rule. */
const std::array<SourceType, 6> kRandomSources { SourceType::lfo, SourceType::env, SourceType::context,
                                                 SourceType::step, SourceType::follow, SourceType::pachinko };

/** Ids that a random route never takes: switches, structure, and controls whose
    modulation would read as a fault rather than movement. */
bool excludedTarget (const juce::String& id, bool glideOff)
{
    static const juce::StringArray switches { "play_slot", "play_mute", "voice_level", "engmode",
                                              "fxSat_on",  "fxGrind_on", "fxChorus_on", "fxDelay_on",
                                              "fxReverb_on", "fxSmear_on", "f2_on", "fxRez_on" };
    return id.startsWith ("lfo") || id.startsWith ("hb_") || id.startsWith ("body_") || switches.contains (id)
           || (glideOff && id == "glidetime");
}

struct Run
{
    VeskAudioProcessor& processor;
    juce::Random& random;
    std::array<std::vector<int>, numSlots> used {};
    int routes = 0;

    bool uses (int slot, int target) const
    {
        const auto& list = used[(size_t) slot];
        return std::find (list.begin(), list.end(), target) != list.end();
    }

    /** 40 draws for a target the slot does not drive yet, then the first such one in order; -1 when none. */
    int pick (int slot, const std::vector<int>& candidates)
    {
        if (candidates.empty())
            return -1;
        for (int i = 0; i < 40; ++i)
        {
            const int t = candidates[(size_t) draw (random, (int) candidates.size())];
            if (! uses (slot, t))
                return t;
        }
        for (int t : candidates)
            if (! uses (slot, t))
                return t;
        return -1;
    }

    void route (int slot, int target, float depth)
    {
        processor.setRouting (slot, target, depth);
        if (! uses (slot, target))
            used[(size_t) slot].push_back (target);
    }

    bool routeStep (int slot, const std::vector<int>& candidates)
    {
        const int t = pick (slot, candidates);
        if (t < 0)
            return false;
        const float magnitude = 0.25f + 0.75f * random.nextFloat();
        route (slot, t, random.nextBool() ? magnitude : -magnitude);
        ++routes;
        return true;
    }
};

juce::String slotParam (int slot, const char* key) { return "lfo" + juce::String (slot + 1) + "_" + key; }
} // namespace

void VeskEditorContent::randomizeModulation()
{
    auto& p = processor;
    auto& state = p.getParameterState();
    auto tree = state.state;
    auto* undo = &p.getUndoManager();
    auto& engine = p.getModEngine();
    auto& generator = p.getTableGenerator();

    // Values kept only in the engine (a pad moved by its slider) reach the tree
    // first, so the undo of this step returns exactly what the user had.
    p.writeRoutingsToTree (tree, nullptr);
    p.writeRemapsToTree (tree, nullptr);
    p.writeXyToTree (tree, nullptr);
    (void) state.copyState();

    undo->beginNewTransaction ("Randomize Modulation");
    auto random = veskrandomize::makeGenerator();
    Run run { p, random };

    for (int s = 0; s < numSlots; ++s)
        for (int t = 0; t < numTargets; ++t)
        {
            p.setRouting (s, t, 0.0f);
            p.freeRemapSlot (s, t);
        }
    generator.request (true);

    const int count = 2 + draw (random, 5);
    const int xySlot = random.nextFloat() < 0.4f ? count - 1 : -1;

    for (int s = 0; s < numSlots; ++s)
    {
        p.setLfoActive (s, s < count, undo);
        if (s >= count)
            continue;
        auto& c = engine.slots[(size_t) s];
        if (s == xySlot)
        {
            // Straight to X/Y: the slot's other settings stay as they are.
            c.source = SourceType::xy;
            c.domain = 0;
            c.bipolar = true;
            engine.writeNodeConfigToState (tree, undo);
            p.setXyPad (s, 0.5f, 0.5f);
            generator.request (true);
            continue;
        }

        const auto source = kRandomSources[(size_t) draw (random, (int) kRandomSources.size())];
        p.setLfoSource (s, source);
        writeParam (state, slotParam (s, "shape"), random.nextFloat());
        writeParam (state, slotParam (s, "rate"), random.nextFloat());
        writeParam (state, slotParam (s, "depth"), 0.5f + 0.5f * random.nextFloat());

        switch (source)
        {
            case SourceType::env:
                c.envMode = draw (random, 3);
                for (const char* key : { "atk", "dec", "sus", "rel" })
                    writeParam (state, slotParam (s, key), random.nextFloat());
                break;
            case SourceType::context:
            {
                const int selection = draw (random, tarvol::numContextSelections);
                c.ctxSel = selection;
                c.domain = tarvol::isPerVoiceContext (selection) ? 1 : 0;
                c.bipolar = tarvol::isBipolarContext (selection);
                break;
            }
            case SourceType::step:
            {
                const int steps = 4 + draw (random, 13);
                c.steps.count = steps;
                for (int i = 0; i < steps; ++i)
                {
                    p.setStepValue (s, i, 2.0f * random.nextFloat() - 1.0f);
                    p.setStepProbability (s, i, juce::jlimit (0.0f, 1.0f, 0.7f + 0.3f * random.nextFloat()));
                }
                if (random.nextBool())
                    c.steps.direction = 0; // FORWARD
                else
                {
                    c.steps.direction = 3; // RANDOM
                    c.steps.randomKind = draw (random, 6);
                }
                c.steps.freeze = false; // the random LOCK
                break;
            }
            case SourceType::follow:
            {
                const int detector = draw (random, 7);
                c.followerDetector = detector;
                c.bipolar = detector == 6; // PITCH swings both ways
                c.followerBand = draw (random, 5);
                const bool self = random.nextBool(); // the side-chain tap needs a routed input
                c.followerTap = self ? 0 : 2;
                c.domain = self ? 0 : 1;
                c.followerChannel = random.nextBool() ? 0 : 1;
                break;
            }
            case SourceType::pachinko:
            {
                const bool perVoice = random.nextBool();
                c.pachinkoPerVoice = perVoice;
                c.domain = perVoice ? 1 : 0;
                c.pachinkoCount = 2 + draw (random, 15);
                for (const char* key : { "lock", "scatter", "tilt", "grid" })
                    writeParam (state, slotParam (s, key), random.nextFloat());
                break;
            }
            default: break;
        }
        engine.writeNodeConfigToState (tree, undo);
    }

    // Only targets that act now: a route to a dormant control would do nothing audible.
    const bool glideOff = juce::roundToInt (state.getRawParameterValue ("glidemode") != nullptr
                                                ? state.getRawParameterValue ("glidemode")->load()
                                                : 0.0f)
                          == 0;
    const bool filter2On = p.rootMirrors().filter2Active.load();
    std::vector<int> candidates, xyCandidates;
    for (int t = 0; t < numTargets; ++t)
        if (! excludedTarget (kAllTargetsVec[(size_t) t].id, glideOff) && vesktargets::isModTargetAvailable (t, filter2On)
            && p.isModTargetGenerallyLive (t))
        {
            candidates.push_back (t);
            if (t <= lastXyEdgeTarget)
                xyCandidates.push_back (t);
        }

    std::vector<int> routeSlots;
    for (int s = 0; s < count; ++s)
        if (s != xySlot)
            routeSlots.push_back (s);

    if (xySlot >= 0)
    {
        for (int edge = 0; edge < 4; ++edge)
        {
            const int t = run.pick (xySlot, xyCandidates);
            if (t < 0)
                break;
            const bool positive = random.nextBool();
            p.setXyEdge (xySlot, edge, t, positive);
            generator.request (true);
            run.route (xySlot, t, 0.6f + 0.4f * random.nextFloat());
            ++run.routes;
        }

        const int a = routeSlots[(size_t) draw (random, (int) routeSlots.size())];
        int b = a;
        if (routeSlots.size() > 1)
            for (int tries = 0; tries < 21 && b == a; ++tries)
                b = routeSlots[(size_t) draw (random, (int) routeSlots.size())];
        const auto padTarget = [xySlot] (const char* axis) {
            const auto id = "mod" + juce::String (xySlot + 1) + axis;
            for (int t = 0; t < numTargets; ++t)
                if (id == kAllTargetsVec[(size_t) t].id)
                    return t;
            return -1;
        };
        run.route (a, padTarget ("_padx"), 0.6f + 0.4f * random.nextFloat());
        run.route (b, padTarget ("_pady"), 0.6f + 0.4f * random.nextFloat());
        run.routes += 2;
    }

    for (int s : routeSlots)
    {
        run.routeStep (s, candidates);
        const int extra = juce::jmin (draw (random, 4), maxRoutes - run.routes);
        for (int i = 0; i < extra; ++i)
            if (! run.routeStep (s, candidates))
                break;
    }
    for (int i = 0; run.routes <= 3 && i < 200 && ! routeSlots.empty(); ++i)
        run.routeStep (routeSlots[(size_t) i % routeSlots.size()], candidates);

    p.writeRoutingsToTree (tree, undo);
    p.writeRemapsToTree (tree, undo);
    p.writeXyToTree (tree, undo);
    (void) state.copyState();
    refreshAfterUndoRedo();
}
