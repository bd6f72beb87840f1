// The house knobs: the main panel knob's wheel sharing with the page scroll,
// and the popup-click and tooltip rules that the main panel and pop-out
// window knobs share.
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"
#include "support/ui/MouseEvents.h"
#include "ui/common/VeskDiagLog.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskPaths.h"
#include "ui/common/VeskKnob.h"
#include "ui/common/VeskWindowKnob.h"
#include "ui/common/VeskZoomAwareSlider.h"
#include "ui/editor/VeskEditorContent.h"
#include "ui/editor/VeskMidiLearnHost.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
constexpr auto alt = juce::ModifierKeys::altModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

/** A scrollable main panel holding one knob 100 wide and 130 high (dial on
    top, value box below), so the dial centre is (50, 50) and the capture
    radius exactly 34. */
struct PanelWithKnob
{
    /** One processor for every panel of this file. */
    static VeskAudioProcessor& processor()
    {
        // Built at the first call and kept until the process ends, so processor state carries over
        // from one test to the next. The panel sets its own scroll and knob values for that
        // reason.
        static vesktest::TestHost host;
        return host.vesk();
    }

    PanelWithKnob()
    {
        panel.setSize (400, 1000);
        panel.maxScrollY = 500;
        // Between 0 and 500, so a wheel step in either direction can move the page and a scroll
        // shows as any value other than 100.
        panel.scrollY = 100;
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 100, 30);
        knob.setRange (0.0, 1.0);
        // The middle of the range, so a turn either way is visible and no limit swallows it.
        knob.setValue (0.5, juce::dontSendNotification);
        knob.setBounds (20, 20, 100, 130);
        panel.addAndMakeVisible (knob);
    }

    VeskEditorContent panel { processor() };
    // Declared after the panel and so destroyed before it, while its parent still exists.
    VeskKnob knob;
};

/** A MIDI-learn host that shows a one-item learn menu through the house
    presenter and completes tooltips. */
struct LearnHost : juce::Component, VeskMidiLearnHost
{
    void showKnobMidiMenu (juce::Component& knob, const juce::String& paramId) override
    {
        asked.add (paramId);
        juce::PopupMenu menu;
        // The host's name is part of the item's text, so a test with nested hosts can tell from
        // the menu which one answered.
        menu.addItem (1, name + " LEARN " + paramId);
        // Going through VeskDialogs lets a DialogScript record the menu together with its target
        // component.
        VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&knob), {});
    }
    juce::String knobHelpSuffix (juce::Component&) override { return suffix; }
    juce::String knobHelpBase (juce::Component&) override { return base; }

    juce::String name = "HOST", base, suffix;
    juce::StringArray asked;
};
} // namespace

TEST (VeskKnob, WheelTurnsNearTheDialUnlessThePageJustScrolled)
{
    struct Case
    {
        const char* name;
        juce::Point<float> at;    // in the knob
        juce::ModifierKeys mods;
        juce::uint32 clockMs;     // the clock when the wheel turns
        int pageScrollAgoMs;      // -1: the page never scrolled
        int maxScrollY;
        bool knobTurns, pageScrolls;
    };
    // The dial centre is (50, 50): x = 84 is exactly 34 away and still turns the knob, while 84.5
    // is 34.5 away and scrolls. A page with nothing to scroll gives the wheel to the knob even
    // beyond the radius and 10 ms after a scroll. Ctrl and Alt move neither knob nor page,
    // wherever the pointer is.
    const Case cases[] = {
        { "exactly on the capture radius", { 84.0f, 50.0f }, {}, 1000000, -1, 500, true, false },
        { "just beyond the radius", { 84.5f, 50.0f }, {}, 1000000, -1, 500, false, true },
        { "over the value box below the dial", { 50.0f, 115.0f }, {}, 1000000, -1, 500, false, true },
        { "page scrolled 399 ms ago", { 50.0f, 50.0f }, {}, 1000000, 399, 500, false, true },
        { "page scrolled 400 ms ago", { 50.0f, 50.0f }, {}, 1000000, 400, 500, true, false },
        { "399 ms ago across the counter wrap", { 50.0f, 50.0f }, {}, 150, 399, 500, false, true },
        { "400 ms ago across the counter wrap", { 50.0f, 50.0f }, {}, 150, 400, 500, true, false },
        { "page that cannot scroll", { 50.0f, 115.0f }, {}, 1000000, 10, 0, true, false },
        { "Shift is no modifier", { 50.0f, 50.0f }, shift, 1000000, -1, 500, true, false },
        { "Ctrl does nothing", { 50.0f, 50.0f }, ctrl, 1000000, -1, 500, false, false },
        { "Alt does nothing", { 95.0f, 115.0f }, alt, 1000000, -1, 500, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The clock is set before the panel and the wheel event exist, so the knob's time test
        // sees exactly the chosen milliseconds.
        ManualClock clock (c.clockMs);
        PanelWithKnob p;
        p.panel.maxScrollY = c.maxScrollY;
        // Unsigned subtraction wraps: 150 - 399 gives 4294967047, and 150 minus that stamp is 399
        // again. A plain comparison of the two times would get these cases wrong. A page that
        // never scrolled has stamp 0, which at 1000000 ms is long past the 400 ms limit.
        const juce::uint32 stamp = c.pageScrollAgoMs < 0 ? 0u : c.clockMs - (juce::uint32) c.pageScrollAgoMs;
        p.panel.lastWheelTime = stamp;

        p.knob.mouseWheelMove (mouseAt (p.knob, c.at, c.mods), wheelStep (-0.25f));

        EXPECT_EQ (p.knob.getValue() != 0.5, c.knobTurns);
        EXPECT_EQ (p.panel.scrollY != 100, c.pageScrolls);
        // A page scroll renews the stamp, so the 400 ms count starts again with each one. Turning
        // the knob or ignoring the wheel leaves it as it was.
        EXPECT_EQ (p.panel.lastWheelTime, c.pageScrolls ? c.clockMs : stamp);
    }
}

TEST (VeskKnob, WheelOutsideTheMainPanelTurnsOrPassesUp)
{
    // In a pop-out window there is no page: a plain wheel turns the knob, a
    // Ctrl wheel goes to the window (here a page that fits, which passes it on).
    WheelRecorder window;
    VeskKnob knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRange (0.0, 1.0);
    knob.setBounds (10, 20, 60, 60);
    window.addAndMakeVisible (knob);

    // (5, 5) is about 35 px from the centre of this 60 px knob, outside the circle that fits in
    // it. Without the main panel the distance from the dial does not matter.
    knob.mouseWheelMove (mouseAt (knob, { 5.0f, 5.0f }), wheelStep (0.25f));
    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_TRUE (window.heard.empty());

    const double before = knob.getValue();
    knob.mouseWheelMove (mouseAt (knob, { 5.0f, 5.0f }, ctrl), wheelStep (0.25f));
    EXPECT_EQ (knob.getValue(), before);
    // The window hears just the Ctrl wheel. Its position is the knob's origin plus the point in
    // the knob: 10 + 5 and 20 + 5.
    ASSERT_EQ (window.heard.size(), 1u);
    EXPECT_EQ (window.heard[0], juce::Point<float> (15.0f, 25.0f)); // in the window's coordinates
}

TEST (VeskKnob, WheelDecisionsAreTracedAtTheTraceRate)
{
    vesktest::ScopedTempHome home;
    // Comes after the temporary home is set up, so the next entry starts a new trace with its
    // header in that home.
    VeskDiagLog::detail::startNewSession();
    auto traced = [] {
        juce::StringArray lines;
        lines.addLines (VeskPaths::productDir().getChildFile ("vesk_diag.txt").loadFileAsString());
        lines.removeEmptyStrings();
        juce::StringArray knobLines;
        for (const auto& l : lines)
            if (l.contains ("WHEEL-KNOB #"))
                knobLines.add (l.fromFirstOccurrenceOf ("  ", false, false));
        return knobLines;
    };

    PanelWithKnob p;
    p.knob.setName ("CUTOFF");
    VeskKnob loose;
    loose.setName ("LOOSE");
    loose.setSize (40, 40);
    const auto centre = mouseAt (p.knob, { 50.0f, 50.0f });
    const auto wheel = wheelStep (0.25f);

    VeskDiagLog::wheelCounters.knob = 0;
    // The dial turn has to come before #2. That one scrolls the page, and for the next 400 ms a
    // plain wheel over the dial would go to the page as well.
    p.knob.mouseWheelMove (centre, wheel);                                    // #1
    p.knob.mouseWheelMove (mouseAt (p.knob, { 50.0f, 120.0f }), wheel);      // #2
    loose.mouseWheelMove (mouseAt (loose, { 5.0f, 5.0f }, ctrl), wheel);      // #3
    p.knob.mouseWheelMove (mouseAt (p.knob, { 50.0f, 50.0f }, alt), wheel);  // #4
    // The counter is raised before the rate is checked: from 20 the next event is #21 and stays
    // silent, from 49 it is #50 and is written.
    VeskDiagLog::wheelCounters.knob = 20;
    p.knob.mouseWheelMove (mouseAt (p.knob, { 1.0f, 1.0f }), wheel);         // #21: not traced
    VeskDiagLog::wheelCounters.knob = 49;
    loose.mouseWheelMove (mouseAt (loose, { 5.0f, 5.0f }), wheel);           // #50

    const auto lines = traced();
    // Events #1 to #4 and #50; #21 is missing.
    ASSERT_EQ (lines.size(), 5) << lines.joinIntoString ("\n");
    const juce::String panelPage = " body=main(maxScrollY=500 scrollY=";
    EXPECT_TRUE (lines[0].startsWith ("WHEEL-KNOB #1 'CUTOFF' TO-SLIDER dX=")) << lines[0];
    // The page is still at 100 because the first event turned the knob and did not scroll.
    EXPECT_TRUE (lines[0].endsWith (panelPage + "100)")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("WHEEL-KNOB #2 'CUTOFF' FORWARDED-TO-PAGE-SCROLL dX=")) << lines[1];
    EXPECT_TRUE (lines[2].startsWith ("WHEEL-KNOB #3 'LOOSE' PASSED-UP(modifier) dX=")) << lines[2];
    // This knob has no parent at all; whatever is not inside the main panel is traced as a popout.
    EXPECT_TRUE (lines[2].endsWith (" body=popout")) << lines[2];
    EXPECT_TRUE (lines[3].startsWith ("WHEEL-KNOB #4 'CUTOFF' IGNORED-MODIFIER dX=")) << lines[3];
    EXPECT_TRUE (lines[4].startsWith ("WHEEL-KNOB #50 'LOOSE' TO-SLIDER dX=")) << lines[4];
    // Counter and session outlive the test, so both are put back while the temporary home still
    // exists.
    VeskDiagLog::wheelCounters.knob = 0;
    VeskDiagLog::detail::startNewSession();
}

TEST (VeskZoomAwareSlider, ModifierWheelGoesToTheWindowAndShiftWheelTurns)
{
    WheelRecorder window;
    VeskZoomAwareSlider slider;
    VeskWindowKnob knob;
    // Both classes run through the same steps by way of juce::Slider, whose virtual mouseWheelMove
    // reaches each class's own handling. Events are handed to the slider directly, so it does not
    // matter that the two lie on top of each other.
    for (juce::Slider* s : { static_cast<juce::Slider*> (&slider), static_cast<juce::Slider*> (&knob) })
    {
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s->setRange (0.0, 1.0);
        s->setBounds (0, 0, 50, 50);
        window.addAndMakeVisible (*s);

        // The window is shared by both rounds, and the counts below are for the current slider
        // alone.
        window.heard.clear();
        s->mouseWheelMove (mouseAt (*s, { 25.0f, 25.0f }, ctrl), wheelStep());
        s->mouseWheelMove (mouseAt (*s, { 25.0f, 25.0f }, alt), wheelStep());
        // Both modifiers reach the window here, whereas VeskKnob inside the main panel drops them.
        EXPECT_EQ (window.heard.size(), 2u);
        EXPECT_EQ (s->getValue(), 0.0);
        s->mouseWheelMove (mouseAt (*s, { 25.0f, 25.0f }, shift), wheelStep());
        EXPECT_GT (s->getValue(), 0.0);
        // Still 2: the Shift wheel was used up by the slider and not passed on as well.
        EXPECT_EQ (window.heard.size(), 2u);
    }
}

namespace
{
/** The popup-click rules, run on either knob class. */
template <typename Knob>
void checkPopupClicks()
{
    // Stands in for the menu display before the first press, so that menus are recorded in the
    // script and can be read back.
    DialogScript script;
    LearnHost outer, inner;
    inner.name = "INNER";
    Knob knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);
    // Differs from the starting 0.5, so a double click that gets through to the slider shows up in
    // the value.
    knob.setDoubleClickReturnValue (true, 0.25);
    knob.setBounds (0, 0, 60, 60);
    // The knob sits in inner and inner sits in outer, so a lookup that went past the nearest host
    // would show up in outer.asked.
    outer.addAndMakeVisible (inner);
    inner.addAndMakeVisible (knob);
    // The drag ends 60 px above the centre, outside the knob, which is far enough to change the
    // value clearly if the slider sees it.
    const juce::Point<float> centre { 30.0f, 30.0f }, above { 30.0f, -30.0f };
    const auto leftHeld = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightHeld = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // A press is a drag, a release and possibly a double click; the value
    // tells whether the slider saw any of it.
    auto rightGesture = [&] {
        knob.mouseDown (rightPressAt (knob, centre));
        knob.mouseDrag (mouseAt (knob, above, rightHeld));
        // The release carries no button, so nothing in it says that the gesture began as a popup
        // click. That has to be remembered from the press, which is what menuClickActive does.
        knob.mouseUp (mouseAt (knob, above));
    };

    {
        SCOPED_TRACE ("no midiParam, no callback: a plain slider");
        rightGesture();
        EXPECT_FALSE (knob.menuClickActive);
        EXPECT_NE (knob.getValue(), 0.5);
        EXPECT_TRUE (script.menus.empty());
        // The plain slider moved, and the next block relies on starting from 0.5 again.
        knob.setValue (0.5);
    }

    knob.getProperties().set ("midiParam", "cutoff");
    {
        SCOPED_TRACE ("midiParam inside hosts: the nearest host's menu, the slider sees nothing");
        knob.mouseDown (rightPressAt (knob, centre));
        EXPECT_TRUE (knob.menuClickActive);
        knob.mouseDrag (mouseAt (knob, above, rightHeld));
        knob.mouseUp (mouseAt (knob, above));
        EXPECT_FALSE (knob.menuClickActive);
        // The release has already cleared menuClickActive, so that flag cannot be what stops this
        // double click. If the slider saw it, the value would become 0.25.
        knob.mouseDoubleClick (rightPressAt (knob, centre));
        EXPECT_EQ (knob.getValue(), 0.5);
        EXPECT_EQ (inner.asked, juce::StringArray ({ "cutoff" }));
        EXPECT_TRUE (outer.asked.isEmpty());
        ASSERT_EQ (script.menus.size(), 1u);
        EXPECT_EQ (script.menus[0][0].text, "INNER LEARN cutoff");
        EXPECT_EQ (script.menuOptions[0].getTargetComponent(), &knob);
    }

    int calls = 0;
    knob.onRightClick = [&] (const juce::MouseEvent& e) {
        ++calls;
        EXPECT_TRUE (e.mods.isRightButtonDown());
    };
    {
        SCOPED_TRACE ("a callback takes precedence over the host");
        rightGesture();
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (knob.getValue(), 0.5);
        // Still the one request from the block before: with a callback set, the host is not asked.
        EXPECT_EQ (inner.asked.size(), 1);
    }
    {
        SCOPED_TRACE ("Ctrl with the left button is a command click, not a popup click");
        const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
        knob.mouseDown (mouseAt (knob, centre, ctrlLeft));
        EXPECT_FALSE (knob.menuClickActive);
        knob.mouseDrag (mouseAt (knob, above, ctrlLeft));
        knob.mouseUp (mouseAt (knob, above));
        EXPECT_EQ (calls, 1);
        // The press was not taken as a popup click, so the drag reached the slider and moved the
        // value.
        EXPECT_NE (knob.getValue(), 0.5);
    }
    {
        SCOPED_TRACE ("a plain double click returns to the owner's value");
        knob.mouseDoubleClick (mouseAt (knob, centre, leftHeld, 2));
        EXPECT_EQ (knob.getValue(), 0.25);
    }
    // Taken apart from the inside out while all three components are still alive.
    inner.removeChildComponent (&knob);
    outer.removeChildComponent (&inner);
}
} // namespace

TEST (VeskKnob, PopupClickRunsTheCallbackOrTheNearestLearnMenuAndNeverMovesTheKnob) { checkPopupClicks<VeskKnob>(); }

TEST (VeskWindowKnob, PopupClickRunsTheCallbackOrTheNearestLearnMenuAndNeverMovesTheKnob)
{
    checkPopupClicks<VeskWindowKnob>();
}

TEST (VeskWindowKnob, TooltipIsOwnTextElseHostBaseThenHostSuffix)
{
    struct Case
    {
        const char* name;
        const char *own, *param, *base, *suffix;
        bool inHost;
        const char* expected;
    };
    // The knob's own text wins over the host's base text. The suffix is added just when there is
    // some text, a midiParam and a host: with both texts empty the result is "" and not " (CC
    // 74)".
    const Case cases[] = {
        { "own text and suffix", "Cutoff", "cutoff", "BASE", " (CC 74)", true, "Cutoff (CC 74)" },
        { "host base and suffix", "", "cutoff", "BASE", " (CC 74)", true, "BASE (CC 74)" },
        { "no own and no base text", "", "cutoff", "", " (CC 74)", true, "" },
        { "no midiParam", "Cutoff", "", "BASE", " (CC 74)", true, "Cutoff" },
        { "outside any host", "Cutoff", "cutoff", "BASE", " (CC 74)", false, "Cutoff" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LearnHost host;
        host.base = c.base;
        host.suffix = c.suffix;
        // A parent that is no learn host, for the case where the knob finds nobody to ask.
        juce::Component plain;
        // Declared after both possible parents, so it is destroyed before whichever one holds it.
        VeskWindowKnob knob;
        knob.setTooltip (c.own);
        knob.setMidiParam (c.param);
        (c.inHost ? static_cast<juce::Component&> (host) : plain).addAndMakeVisible (knob);
        EXPECT_EQ (knob.getTooltip(), juce::String (c.expected));
    }
}
