/*
 * Checks, for a sample of modulation targets, the span, range, skew and curve data that the
 * processor keeps per target index. Each row names a target by id, and the id is turned into an
 * index before any lookup. Targets backed by a parameter are also compared with the parameter tree
 * by pointer.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST (ProcessorTargetRanges, EveryTargetCarriesItsParametersRange)
{
    vesktest::TestHost host;
    auto& p = host.vesk();

    // For the linear parameters the span is half the range, as in gain: (12 - -60) / 2 = 36.
    // Skewed ones use 0.5, half of the normalised range. The voice_level row shows that a span
    // need not follow from the range. The curved flag also tells whether a raw value pointer is
    // expected, so engmode has neither.
    struct Case { const char* id; float span, start, end; bool skewed, curved; };
    const Case cases[] = {
        { "fxRez_shift", 24.0f, -24.0f, 24.0f, false, true },       // linear -24..24
        { "filtreso_gain", 24.0f, -24.0f, 24.0f, false, true },
        { "cycle", 3.5f, 1.0f, 8.0f, false, true },
        { "pitch", 48.0f, -48.0f, 48.0f, false, true },
        { "gain", 36.0f, -60.0f, 12.0f, false, true },
        { "bright", 0.5f, 0.0f, 1.0f, false, true },
        { "glidetime", 0.5f, 0.001f, 2.0f, true, true },            // skewed: normalised offsets
        { "fxGrind_srate", 0.5f, 200.0f, 20000.0f, true, true },
        { "engmode", 1.0f, 0.0f, 2.0f, false, false },              // a choice has no curve
        { "mod1_padx", 0.5f, 0.0f, 1.0f, false, false },            // no parameter
        { "voice_level", 36.0f, 0.0f, 1.0f, false, false },
    };
    for (const auto& c : cases)
    {
        const int t = vesktargets::modTargetIndex (c.id);
        ASSERT_GE (t, 0) << c.id;
        EXPECT_FLOAT_EQ (p.targetSpan (t), c.span) << c.id;
        EXPECT_FLOAT_EQ (p.targetRange (t).start, c.start) << c.id;
        EXPECT_FLOAT_EQ (p.targetRange (t).end, c.end) << c.id;
        EXPECT_EQ (p.isTargetSkewed (t), c.skewed) << c.id;
        EXPECT_EQ (p.targetCurveParam (t) != nullptr, c.curved) << c.id;
        EXPECT_EQ (p.targetValue (t) != nullptr, c.curved) << c.id;
        if (c.curved)
        {
            // The cast brings both pointers to the same base type, so the test is that they name
            // the same object.
            EXPECT_EQ (static_cast<juce::RangedAudioParameter*> (p.targetCurveParam (t)), p.getParameterState().getParameter (c.id)) << c.id;
            EXPECT_EQ (p.targetValue (t), p.getParameterState().getRawParameterValue (c.id)) << c.id;
        }
    }
    // The copied range converts like the parameter's own, skew included.
    const int glide = vesktargets::modTargetIndex ("glidetime");
    const auto& own = p.getParameterState().getParameter ("glidetime")->getNormalisableRange();
    // Halfway is where a lost skew would show: a linear 0.001 to 2 range would give 1.0005.
    EXPECT_FLOAT_EQ (p.targetRange (glide).convertFrom0to1 (0.5f), own.convertFrom0to1 (0.5f));
}
