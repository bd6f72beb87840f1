// The stand-alone tempo field, used as a user would in the stand-alone
// editor's top bar: wheel, double click and typed tempi, and what it shows.
#include "../editor/EditorOnDesktop.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseFonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using vesktest::ui::EditorOnDesktop;

namespace
{
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

/** The width of the text the field paints: where a fresh render differs
    from the field's face alone (what it paints under an open inline editor). */
int paintedTextWidth (VeskBpmField& field)
{
    const auto shown = vesktest::ui::renderComponent (field);
    juce::Image face (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
    field.editor.setVisible (true);
    {
        juce::Graphics g (face);
        field.paint (g);
    }
    field.editor.setVisible (false);
    int left = shown.getWidth(), right = -1;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (! vesktest::ui::coloursNear (shown.getPixelAt (x, y), face.getPixelAt (x, y), 40))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
    return right < left ? 0 : right - left + 1;
}

struct StandaloneField
{
    StandaloneField() : panel (rig.open()), field (panel.bpmField)
    {
        // Every tempo the field reports is recorded, then goes where it went before.
        auto previous = field.onTempoChange;
        field.onTempoChange = [this, previous] (double bpm) {
            told.push_back (bpm);
            if (previous)
                previous (bpm);
        };
    }

    juce::Point<int> centre() { return rig.driver->centreOf (field); }

    /** A single click, the wait for a second one running out, then keys. */
    void type (const juce::String& text, const juce::KeyPress& finish)
    {
        rig.driver->click (centre());
        field.timerCallback();
        rig.driver->type (text);
        rig.driver->keyPress (finish);
        vesktest::ui::drainMessages(); // the editor answers Return and Escape through its message queue
    }

    vesktest::ScopedWrapperType standalone { juce::AudioProcessor::wrapperType_Standalone };
    EditorOnDesktop rig;
    VeskEditorContent& panel;
    VeskBpmField& field;
    std::vector<double> told;
};
} // namespace

TEST (TempoField, WheelDoubleClickAndTypingSetTheTempo)
{
    const auto returnKey = juce::KeyPress (juce::KeyPress::returnKey);
    const auto escapeKey = juce::KeyPress (juce::KeyPress::escapeKey);
    using Action = std::function<void (StandaloneField&)>;
    const struct
    {
        const char* what;
        double start;
        Action act;
        double tempo;
        std::vector<double> told;
        const char* shown;
    } cases[] = {
        { "120.04 shown", 120.04, [] (StandaloneField&) {}, 120.04, {}, "120" },
        { "120.06 shown", 120.06, [] (StandaloneField&) {}, 120.06, {}, "120.1" },
        { "wheel up", 120.0, [] (StandaloneField& f) { f.rig.driver->wheel (f.centre(), 0.25f); }, 121.0, { 121.0 }, "121" },
        { "wheel down", 120.0, [] (StandaloneField& f) { f.rig.driver->wheel (f.centre(), -0.25f); }, 119.0, { 119.0 }, "119" },
        { "Shift-wheel rounds to a tenth", 119.97,
          [] (StandaloneField& f) { f.rig.driver->wheel (f.centre(), 0.25f, shift); }, 120.1, { 120.1 }, "120.1" },
        { "wheel up at 300", 300.0, [] (StandaloneField& f) { f.rig.driver->wheel (f.centre(), 0.25f); }, 300.0, { 300.0 }, "300" },
        { "wheel down at 20", 20.0, [] (StandaloneField& f) { f.rig.driver->wheel (f.centre(), -0.25f); }, 20.0, { 20.0 }, "20" },
        { "typed 7", 133.0, [=] (StandaloneField& f) { f.type ("7", returnKey); }, 20.0, { 20.0 }, "20" },
        { "typed 500", 133.0, [=] (StandaloneField& f) { f.type ("500", returnKey); }, 300.0, { 300.0 }, "300" },
        { "typed 87.5", 133.0, [=] (StandaloneField& f) { f.type ("87.5", returnKey); }, 87.5, { 87.5 }, "87.5" },
        { "typed the same tempo", 133.0, [=] (StandaloneField& f) { f.type ("133", returnKey); }, 133.0, { 133.0 }, "133" },
        { "typed abc", 133.0, [=] (StandaloneField& f) { f.type ("abc", returnKey); }, 133.0, {}, "133" },
        { "typed a point", 133.0, [=] (StandaloneField& f) { f.type (".", returnKey); }, 133.0, {}, "133" },
        { "Escape", 133.0, [=] (StandaloneField& f) { f.type ("150", escapeKey); }, 133.0, {}, "133" },
        { "double click", 133.0,
          [] (StandaloneField& f) {
              f.rig.driver->doubleClick (f.centre());
              f.field.timerCallback(); // the single click's wait runs out: no editor
          },
          120.0, { 120.0 }, "120" },
        { "dimmed", 133.0,
          [=] (StandaloneField& f) {
              f.field.dimmed = true;
              f.rig.driver->wheel (f.centre(), 0.25f);
              f.rig.driver->doubleClick (f.centre());
              f.type ("150", returnKey);
              f.field.dimmed = false;
          },
          133.0, {}, "133" },
    };

    StandaloneField f;
    const auto font = f.panel.mainLookAndFeel.numbersFont (9.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A tempo from elsewhere, shown by the owner; its poll keeps the field on the processor's.
        f.rig.processor().setStandaloneTempo (c.start);
        f.panel.showProcessorTempo();
        f.told.clear();

        c.act (f);

        EXPECT_FALSE (f.field.editor.isVisible());
        EXPECT_NEAR (f.field.tempo, c.tempo, 1e-9);
        EXPECT_EQ (f.told.size(), c.told.size());
        for (size_t i = 0; i < juce::jmin (c.told.size(), f.told.size()); ++i)
            EXPECT_NEAR (f.told[i], c.told[i], 1e-9);
        EXPECT_NEAR ((float) paintedTextWidth (f.field), veskTextWidth (font, c.shown), 2.0f);

        // The editor a click opens starts from the same text, all of it selected.
        f.rig.driver->click (f.centre());
        f.field.timerCallback();
        EXPECT_TRUE (f.field.editor.isVisible());
        EXPECT_EQ (f.field.editor.getText(), c.shown);
        EXPECT_EQ (f.field.editor.getHighlightedText(), c.shown);
        f.rig.driver->keyPress (escapeKey);
        vesktest::ui::drainMessages();
    }
}
