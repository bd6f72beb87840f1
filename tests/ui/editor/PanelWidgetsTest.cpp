// The header's painted panic and favourite-star buttons: their marks, lit
// or dim, faded when disabled (once, not again inside a faded parent), and
// scaled by the ink alpha of the skin host they sit in.
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/PanelWidgets.h"

#include <gtest/gtest.h>

namespace
{
/** A parent window surface answering the skin queries with a given ink alpha. */
struct Host : juce::Component, veskcarapace::SkinHost
{
    explicit Host (float inkAlpha) : ink (inkAlpha) {}
    bool carapaceActive() const override { return ink < 1.0f; }
    float carapaceInkAlpha() const override { return ink; }
    float carapaceModAlpha() const override { return 1.0f; }
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int>) override {}
    float ink;
};

/** The strongest ink of the button's mark (its background drawn transparent)
    and the colour of that pixel. */
juce::Colour strongestMark (juce::Button& button)
{
    const auto image = vesktest::ui::renderComponent (button);
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 4; y < image.getHeight() - 4; ++y)
        for (int x = 4; x < image.getWidth() - 4; ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}
} // namespace

TEST (PanelWidgets, MarksLightDimAndFadeAsTheButtonStands)
{
    enum Kind { star, panic };
    const struct
    {
        const char* what;
        Kind kind;
        bool on, enabled;
        float parentAlpha, ink;
        juce::Colour colour; // the mark's colour
        int alpha;           // the mark's strongest alpha
    } cases[] = {
        { "star on", star, true, true, 1.0f, 1.0f, vkAcid, 255 },
        { "star off", star, false, true, 1.0f, 1.0f, vkDim, 255 },
        { "star disabled", star, true, false, 1.0f, 1.0f, vkAcid, 102 },
        { "star disabled in a faded parent", star, true, false, 0.5f, 1.0f, vkAcid, 255 },
        { "star under the skin's ink", star, true, true, 1.0f, 0.8f, vkAcid, 204 },
        { "star disabled under the skin's ink", star, false, false, 1.0f, 0.8f, vkDim, 82 },
        { "panic", panic, false, true, 1.0f, 1.0f, juce::Colours::white, 255 },
        { "panic disabled", panic, false, false, 1.0f, 1.0f, juce::Colours::white, 102 },
        { "panic disabled in a faded parent", panic, false, false, 0.5f, 1.0f, juce::Colours::white, 102 },
        { "panic under the skin's ink", panic, false, true, 1.0f, 0.8f, juce::Colours::white, 204 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Host host (c.ink);
        host.setBounds (0, 0, 40, 40);
        host.setAlpha (c.parentAlpha);
        VeskStarButton starButton;
        VeskPanicButton panicButton;
        juce::Button& button = c.kind == star ? (juce::Button&) starButton : (juce::Button&) panicButton;
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        host.addAndMakeVisible (button);
        button.setBounds (c.kind == star ? juce::Rectangle<int> (0, 0, 16, 24) : juce::Rectangle<int> (0, 0, 24, 24));
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        const auto mark = strongestMark (button);
        EXPECT_NEAR (mark.getAlpha(), c.alpha, 3);
        EXPECT_TRUE (vesktest::ui::coloursNear (mark.withAlpha ((juce::uint8) 255), c.colour, 6))
            << mark.toDisplayString (true);
    }
}
