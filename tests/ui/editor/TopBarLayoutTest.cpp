// The top bar in a plug-in host and in the stand-alone application: where a
// user finds the header controls, and what the strip shows.
#include "EditorOnDesktop.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
/** The component a click at a point of the window lands on. */
juce::Component* hitAt (juce::Component& window, juce::Point<int> at) { return window.getComponentAt (at); }

bool lands (juce::Component& window, juce::Point<int> at, juce::Component& control)
{
    auto* hit = hitAt (window, at);
    return hit == &control || control.isParentOf (hit);
}
} // namespace

TEST (TopBarLayout, HeaderControlsMoveOverForTheStandaloneTempoHeader)
{
    const struct
    {
        const char* what;
        juce::AudioProcessor::WrapperType wrapper;
        bool tempoHeader;
        int presetX, refineX, resetX, gearX;
    } cases[] = {
        { "plug-in", juce::AudioProcessor::wrapperType_LV2, false, 124, 534, 617, 776 },
        { "stand-alone", juce::AudioProcessor::wrapperType_Standalone, true, 154, 564, 630, 789 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vesktest::ScopedWrapperType wrapper (c.wrapper);
        EditorOnDesktop rig;
        auto& panel = rig.open();
        auto& editor = *rig.editor;
        auto& bar = editor.bar();
        ASSERT_EQ (editor.getWidth(), 900);

        EXPECT_EQ (panel.presetBox.getBounds(), juce::Rectangle<int> (c.presetX, 10, 93, 24));
        EXPECT_EQ (panel.refineButton.getX(), c.refineX);
        EXPECT_EQ (panel.resetButton.getBounds(), juce::Rectangle<int> (c.resetX, 10, 44, 24));
        EXPECT_EQ (panel.gearButton.getX(), c.gearX);
        EXPECT_EQ (panel.bpmField.isShowing(), c.tempoHeader);
        EXPECT_EQ (panel.tapButton.isShowing(), c.tempoHeader);

        // A click in the window reaches the control placed there.
        EXPECT_TRUE (lands (editor, { c.presetX + 4, 20 }, panel.presetBox));
        EXPECT_TRUE (lands (editor, { c.resetX + 4, 20 }, panel.resetButton));
        if (c.tempoHeader)
        {
            EXPECT_EQ (panel.bpmField.getBounds(), juce::Rectangle<int> (86, 21, 27, 13));
            EXPECT_EQ (panel.tapButton.getBounds(), juce::Rectangle<int> (116, 11, 23, 23));
            EXPECT_TRUE (lands (editor, { 90, 27 }, panel.bpmField));
            EXPECT_TRUE (lands (editor, { 127, 22 }, panel.tapButton));
        }
        else
        {
            EXPECT_FALSE (lands (editor, { 90, 27 }, panel.bpmField));
        }

        // No two shown header controls overlap, and all lie inside the strip.
        std::vector<juce::Component*> shown;
        for (auto* child : bar.getChildren())
            if (child->isVisible())
                shown.push_back (child);
        // REFINE waits for an estimate; every other header control shows.
        EXPECT_FALSE (panel.refineButton.isVisible());
        EXPECT_GE (shown.size(), c.tempoHeader ? 17u : 15u);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (bar.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();
        }
    }
}

TEST (TopBarLayout, SnapshotsOfTheStripInBothModes)
{
    const struct
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
    } cases[] = {
        { "plugin", juce::AudioProcessor::wrapperType_LV2 },
        { "standalone", juce::AudioProcessor::wrapperType_Standalone },
    };
    std::vector<juce::Image> images;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vesktest::ScopedWrapperType wrapper (c.wrapper);
        EditorOnDesktop rig;
        auto& panel = rig.open();
        auto& bar = rig.editor->bar();

        const auto image = vesktest::ui::renderComponent (bar);
        vesktest::ui::writeSnapshot (image, "TopBarLayout", c.name);
        ASSERT_EQ (image.getWidth(), 900);
        ASSERT_EQ (image.getHeight(), 52);
        EXPECT_TRUE (vesktest::ui::identical (image, vesktest::ui::renderComponent (bar)));

        // Every painted header button shows its mark inside its own box.
        for (auto* control : std::initializer_list<juce::Component*> { &panel.starButton, &panel.panicButton,
                                                                       &panel.resetButton, &panel.gearButton })
            EXPECT_GT (vesktest::ui::countInk (image, control->getBounds().reduced (4),
                                               image.getPixelAt (control->getX() + 1, control->getY() + 1), 24),
                       0)
                << control->getBounds().toString();
        images.push_back (image);
    }
    ASSERT_EQ (images.size(), 2u);

    // The stand-alone strip differs from the plug-in's where the tempo field
    // and TAP sit, and the preset box's left edge moved from 124 to 154.
    const auto differing = [&] (juce::Rectangle<int> r) {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += vesktest::ui::coloursNear (images[0].getPixelAt (x, y), images[1].getPixelAt (x, y), 8) ? 0 : 1;
        return n;
    };
    EXPECT_GT (differing ({ 88, 23, 23, 9 }), 20);  // the tempo field's face and "120"
    EXPECT_GT (differing ({ 118, 13, 19, 19 }), 20); // TAP
    EXPECT_EQ (differing ({ 0, 0, 80, 8 }), 0);      // the title corner stays as it was
}
