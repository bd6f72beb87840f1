#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/settings/RandomizeDraws.h"

#include <array>

// The effects and ENGINES RAND buttons: a random effects rack, and random
// timbre, shapes and SEED for the engines the ENGINE MODE plays. Each click
// is one undo step.

namespace
{
using veskrandomize::draw;
using veskrandomize::writeParam;

/** Ids starting "fx" that Randomize Effects leaves alone: the rack's master mix,
    and the RERE8R's structural settings (MODE is drawn on its own). */
bool keptByRandomEffects (const juce::String& id)
{
    static const juce::StringArray kept { "fxmix",       "fxRez_freeze", "fxRez_size",     "fxRez_gate",
                                          "fxRez_mode",  "fxRez_scsens", "fxRez_snap",     "fxRez_scvoices",
                                          "fxRez_scrange", "fxRez_sclook", "fxRez_sccut" };
    return kept.contains (id) || id.endsWith ("_poly") || id.endsWith ("_os") || id.endsWith ("_key");
}

/** The engine timbre descriptors, engine A's ids; engine B's carry "_b". */
const std::array<const char*, 8> engineParamIds { "bright", "soft", "full", "jag", "warp", "stretch", "drive", "formant" };
} // namespace

void VeskEditorContent::randomizeEffects()
{
    auto& state = processor.getParameterState();
    auto* undo = &processor.getUndoManager();

    // The old settings' tails must not ring into the new ones.
    processor.panicRequested.store (true);
    // Knob moves not yet in the tree belong to the step before, not to this one.
    (void) state.copyState();
    undo->beginNewTransaction ("Randomize Effects");
    auto random = veskrandomize::makeGenerator();

    for (int module = 0; module < 7; ++module)
        processor.setFxBypass (module, random.nextBool(), undo);

    for (auto* param : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
            if (withId->paramID.startsWith ("fx") && ! keptByRandomEffects (withId->paramID))
                writeParam (state, withId->paramID, random.nextFloat());

    // MODE picks among its first four choices; SIDECHAIN needs an input the user sets up.
    if (auto* mode = state.getParameter ("fxRez_mode"))
        writeParam (state, "fxRez_mode", mode->convertTo0to1 ((float) draw (random, 4)));

    std::array<int, 7> order { 0, 1, 2, 3, 4, 5, 6 };
    for (int i = 6; i >= 1; --i)
        std::swap (order[(size_t) i], order[(size_t) draw (random, i + 1)]);
    processor.setFxOrder (order, undo);

    // The parameters reach the tree inside this step, not in whatever step comes next.
    (void) state.copyState();

    if (! sectionCollapsed[Effects])
    {
        layoutFxDotBar();
        layoutFxDetail();
        repaint();
    }
}

void VeskEditorContent::randomizePatch()
{
    auto& state = processor.getParameterState();
    (void) state.copyState();
    processor.getUndoManager().beginNewTransaction ("Randomize");
    auto random = veskrandomize::makeGenerator();

    if (auto* seed = state.getParameter ("seed"))
        writeParam (state, "seed", seed->convertTo0to1 ((float) draw (random, 10000)));

    const auto* modeValue = state.getRawParameterValue ("engmode");
    const int mode = modeValue != nullptr ? (int) modeValue->load() : 0;
    const bool doA = mode != 2, doB = mode != 0;

    const auto bothEnds = [&] (const juce::String& id, auto value) {
        if (doA)
            writeParam (state, id, value());
        if (doB)
            writeParam (state, id + "_b", value());
    };
    const auto uniform = [&random] { return random.nextFloat(); };
    // The upper 40 % of PULSE and CRUSH is rarely musical as a random start.
    const auto lower60 = [&random] { return 0.6f * random.nextFloat(); };

    for (const char* id : engineParamIds)
        bothEnds (id, uniform);
    bothEnds ("pw", lower60);
    bothEnds ("crush", lower60);
    bothEnds ("weight", uniform);
    bothEnds ("aircolor", uniform);

    // Shapes: the six built-in ones only; WAVE and DRAW need content of their own.
    const auto shape = [&] (const juce::String& id) {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (id));
        if (param == nullptr)
            return;
        const int steps = param->getNumSteps();
        const int k = draw (random, 6);
        writeParam (state, id, (float) k / (float) (steps < 3 ? 1 : steps - 1));
    };
    for (const auto& suffix : { juce::String(), juce::String ("_b") })
    {
        if (suffix.isEmpty() ? ! doA : ! doB)
            continue;
        shape ("shape" + suffix);
        shape ("shape2" + suffix);
        writeParam (state, "shapeinf" + suffix, random.nextFloat());
    }

    (void) state.copyState();
}
