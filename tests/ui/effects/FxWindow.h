#pragma once
// The editor on the test desktop with EFFECTS open, and what its FX DETAIL shows.
#include "../editor/EditorOnDesktop.h"

namespace vesktest::ui
{
namespace fx
{
enum Fx { saturate, grind, chorus, delay, reverb, smear, rere8r };
}

struct FxWindow : EditorOnDesktop
{
    FxWindow()
    {
        processor().getParameterState().state.setProperty ("fxCollapsed", false, nullptr);
        open();
    }

    /** Focuses a module as a user does: a click on its name in the FX BAR. */
    void focus (int module)
    {
        driver->click (centre (panel().fxNameRect[(size_t) module]));
        ASSERT_EQ (panel().focusedFx, module);
    }

    /** Sets a parameter as the host does and lets the panel follow it. */
    void hostSets (const juce::String& id, float plainValue)
    {
        setParam (id, plainValue);
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }

    /** The visible widgets inside FX DETAIL. */
    std::vector<juce::Component*> detailShown()
    {
        std::vector<juce::Component*> shown;
        for (auto* child : panel().getChildren())
            if (child->isVisible() && panel().fxDetailRect.intersects (child->getBounds())
                && child->getY() >= panel().fxDetailRect.getY())
                shown.push_back (child);
        return shown;
    }

    /** Captions of the detail knobs shown, left to right. */
    juce::StringArray knobCaptions()
    {
        std::vector<juce::Slider*> knobs;
        for (auto* c : detailShown())
            if (auto* s = dynamic_cast<juce::Slider*> (c); s != nullptr && s->getSliderStyle() != juce::Slider::IncDecButtons)
                knobs.push_back (s);
        std::sort (knobs.begin(), knobs.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        juce::StringArray captions;
        for (auto* knob : knobs)
            captions.add (captionAbove (*knob));
        return captions;
    }

    /** The visible label directly above a control (its caption), or none. */
    juce::Label* labelAbove (juce::Component& control)
    {
        for (auto* c : panel().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c); label != nullptr && label->isVisible()
                && label->getX() == control.getX() && label->getBottom() <= control.getY()
                && label->getBottom() >= control.getY() - 4)
                return label;
        return nullptr;
    }

    /** The text of a control's caption; "?" when it has none. */
    juce::String captionAbove (juce::Component& control)
    {
        auto* label = labelAbove (control);
        return label != nullptr ? label->getText() : juce::String ("?");
    }

    juce::StringArray comboCaptions()
    {
        juce::StringArray captions;
        for (auto* c : detailShown())
            if (auto* combo = dynamic_cast<juce::ComboBox*> (c))
                captions.add (combo == &panel().fxModules[(size_t) panel().focusedFx].typeCombo ? "TYPE"
                                                                                                  : captionAbove (*combo));
        return captions;
    }

    juce::StringArray buttonTexts()
    {
        juce::StringArray texts;
        for (auto* c : detailShown())
            if (auto* button = dynamic_cast<juce::TextButton*> (c))
                texts.add (button->getButtonText());
        texts.sort (false);
        return texts;
    }
};
} // namespace vesktest::ui
