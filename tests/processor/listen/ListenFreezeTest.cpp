/*
 * Checks that FREEZE turns what LISTEN currently shows into real parameter values and then ends
 * listening. The tests listen through the fixture, take a snapshot of the timbre parameters,
 * freeze, and compare. They cover a freeze with nothing to write, a full one that a single undo
 * takes back, and one beside another modulation source that has to survive it.
 */
#include "processor/listen/ListenFixture.h"

#include <map>

using vesktest::ListenFixture;

namespace
{
// Eight descriptor parameters, then the second shape and its blend; engine B has the same ids with
// "_b" added.
const char* const timbreIds[] = { "bright", "soft", "full", "jag", "warp", "formant", "air", "weight",
                                  "shape2", "shapeinf" };
} // namespace

struct ListenFreeze : ListenFixture
{
    // Normalised values of both engines, 20 in all, so a write to the wrong engine shows up as
    // well.
    std::map<juce::String, float> timbreValues()
    {
        std::map<juce::String, float> values;
        for (const juce::String suffix : { "", "_b" })
            for (const auto* id : timbreIds)
                values[id + suffix] = param (id + suffix).getValue();
        return values;
    }
};

TEST_F (ListenFreeze, AmountZeroChangesNoParameterButEndsListening)
{
    listen (1);
    host.render (10);
    // Without an offset in place the zero checks after the freeze would prove nothing.
    ASSERT_NE (modSum ("bright_b"), 0.0f);
    settings().amount = 0.0f;
    const auto before = timbreValues();

    p().freezeListen();
    EXPECT_EQ (timbreValues(), before);
    EXPECT_FALSE (settings().listenOn.load());
    // Unlike switching LISTEN off, which fades over ten blocks, freezing clears the gate and the
    // offsets at once, before another block is rendered.
    EXPECT_EQ (p().listenOffsets.listenGate.load(), 0.0f);
    EXPECT_EQ (modSum ("bright_b"), 0.0f);
    host.render (1);
    EXPECT_EQ (modSum ("bright_b"), 0.0f);
    EXPECT_EQ (p().listenOffsets.listenStatus.load(), VeskListen::statusOff);
}

TEST_F (ListenFreeze, AmountOneWritesTheShownValuesAsOneUndoStep)
{
    // SHAPE is locked by default, and a locked shape would never become pending. Engine B starts
    // on a sine so that the saw heard differs from it.
    settings().lockMask = 0;
    setPlain ("shape_b", (float) shapeSine);
    listen (VeskListen::Worker::stableAfter);
    host.render (10);
    ASSERT_EQ (p().listenOffsets.listenPendingShape[1].load(), (int) shapeSaw);
    const auto before = timbreValues();
    // Copied before the freeze, which ends listening, so the comparison does not rely on the shown
    // values staying as they are.
    std::array<float, 8> shownNow {};
    for (int d = 0; d < 8; ++d)
        shownNow[(size_t) d] = shown (d);
    const float morph = p().listenOffsets.listenShapeMorphShown[1].load();

    p().freezeListen();
    // Each parameter lands on its own step nearest the shown value.
    const auto expectLanded = [this] (const juce::String& id, float value)
    {
        // Rounding to the nearest step moves a value by half a step at most; the small extra
        // covers float error.
        const float step = param (id).getNormalisableRange().interval;
        EXPECT_NEAR (plain (id), value, 0.5f * step + 1.0e-5f) << id;
    };
    for (int d = 0; d < 8; ++d)
        expectLanded (juce::String (VeskListen::descriptorParamId (d)) + "_b", shownNow[(size_t) d]);
    EXPECT_EQ ((int) plain ("shape2_b"), (int) shapeSaw);
    expectLanded ("shapeinf_b", morph);
    EXPECT_EQ (plain ("bright"), before.at ("bright")) << "engine A was no target";
    EXPECT_EQ (p().getUndoManager().getUndoDescription(), "FREEZE INPUT");

    // One undo has to bring back all ten written parameters, so they must form a single
    // transaction.
    ASSERT_TRUE (p().getUndoManager().undo());
    EXPECT_EQ (timbreValues(), before);
}

TEST_F (ListenFreeze, BeforeAnythingIsHeardFreezingOnlyEndsListening)
{
    settings().lockMask = 0;
    // The listen thread is stopped and no analysis is run by hand, so there are no heard values to
    // write, even with every lock open.
    host.render (20); // no analysis yet
    const auto before = timbreValues();

    p().freezeListen();
    EXPECT_EQ (timbreValues(), before);
    EXPECT_FALSE (settings().listenOn.load());
}

TEST_F (ListenFreeze, OtherModulationOfTheTimbreKnobsStillShowsAfterwards)
{
    // Nothing was heard yet, so LISTEN moves nothing; a MACRO routed into a
    // timbre knob shows the same offset in the block after FREEZE as before.
    p().setLfoActive (0, true, nullptr);
    p().setLfoSource (0, tarvol::SourceType::macro);
    setPlain ("lfo1_macro", 0.8f);
    setPlain ("lfo1_depth", 1.0f);
    p().setRouting (0, target ("bright"), 0.5f);
    host.render (200); // the MACRO's smoothing has come to rest
    const float routed = modSum ("bright");
    ASSERT_GT (std::abs (routed), 0.01f);

    p().freezeListen();
    host.render (1);
    // Compared exactly, which works only because the routed value no longer moves; the freeze may
    // take away LISTEN's share of the sum and nothing else.
    EXPECT_EQ (modSum ("bright"), routed);
}
