// The effects and ENGINES RAND actions over many seeds: what they must
// leave alone, the ranges they draw in, the rack order, and one undo step
// that takes everything back.
#include "ui/editor/PanelRig.h"
#include "ui/settings/RandomizeDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using namespace vesktest::ui;

/** Every parameter's normalised value by id. */
std::map<juce::String, float> parameterValues (VeskAudioProcessor& p)
{
    // Parameters that carry no id are left out. The values are the normalised ones, so one
    // tolerance fits all ranges.
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
            values[withId->paramID] = withId->getValue();
    return values;
}

/** The ids whose values differ between two readings, for a readable failure. */
juce::String changedIds (const std::map<juce::String, float>& a, const std::map<juce::String, float>& b)
{
    // Both readings must come from the same processor: at() throws for an id that the second one
    // lacks. An empty result means that nothing moved by more than 0.00001.
    juce::StringArray ids;
    for (const auto& [id, value] : a)
        if (std::abs (b.at (id) - value) > 1.0e-5f) // the tree keeps plain values: a round trip may move the last bit
            ids.add (id + " " + juce::String (value) + "->" + juce::String (b.at (id)));
    return ids.joinIntoString (", ");
}

// Turns the normalised value back into the choice's index. Rounding matters: an index that comes
// back as 2.9999 would be cut to 2 by a plain cast. The id must name an existing parameter.
int choiceOf (VeskAudioProcessor& p, const juce::String& id)
{
    auto* param = p.getParameterState().getParameter (id);
    return juce::roundToInt (param->convertFrom0to1 (param->getValue()));
}

struct SeedScope
{
    ~SeedScope() { veskrandomize::nextSeed().reset(); }
};
} // namespace

TEST (RandomizeEffects, KeepsTheExcludedSettingsDrawsTheRestAndUndoesInOneStep)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& p = rig.processor();
    auto& undo = p.getUndoManager();
    SeedScope seeds;
    // Full ids that must stay as they are; the _poly, _os and _key families are matched by their
    // endings in the loop.
    const std::set<juce::String> kept { "fxmix",        "fxRez_freeze", "fxRez_size",   "fxRez_gate",
                                        "fxRez_scsens", "fxRez_snap",   "fxRez_scvoices", "fxRez_scrange",
                                        "fxRez_sclook", "fxRez_sccut" };
    std::set<int> modes, firstSlots;
    int bypassed = 0, drawnChanged = 0;
    for (juce::int64 seed = 1; seed <= 40; ++seed)
    {
        const auto before = parameterValues (p);
        // The bypass flags and the rack order are properties of the tree and not parameters, so
        // they need a reading of their own. It is a copy because the live tree changes in place.
        const auto treeBefore = p.getParameterState().copyState();
        veskrandomize::nextSeed() = seed;
        panel.randomizeEffects();
        EXPECT_TRUE (p.panicRequested.load());
        const auto after = parameterValues (p);

        for (const auto& [id, value] : before)
        {
            const bool excluded = kept.count (id) > 0 || id.endsWith ("_poly") || id.endsWith ("_os") || id.endsWith ("_key");
            // Compared exactly, without the tolerance used after the undo: a value that is left
            // alone was never converted and must not move at all.
            if (excluded || ! id.startsWith ("fx"))
                EXPECT_EQ (after.at (id), value) << id << " seed " << seed;
            else if (id != "fxRez_mode" && after.at (id) != value)
                ++drawnChanged;
        }
        const int mode = choiceOf (p, "fxRez_mode");
        EXPECT_GE (mode, 0);
        EXPECT_LE (mode, 3) << "never SIDECHAIN";
        modes.insert (mode);

        // A set drops duplicates, so only a full permutation passes: 0, 1, 2, 3, 4, 5, 5 lacks the
        // 6, and a missing property shows up as -1.
        std::set<int> order;
        for (int s = 0; s < 7; ++s)
            order.insert ((int) p.getParameterState().state.getProperty ("fxOrderSlot" + juce::String (s), -1));
        EXPECT_EQ (order, (std::set<int> { 0, 1, 2, 3, 4, 5, 6 })) << "seed " << seed;
        firstSlots.insert ((int) p.getParameterState().state["fxOrderSlot0"]);
        for (int m = 0; m < 7; ++m)
            bypassed += (bool) p.getParameterState().state["fxBypass" + juce::String (m)] ? 1 : 0;

        EXPECT_EQ (undo.getUndoDescription(), "Randomize Effects");
        // Besides being checked, the undo puts the starting patch back for the next seed, so a
        // failure here ends the test.
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ (changedIds (before, parameterValues (p)), "") << "seed " << seed;
        // The bypass flags and the rack order come back with the parameters.
        for (int k = 0; k < 7; ++k)
            for (const auto& key : { "fxBypass" + juce::String (k), "fxOrderSlot" + juce::String (k) })
                EXPECT_EQ (p.getParameterState().state[key], treeBefore[key]) << key << " seed " << seed;
    }
    EXPECT_EQ (modes, (std::set<int> { 0, 1, 2, 3 }));
    EXPECT_GT (firstSlots.size(), 3u);
    // Of the 280 flags drawn, more than 70 and fewer than 210 must be bypassed. The last check
    // asks for more than 800 changed values, over 20 a run on average, so a draw that leaves most
    // settings alone fails.
    EXPECT_GT (bypassed, 40 * 7 / 4);
    EXPECT_LT (bypassed, 40 * 7 * 3 / 4);
    EXPECT_GT (drawnChanged, 40 * 20);
}

TEST (RandomizePatch, EngineModeChoosesTheEndpointsAndShapesStayBuiltIn)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& p = rig.processor();
    SeedScope seeds;
    const juce::StringArray shapeIds { "shape", "shape2", "shape_b", "shape2_b" };
    const juce::StringArray capped { "pw", "crush", "pw_b", "crush_b" };
    for (int mode : { 0, 1, 2 })
    {
        rig.setParam ("engmode", (float) mode);
        for (juce::int64 seed = 1; seed <= 25; ++seed)
        {
            for (const auto& id : shapeIds)
                rig.setParam (id, 6.0f); // WAVE before: the draw must move it off
            const auto before = parameterValues (p);
            // Keeps the seeds of the three modes apart: mode 0 uses 7, 14 and so on, mode 1 uses
            // 8, 15, and no number comes twice.
            veskrandomize::nextSeed() = seed * 7 + mode;
            panel.randomizePatch();
            const auto after = parameterValues (p);
            EXPECT_EQ (p.getUndoManager().getUndoDescription(), "Randomize");

            bool aChanged = false, bChanged = false;
            for (const auto& [id, value] : before)
            {
                // "seed" has no _b ending and would count as a change of the first engine, also in
                // mode 2, where nothing but _b ids may move.
                if (after.at (id) == value || id == "seed")
                    continue;
                (id.endsWith ("_b") ? bChanged : aChanged) = true;
            }
            // Mode 0 draws only the ids without _b, mode 2 only those with it, and mode 1 both.
            EXPECT_EQ (aChanged, mode != 2) << "mode " << mode;
            EXPECT_EQ (bChanged, mode != 0) << "mode " << mode;
            // Only the ends that were drawn are checked; the others still hold the 6 set above.
            for (const auto& id : shapeIds)
                if ((id.endsWith ("_b") && mode != 0) || (! id.endsWith ("_b") && mode != 2))
                    EXPECT_LT (choiceOf (p, id), 6) << id << " never WAVE or DRAW";
            // Checked in every mode, also for an end that was not drawn, so the starting patch has
            // to keep within 0.6 of the normalised range too.
            for (const auto& id : capped)
                EXPECT_LE (after.at (id), 0.6f + 1.0e-6f) << id;

            ASSERT_TRUE (p.getUndoManager().undo());
            EXPECT_EQ (changedIds (before, parameterValues (p)), "") << "mode " << mode << " seed " << seed;
        }
    }
}
