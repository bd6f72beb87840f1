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
