// Every window and dialog of the editor as a user opens it from the panel:
// it takes the keyboard as it opens (its key acts with no click into it),
// and on a full HD and a 1366 x 768 screen, in both skins, it lies inside
// the screen's work area with its title strip reachable. Each opening is
// written as a picture of the screen (work area, editor and window in
// place) under <build>/ui-snapshots/WindowOpening/.
#include "WindowOpeners.h"
#include "support/ui/ScopedSkinMode.h"
#include "support/ui/Snapshot.h"
#include "support/ui/TestDisplays.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceWindowSkin.h"
#include "ui/common/VeskAlert.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace vesktest::ui;

/** The screen as the user sees it: the work area lighter than the dock, the
    editor and the opened window painted where they stand. */
juce::Image screenPicture (const veskdisplays::Display& display, juce::Component& editor, juce::Component& window)
{
    juce::Image screen (juce::Image::RGB, display.totalArea.getWidth(), display.totalArea.getHeight(), true);
    juce::Graphics g (screen);
    g.fillAll (juce::Colour (0xFF101010));
    g.setColour (juce::Colour (0xFF2A3038));
    g.fillRect (display.userArea);
    for (auto* c : { &editor, &window })
        g.drawImageAt (renderComponent (*c), c->getScreenX(), c->getScreenY());
    return screen;
}

/** The carapace field's first frame, rendered as its thread would, and taken
    up by the editor and the window as their ticks do. */
void showFirstSkinFrame (HeaderOnDesktop& rig, juce::Component& window)
{
    ASSERT_NE (rig.panel().fieldRef, nullptr);
    auto& field = rig.panel().fieldRef->get();
    ASSERT_TRUE (field.precompute ([] { return false; }));
    auto* skinned = dynamic_cast<veskcarapace::WindowSkin*> (&window);
    // Each tick asks for a frame; the field renders one when asked.
    for (int round = 1; round <= 10 && ! field.hasFrame; ++round)
    {
        rig.tick();
        if (skinned != nullptr)
            skinned->ticker.timerCallback();
        FieldDrivenByTest::frame (field, 33.0 * round);
    }
    ASSERT_TRUE (field.hasFrame);
    rig.tick();
    if (skinned != nullptr)
        skinned->ticker.timerCallback();
}

void opensInsideTheWorkArea (juce::Rectangle<int> screen, int skin)
{
    const auto display = displayOf (screen, screen.getHeight() - 40);
    const juce::String where = juce::String (screen.getWidth()) + "x" + juce::String (screen.getHeight());
    const juce::String skinName = skin == 1 ? "carapace" : "plain";
    for (const auto& opener : windowOpeners())
    {
        SCOPED_TRACE (opener.name);
        ScopedDisplays displays ({ display });
        ScopedSkinMode skinMode (skin);
        FieldDrivenByTest fieldDriver;
        RealAlerts script;
        HeaderOnDesktop rig;
        opener.prepare (rig);
        rig.openHeader();
        const int before = juce::Desktop::getInstance().getNumComponents();
        opener.open (rig, script);
        ASSERT_TRUE (drainMessages());
        auto* window = newestWindow (rig, before);
        ASSERT_NE (window, nullptr) << "nothing opened";

        if (skin == 1)
            showFirstSkinFrame (rig, *window);

        const auto bounds = window->getScreenBounds();
        EXPECT_TRUE (display.userArea.contains (bounds)) << bounds.toString() << " on " << where;
        EXPECT_TRUE (display.userArea.contains (bounds.withHeight (24))) << "title strip " << bounds.toString();
        writeSnapshot (screenPicture (display, *rig.editor, *window), "WindowOpening",
                       juce::String (opener.name) + "-" + skinName + "-" + where);
        juce::Component::SafePointer<juce::Component> open (window);
        PeerDriver (*window).keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (drainMessages());
    }
}
} // namespace

TEST (WindowOpening, EachWindowTakesTheKeysAsItOpensAndEscapeActsWithoutAClick)
{
    ScopedDisplays displays ({ displayOf ({ 0, 0, 1920, 1080 }, 1040) });
    for (const auto& opener : windowOpeners())
    {
        SCOPED_TRACE (opener.name);
        RealAlerts script;
        HeaderOnDesktop rig;
        opener.prepare (rig);
        rig.openHeader();
        ASSERT_TRUE (settleFocusOn (*rig.editor)); // the editor holds the keys when the user reaches for the opener
        const int before = juce::Desktop::getInstance().getNumComponents();
        opener.open (rig, script);
        ASSERT_TRUE (drainMessages());
        juce::Component::SafePointer<juce::Component> window (newestWindow (rig, before));
        ASSERT_NE (window, nullptr) << "nothing opened";
        EXPECT_TRUE (window->hasKeyboardFocus (true)) << "the keys are still with "
                                                      << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                                                              ? juce::String (typeid (*juce::Component::getCurrentlyFocusedComponent()).name())
                                                              : juce::String ("nobody"));

        // The key is pressed where the keyboard is: the display sends it to the window that has it.
        PeerDriver (*rig.editor).keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (drainMessages());
        EXPECT_TRUE (window == nullptr || ! window->isShowing()) << "Escape did not close it";
    }
}

// The house alert's default button holds the keys: Return goes to the
// focused button first, so it answers NO, never YES.
TEST (WindowOpening, TheClearAllMidiLearnQuestionGivesNoTheKeys)
{
    RealAlerts script;
    HeaderOnDesktop rig;
    ASSERT_TRUE (rig.processor().learnMap.bind (7, "bright"));
    ASSERT_TRUE (rig.processor().learnMap.bind (9, "soft"));
    rig.openHeader();
    ASSERT_TRUE (settleFocusOn (*rig.editor));
    const int before = juce::Desktop::getInstance().getNumComponents();
    rig.click (rig.panel().gearButton);
    ASSERT_TRUE (script.chooseId (298));
    ASSERT_TRUE (drainMessages());
    auto* alert = newestWindow (rig, before);
    ASSERT_NE (alert, nullptr);
    ASSERT_TRUE (settleFocusOn (*alert)); // the display's focus event for the new window has arrived
    auto* focused = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (focused, nullptr);
    EXPECT_EQ (focused->getButtonText(), "NO");

    PeerDriver (*alert).keyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil ([] { return VeskDialogs::liveAlerts().empty(); }, 5000))
        << "Return pressed the focused button";
    EXPECT_EQ (rig.processor().learnMap.ids[7], "bright");
    EXPECT_EQ (rig.processor().learnMap.ids[9], "soft");
}

TEST (WindowOpening, InsideAFullHdWorkAreaPlain) { opensInsideTheWorkArea ({ 0, 0, 1920, 1080 }, 0); }
TEST (WindowOpening, InsideAFullHdWorkAreaCarapace) { opensInsideTheWorkArea ({ 0, 0, 1920, 1080 }, 1); }
TEST (WindowOpening, InsideASmallLaptopWorkAreaPlain) { opensInsideTheWorkArea ({ 0, 0, 1366, 768 }, 0); }
TEST (WindowOpening, InsideASmallLaptopWorkAreaCarapace) { opensInsideTheWorkArea ({ 0, 0, 1366, 768 }, 1); }
