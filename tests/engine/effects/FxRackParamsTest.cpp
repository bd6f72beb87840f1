/*
 * Sets parameters on a hosted plug-in, attaches an FxParamSource to its state and checks the
 * struct that readFxRackParams builds from the cached value pointers. A second read from an
 * unattached source shows the fallback values.
 */
#include "engine/effects/FxRackParams.h"
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST (FxRackParams, ReadsEveryParameterThroughItsValuePointer)
{
    vesktest::TestHost host;
    auto& state = host.vesk().getParameterState();
    auto set = [&] (const char* id, float plain)
    {
        auto* p = state.getParameter (id);
        // A fatal assertion in a lambda leaves only the lambda, so the test carries on with the
        // remaining parameters.
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    set ("fxChorus_rate", 3.5f);
    set ("fxSat_os", 2.0f);
    set ("fxDelay_key", 1.0f);
    set ("fxRez_scvoices", 3.0f);
    set ("fxGrind_bits", 7.25f);

    veskfx::FxParamSource source;
    source.attach (state);
    for (size_t k = 0; k < source.values.size(); ++k)
        EXPECT_NE (source.values[k], nullptr) << "parameter " << k << " exists";

    const auto p = veskfx::readFxRackParams (source, nullptr);
    EXPECT_FLOAT_EQ (p.chorus.rate, 3.5f);
    EXPECT_EQ (p.saturate.os, 2);
    EXPECT_TRUE (p.delay.key);
    // The parameter counts from 0 while the struct holds a number of voices, so 3 reads as 4, and
    // a missing parameter reads as 1.
    EXPECT_EQ (p.rez.scvoices, 4);
    EXPECT_FLOAT_EQ (p.grind.bits, 7.25f);
    EXPECT_FLOAT_EQ (p.delay.keyRatio, 1.0f) << "filled later, never from a parameter";
    EXPECT_EQ (p.delay.gate, nullptr);

    // Unattached: missing parameters read as 0, SC VOICES as 1.
    const auto none = veskfx::readFxRackParams (veskfx::FxParamSource {}, nullptr);
    EXPECT_EQ (none.chorus.rate, 0.0f);
    EXPECT_EQ (none.rez.scvoices, 1);
    EXPECT_FLOAT_EQ (none.rez.matchCents, 40.0f);
    EXPECT_FLOAT_EQ (none.rez.releaseTime, 1.2f);
}
