// The stand-alone application's own tempo: clamped, used by the next block
// and kept in the settings for the next start.
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <limits>

TEST (StandaloneTempo, IsClampedUsedByTheNextBlockAndKeptForTheNextStart)
{
    // Values outside 20 to 300 go to the nearer limit. NaN compares false with everything, so it
    // needs its own case; it ends at 20.
    const struct
    {
        double set, kept;
    } cases[] = { { 133.5, 133.5 }, { 500.0, 300.0 }, { 7.0, 20.0 }, { -3.0, 20.0 },
                  { std::numeric_limits<double>::quiet_NaN(), 20.0 } };
    for (const auto& c : cases)
    {
        vesktest::ScopedTempHome home;
        // Set before the processors are built, so that both run as the stand-alone application.
        vesktest::ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
        {
            vesktest::TestHost host;
            host.prepare (48000.0, 256);
            host.vesk().setStandaloneTempo (c.set);
            EXPECT_DOUBLE_EQ (host.vesk().getStandaloneTempo(), c.kept) << c.set;
            host.render (1);
            EXPECT_DOUBLE_EQ (host.vesk().blockTempoBpm, c.kept) << c.set;
            ASSERT_TRUE (host.vesk().settings().saveNow());
        }
        // The first host is gone by now and the temporary home is still there, so the tempo can
        // only come from the saved settings.
        vesktest::TestHost restarted;
        EXPECT_DOUBLE_EQ (restarted.vesk().getStandaloneTempo(), c.kept) << c.set;
    }
}
