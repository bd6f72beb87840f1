/*
 * Tests a parameter whose text goes through an optional curve table. Towards text, the position is
 * looked up in the curve and the result is formatted as a plain value; from text, the curve is
 * searched for the position that gives the value. Several positions can match, so the answer
 * depends on the parameter's current position. Without a table the plain conversions apply. The
 * last test sends values that are not numbers through a complete instrument and checks that none
 * gets in.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ParamText.h"
#include "support/Measure.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

namespace
{
using Curve = std::array<float, veskcurve::Param::curvePoints>;

// Samples f at the table's points: index i stands for position i / 511, so index 511 is position
// 1.
Curve makeCurve (const std::function<float (float)>& f)
{
    Curve c {};
    for (int i = 0; i < veskcurve::Param::curvePoints; ++i)
        c[(size_t) i] = f ((float) i / 511.0f);
    return c;
}

/** A continuous 0..100 parameter showing two decimals. */
std::unique_ptr<veskcurve::Param> makeParam()
{
    return std::make_unique<veskcurve::Param> (juce::ParameterID { "p", 1 }, "P",
                                               juce::NormalisableRange<float> (0.0f, 100.0f), 0.0f,
                                               veskparams::floatAttributes (veskparams::text::d2));
}

void setPosition (veskcurve::Param& p, float position) { p.setValueNotifyingHost (position); }
} // namespace

TEST (CurveParam, WithoutCurveTextAndReadingAreThePlainConversions)
{
    auto p = makeParam();
    EXPECT_EQ (p->getText (0.25f, 0), "25.00");
    EXPECT_FLOAT_EQ (p->getValueForText ("40"), 0.4f);
    // Values beyond the range are clamped, and text without a number reads as 0.
    EXPECT_FLOAT_EQ (p->getValueForText ("500"), 1.0f);
    EXPECT_FLOAT_EQ (p->getValueForText ("no number"), 0.0f);
}

TEST (CurveParam, DefaultTextHasTheDecimalsOfTheStep)
{
    const std::pair<float, const char*> cases[] = { { 0.0f, "0.5000000" }, { 0.001f, "0.500" }, { 0.01f, "0.50" },
                                                    { 0.1f, "0.5" },       { 1.0f, "0" } };
    for (const auto& [step, text] : cases)
    {
        veskcurve::Param p ({ "q", 1 }, "Q", { 0.0f, 1.0f, step }, 0.5f, {});
        // With step 1 the text is read at 0, because 0.5 is not a legal value there.
        EXPECT_EQ (p.getText (step == 1.0f ? 0.0f : 0.5f, 0), text) << step;
    }

    veskcurve::Param p ({ "q", 1 }, "Q", { 0.0f, 1.0f, 0.0f }, 0.5f, {});
    // The second argument limits the length: 0.5000000 is cut to three characters.
    EXPECT_EQ (p.getText (0.5f, 3), "0.5");
    EXPECT_FLOAT_EQ (p.getValueForText ("  0.25 units"), 0.25f);
}

TEST (CurveParam, IdentityCurveGivesThePlainValuesBack)
{
    auto p = makeParam();
    const auto identity = makeCurve ([] (float x) { return x; });
    // The parameter gets a bare pointer, so the array must live as long as the curve is in use.
    p->curve = identity.data();

    for (const float position : { 0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f })
    {
        EXPECT_EQ (p->getText (position, 0), juce::String (position * 100.0f, 2));
        // Two decimals on 0..100 resolve 0.0001 of the position, which sets the tolerance.
        EXPECT_NEAR (p->getValueForText (p->getText (position, 0)), position, 1.0e-4f);
    }
}

TEST (CurveParam, TextPassesThePositionThroughTheCurve)
{
    auto p = makeParam();
    const auto squared = makeCurve ([] (float x) { return x * x; });
    p->curve = squared.data();

    // 0.5 * 511 is 255.5, halfway between points 255 and 256, so the expected text is built from
    // the middle of that segment.
    EXPECT_EQ (p->getText (0.5f, 0), juce::String (100.0f * squared[255] + 100.0f * (squared[256] - squared[255]) * 0.5f, 2));
    EXPECT_EQ (p->getText (1.0f, 0), "100.00");  // the last segment's end
    EXPECT_EQ (p->getText (1.5f, 0), "100.00");  // clamped before the lookup
    EXPECT_EQ (p->getText (-0.5f, 0), "0.00");
    // The way back inverts the square: 25 is 0.25 of the range, which the curve reaches at 0.5.
    EXPECT_NEAR (p->getValueForText ("25"), 0.5f, 1.0e-3f);

    p->curve = nullptr;
    EXPECT_EQ (p->getText (0.5f, 0), "50.00");
}

TEST (CurveParam, FlatStretchKeepsOrNearestEndOfIt)
{
    // Rises to 0.5 at 0.3, stays there up to 0.6, then rises to 1.
    const auto plateau = makeCurve ([] (float x) {
        return x < 0.3f ? x / 0.3f * 0.5f : x < 0.6f ? 0.5f : 0.5f + (x - 0.6f) / 0.4f * 0.5f;
    });

    auto p = makeParam();
    p->curve = plateau.data();

    // The knob already stands on the flat part, where every position reads 50, so it must not
    // move.
    setPosition (*p, 0.45f);
    EXPECT_NEAR (p->getValueForText ("50"), 0.45f, 1.0e-6f);

    // From outside, the near end of the flat part is chosen: 0.6 from above and 0.3 from below.
    // The tolerance is about one table step, 1 / 511.
    setPosition (*p, 0.9f);
    EXPECT_NEAR (p->getValueForText ("50"), 0.6f, 2.0e-3f);

    setPosition (*p, 0.1f);
    EXPECT_NEAR (p->getValueForText ("50"), 0.3f, 2.0e-3f);
}

TEST (CurveParam, UnreachedValueGivesNearestPointNearestTheCurrentPosition)
{
    // Confined to 0.2..0.8: a rising then falling tent, so the top is met twice.
    const auto tent = makeCurve ([] (float x) { return 0.2f + 0.6f * (1.0f - std::abs (2.0f * x - 1.0f)); });
    const float w = 1.0f / 511.0f;

    auto p = makeParam();
    p->curve = tent.data();

    setPosition (*p, 0.0f);
    // No point reaches 1. Points 255 and 256 share the highest value, about 0.799, and 255 is
    // nearer to position 0.
    EXPECT_NEAR (p->getValueForText ("100"), 255.0f * w, 1.0e-6f);

    setPosition (*p, 0.0f);
    // 0 lies below the curve's lowest value, 0.2, which both ends have; the end nearer to the knob
    // wins.
    EXPECT_NEAR (p->getValueForText ("0"), 0.0f, 1.0e-6f);
    setPosition (*p, 1.0f);
    EXPECT_NEAR (p->getValueForText ("0"), 1.0f, 1.0e-6f);

    // The same text gives different positions depending on where the knob is.
    setPosition (*p, 0.1f);
    // The tent passes 0.5 at 0.25 and at 0.75; from 0.1 the first is nearer, from 0.9 the second.
    const float low = p->getValueForText ("50");
    setPosition (*p, 0.9f);
    const float high = p->getValueForText ("50");
    EXPECT_LT (low, 0.5f);
    EXPECT_GT (high, 0.5f);
}

TEST (CurveParam, MakerFormatsThroughItsOwnAttributesWithCurveSet)
{
    veskcurve::Param p ({ "fxRez_decay", 1 }, "RERE8R DECAY", { 0.05f, 20.5f }, 2.0f,
                        veskparams::floatAttributes (veskparams::text::decay));
    const auto identity = makeCurve ([] (float x) { return x; });
    p.curve = identity.data();
    // The top of the range has a word instead of a number, and the same word in lower case reads
    // back as position 1. A curve must not bypass these text functions.
    EXPECT_EQ (p.getText (1.0f, 0), "INF");
    EXPECT_NEAR (p.getValueForText ("inf"), 1.0f, 1.0e-6f);
}

TEST (CurveParam, HostAutomationThatIsNoNumberKeepsTheValue)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    auto& state = host.vesk().getParameterState();
    auto* gain = state.getParameter ("gain");
    gain->setValueNotifyingHost (gain->convertTo0to1 (-12.0f));

    // A host sending the plain value through the parameter's range, and one
    // setting the position and announcing it on its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three routes are tried: the usual notifying call, the position set directly, and the
    // announcement alone, which reaches listeners without the parameter's own setter.
    gain->setValueNotifyingHost (gain->convertTo0to1 (nan));
    gain->setValue (nan);
    gain->sendValueChangedMessageToListeners (nan);
    EXPECT_FLOAT_EQ (gain->convertFrom0to1 (gain->getValue()), -12.0f);
    // The raw value is stored apart from the parameter's position, so each needs its own check.
    EXPECT_FLOAT_EQ (state.getRawParameterValue ("gain")->load(), -12.0f);

    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    const auto out = host.renderSeconds (0.1);
    // A gain that is not a number would spread to every sample it multiplies, so the rendered
    // audio is checked as well as the stored value.
    EXPECT_EQ (vesktest::measure::nonFiniteCount (out.audio), 0);
    EXPECT_GT (vesktest::measure::rms (out.audio, 0), 0.005f) << "still sounding";
    EXPECT_NEAR ((double) vesktest::savedTree (host).getChildWithProperty ("id", "gain")["value"], -12.0, 1.0e-4);

    gain->setValueNotifyingHost (gain->convertTo0to1 (3.0f));
    EXPECT_FLOAT_EQ (state.getRawParameterValue ("gain")->load(), 3.0f) << "a number after it is taken";
}
