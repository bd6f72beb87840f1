// Finding the control that stands for a parameter in a window: only a slider
// that can be seen counts, the overlays are never searched, and the main
// panel's own search falls back to a hidden knob.
#include "PanelRig.h"

#include <gtest/gtest.h>

using vesktest::ui::PanelRig;

namespace
{
/** A window with a hidden sub-panel holding a tagged knob (whose own flag is
    visible), then a hidden tagged knob, then a visible one, and an overlay
    holding a tagged knob of its own. */
struct TaggedWindow
{
    TaggedWindow (const juce::String& id)
    {
        for (auto* c : { (juce::Component*) &hiddenPanel, (juce::Component*) &hiddenKnob, (juce::Component*) &shownKnob,
                         (juce::Component*) &overlay, (juce::Component*) &untagged })
            window.addAndMakeVisible (c);
        hiddenPanel.addAndMakeVisible (insideHidden);
        overlay.addAndMakeVisible (insideOverlay);
        hiddenPanel.setVisible (false);
        hiddenKnob.setVisible (false);
        for (auto* s : { &insideHidden, &hiddenKnob, &shownKnob, &insideOverlay })
            s->getProperties().set ("midiParam", id);
    }

    juce::Component window, hiddenPanel;
    juce::Slider insideHidden, hiddenKnob, shownKnob, untagged;
    VeskMidiArmOverlay overlay;
    juce::Slider insideOverlay;
};
} // namespace

TEST (TaggedSliderSearch, OnlyAVisibleTaggedSliderOutsideTheOverlaysIsFound)
{
    PanelRig rig;
    auto& panel = rig.build();
    TaggedWindow w ("cutoff");
    EXPECT_EQ (panel.findTaggedSlider (w.window, "cutoff", nullptr, &w.overlay, true), &w.shownKnob);
    EXPECT_EQ (panel.findTaggedSlider (w.window, "", nullptr, &w.overlay, true), nullptr);

    // With the visible knob gone, nothing counts: not the hidden one, not
    // the one in the hidden sub-panel, not the one inside the skipped overlay.
    w.shownKnob.setVisible (false);
    EXPECT_EQ (panel.findTaggedSlider (w.window, "cutoff", nullptr, &w.overlay, true), nullptr);
    // The overlay is searched when it is not skipped.
    EXPECT_EQ (panel.findTaggedSlider (w.window, "cutoff", nullptr, nullptr, true), &w.insideOverlay);
}

TEST (TaggedSliderSearch, ThePanelsKnobSearchPrefersAVisibleKnobElseTakesAHiddenOne)
{
    PanelRig rig;
    rig.setAllCollapsed (true);
    auto& panel = rig.build();
    // Every section is collapsed, so the attack knob is there but hidden.
    auto* knob = panel.findMidiKnob ("aattack");
    EXPECT_EQ (knob, &panel.ampKnobs[0]);
    EXPECT_EQ (panel.findMidiKnob (""), nullptr);
    EXPECT_EQ (panel.findMidiKnob ("no_such_param"), nullptr);
}
