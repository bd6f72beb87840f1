#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One row of the browser's facet rail: the value in capitals on the left,
    its count on the right, lit while the value is selected. The rail sets
    every field and the toggle state; a click reports its modifier keys and
    changes nothing by itself, and a pop-up press (the right button here;
    Ctrl-click is the command click that toggles a row) runs onPopupMenu
    instead of clicking when that is set. */
class VeskFacetToggle : public juce::Button
{
public:
    VeskFacetToggle();
    ~VeskFacetToggle() override;

    juce::String text;
    int count = 0;
    bool zeroCount = false;
    bool libraryOnly = false;
    std::function<void()> onPopupMenu;
    std::function<void (const juce::ModifierKeys&)> onClickMods;

    void mouseDown (const juce::MouseEvent& e) override;
    void clicked (const juce::ModifierKeys& mods) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The rail's lettering at a height (always 10 here). */
    juce::Font fontOf (float height) const;
};
