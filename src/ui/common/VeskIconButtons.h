#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Buttons that show one of the embedded vector icons instead of a caption.
    Clicks, toggling and onClick are the plain button's. The arrow and gear
    icons are tinted with the button's own text colour (textColourOffId) over
    the look-and-feel's button background and fade with a disabled button and
    with the skin's ink alpha. */

/** The undo button, or the redo button when mirrored (the same circular arrow
    flipped left to right). */
class VeskArrowButton : public juce::Button
{
public:
    explicit VeskArrowButton (bool mirrored);

    const bool mirrored;
    std::unique_ptr<juce::Drawable> icon;   // null when the resource did not parse
    juce::Colour iconColour { juce::Colours::white };

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The settings button, with two status dots: an acid one top right (a newer
    version is known) and a violet one bottom right (a tuning other than the
    standard one is in force). The owner sets them and repaints. */
class VeskGearButton : public juce::Button
{
public:
    VeskGearButton();

    bool bottomBadge = false;
    bool topBadge = false;
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { juce::Colours::white };

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** Opens a pop-out window: the box-with-arrow icon alone, light grey, brighter
    under the mouse. */
class VeskPopOutButton : public juce::Button
{
public:
    VeskPopOutButton();

    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { 0xFF231F20 };

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
