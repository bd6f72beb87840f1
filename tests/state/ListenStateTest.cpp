/*
 * Checks how the listen settings are read from and written to the "listenInput" child of the state
 * tree. The first three tests feed hand-made trees to the reader and compare the fields, the
 * fourth writes a tree before reading it, and the last goes through the save and restore of a
 * whole plugin host. Stored values are expected back within their limits, unusable ones become
 * defaults, and listening itself ends up off however it was stored.
 */
#include "processor/PluginProcessor.h"
#include "state/ListenState.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VeskListen::ListenSettings;

namespace
{
juce::ValueTree rootWith (const juce::NamedValueSet& listenProperties)
{
    juce::ValueTree root ("VESK"), child ("listenInput");
    for (const auto& p : listenProperties)
        child.setProperty (p.name, p.value, nullptr);
    root.appendChild (child, nullptr);
    return root;
}
} // namespace

TEST (ListenState, WithoutTheChildEverySettingHasItsDefault)
{
    // Four fields start away from their defaults, so the checks prove that a read without the
    // child resets them rather than leaving them alone.
    ListenSettings s;
    s.listenOn = true;
    s.target = 2;
    s.amount = 0.3f;
    s.lockMask = 7;
    veskstate::readListenSettings (juce::ValueTree ("VESK"), s);
    EXPECT_FALSE (s.listenOn.load());
    EXPECT_EQ (s.target.load(), 1);
    EXPECT_EQ (s.amount.load(), 1.0f);
    EXPECT_EQ (s.speedSec.load(), 0.15f);
    EXPECT_FALSE (s.trackPitch.load());
    EXPECT_EQ (s.pitchSmoothSec.load(), 0.0f);
    EXPECT_FALSE (s.pitchQuantize.load());
    EXPECT_EQ (s.pitchRange.load(), 1);
    EXPECT_EQ (s.lockMask.load(), 256);
}

TEST (ListenState, LockMasksAndPitchRangesAsStored)
{
    struct Case
    {
        juce::NamedValueSet properties;
        int lockMask, pitchRange;
    };
    // Without "lockMaskV2" the reader adds bit 8 to the mask, so 5 becomes 5 + 256 = 261. With the
    // property present, even as false, the mask is taken as stored. A missing mask counts as 0,
    // which gives 0 with the property and 256 without it. pitchRange is held within 0 to 3: 7
    // reads as 3, -2 as 0, and a missing one as 1.
    const Case cases[] = {
        { { { "lockMask", 5 } }, 261, 1 },
        { { { "lockMask", 5 }, { "lockMaskV2", false } }, 5, 1 },
        { { { "pitchRange", 7 }, { "lockMaskV2", true } }, 0, 3 },
        { { { "pitchRange", -2 } }, 256, 0 },
    };
    for (const auto& c : cases)
    {
        ListenSettings s;
        veskstate::readListenSettings (rootWith (c.properties), s);
        EXPECT_EQ (s.lockMask.load(), c.lockMask);
        EXPECT_EQ (s.pitchRange.load(), c.pitchRange);
    }
}

TEST (ListenState, NumbersThatAreNoFiniteValueReadAsTheirDefaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    ListenSettings s;
    veskstate::readListenSettings (rootWith ({ { "amount", nan }, { "speedSec", inf }, { "pitchSmoothSec", -inf } }), s);
    EXPECT_EQ (s.amount.load(), 1.0f);
    EXPECT_EQ (s.speedSec.load(), 0.15f);
    EXPECT_EQ (s.pitchSmoothSec.load(), 0.0f);

    // As host state text carries them.
    veskstate::readListenSettings (juce::ValueTree::fromXml (R"(<VESK><listenInput amount="nan" speedSec="inf"/></VESK>)"), s);
    EXPECT_EQ (s.amount.load(), 1.0f);
    EXPECT_EQ (s.speedSec.load(), 0.15f);

    // Finite as a double but beyond the range of a float, so the finite check has to hold for the
    // narrowed value too.
    veskstate::readListenSettings (rootWith ({ { "amount", 1.0e300 } }), s);
    EXPECT_EQ (s.amount.load(), 1.0f) << "too large for a float";
    veskstate::readListenSettings (rootWith ({ { "amount", 0.25 }, { "speedSec", 2.0 } }), s);
    EXPECT_EQ (s.amount.load(), 0.25f);
    EXPECT_EQ (s.speedSec.load(), 2.0f);
}

TEST (ListenState, AWrittenTreeLoadsBackEveryFieldWithListenOff)
{
    // Each field differs from its default, so one that the writer or the reader skipped would show
    // up below.
    ListenSettings written;
    written.listenOn = true;
    written.target = 0;
    written.amount = 0.6f;
    written.speedSec = 0.9f;
    written.trackPitch = true;
    written.pitchSmoothSec = 0.05f;
    written.pitchQuantize = true;
    written.pitchRange = 3;
    written.lockMask = 5;
    juce::ValueTree root ("VESK");
    veskstate::writeListenSettings (root, written);
    veskstate::writeListenSettings (root, written); // rewriting keeps one child
    ASSERT_EQ (root.getNumChildren(), 1);
    // With this property the mask 5 reads back as 5; without it the last check would see 261.
    EXPECT_TRUE ((bool) root.getChild (0).getProperty ("lockMaskV2"));

    ListenSettings read;
    veskstate::readListenSettings (root, read);
    EXPECT_FALSE (read.listenOn.load());
    EXPECT_EQ (read.target.load(), 0);
    EXPECT_EQ (read.amount.load(), 0.6f);
    EXPECT_EQ (read.speedSec.load(), 0.9f);
    EXPECT_TRUE (read.trackPitch.load());
    EXPECT_EQ (read.pitchSmoothSec.load(), 0.05f);
    EXPECT_TRUE (read.pitchQuantize.load());
    EXPECT_EQ (read.pitchRange.load(), 3);
    EXPECT_EQ (read.lockMask.load(), 5);
}

TEST (ListenState, HostStateCarriesTheSettingsAndEveryRestoreSwitchesListenOff)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    // A reference to the processor's own settings, so the restore below shows through it.
    auto& s = host.vesk().listenSettings;
    s.target = 2;
    s.amount = 0.4f;
    s.lockMask = 3;
    s.listenOn = true;
    const auto saved = host.saveState();

    // Moves the values off the saved ones and leaves listenOn true, so a restore that did nothing
    // would fail all four checks.
    s.target = 1;
    s.amount = 1.0f;
    s.lockMask = 256;
    host.restoreState (saved);
    EXPECT_EQ (s.target.load(), 2);
    EXPECT_EQ (s.amount.load(), 0.4f);
    EXPECT_EQ (s.lockMask.load(), 3);
    EXPECT_FALSE (s.listenOn.load());
}
