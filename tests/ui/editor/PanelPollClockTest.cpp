// The panel on screen follows what the host changes with nobody ticking its
// poll: the poll runs by itself (on the display's blank while the window
// shows), and what it reads by pointer reaches the control it belongs to.
#include "EditorOnDesktop.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace vesktest::ui;

/** Runs the message loop until `done` holds, for at most `rounds` slices of 10 ms. */
bool loopUntil (const std::function<bool()>& done, int rounds = 500)
{
    for (int i = 0; i < rounds && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

struct SyncCase
{
    const char* switchId;
    std::function<juce::Component&(VeskEditorContent&)> division;
    std::function<juce::Label&(VeskEditorContent&)> slash;
};
} // namespace

TEST (PanelPollClock, ASyncSwitchFlippedByTheHostEnablesItsDivisionAndLightsItsSlash)
{
    const std::vector<SyncCase> cases {
        { "lfo3_syncon", [] (VeskEditorContent& p) -> juce::Component& { return p.lfoModules[2].syncNumSlider; },
          [] (VeskEditorContent& p) -> juce::Label& { return p.lfoModules[2].syncSlashLabel; } },
        { "lfo12_syncon", [] (VeskEditorContent& p) -> juce::Component& { return p.lfoModules[11].syncDenSlider; },
          [] (VeskEditorContent& p) -> juce::Label& { return p.lfoModules[11].syncSlashLabel; } },
        { "fxDelay_syncon", [] (VeskEditorContent& p) -> juce::Component& { return p.fxModules[3].syncNumerator; },
          [] (VeskEditorContent& p) -> juce::Label& { return p.fxModules[3].syncSlash; } },
        { "fxSmear_syncon", [] (VeskEditorContent& p) -> juce::Component& { return p.fxModules[5].syncDenominator; },
          [] (VeskEditorContent& p) -> juce::Label& { return p.fxModules[5].syncSlash; } },
    };
    EditorOnDesktop rig;
    auto& panel = rig.open();
    for (const auto& c : cases)
    {
        auto& division = c.division (panel);
        auto& slash = c.slash (panel);
        // Each way: on from the default, then off again.
        for (const bool on : { ! division.isEnabled(), division.isEnabled() })
        {
            rig.setParam (c.switchId, on ? 1.0f : 0.0f);
            EXPECT_TRUE (loopUntil ([&] { return division.isEnabled() == on; })) << c.switchId << " on " << on;
            EXPECT_EQ (slash.findColour (juce::Label::textColourId),
                       on ? vkDim : vkDim.withAlpha ((juce::uint8) 0x66))
                << c.switchId << " on " << on;
        }
    }
}

TEST (PanelPollClock, TheProcessorsLatencyReachesTheHostWhileItsPollRidesOnTheWindowAndAfterTheWindowCloses)
{
    // The processor's message-thread poll (slot launches, latency, resting
    // MIDI learn) rests its own timer while the window's refresh carries it,
    // and takes it back when the editor goes: the host hears of every change
    // of the side-chain lookahead either way.
    EditorOnDesktop rig;
    rig.setParam ("fxRez_mode", 4.0f);
    rig.setParam ("fxRez_sclook", 1.0f);
    rig.processor().getParameterState().state.setProperty ("fxBypass6", false, nullptr);
    rig.open();
    const auto reportsRange = [&rig] (int range, const char* when) {
        rig.setParam ("fxRez_scrange", (float) range);
        rig.host.render (1);
        const int wanted = rig.processor().rezLookaheadWantedSamples();
        EXPECT_TRUE (loopUntil ([&] { return rig.processor().getLatencySamples() == 197 + wanted; }))
            << when << ", range " << range << ": " << rig.processor().getLatencySamples() << " for " << wanted;
        return wanted;
    };
    int before = -1;
    for (const int range : { 3, 1, 2, 0, 3 })
    {
        const int wanted = reportsRange (range, "window open");
        EXPECT_NE (wanted, before) << "each range moves the latency";
        before = wanted;
    }
    rig.driver.reset();
    rig.window.reset();
    rig.editor.reset();
    EXPECT_NE (reportsRange (1, "editor closed"), before);
}
