/*
 * Checks that lettering and number fonts resolve to the typeface objects veskfonts hands out, and
 * that measured text widths agree with painted ones. Each test creates a VeskLookAndFeel first.
 * Typefaces are compared by pointer, because a name alone would not tell two faces of one family
 * apart.
 */
#include "support/ui/Snapshot.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

TEST (HouseFonts, LetteringAndNumbersUseTheEmbeddedFaces)
{
    VeskLookAndFeel lnf;
    const auto plain = veskfonts::lettersTypeface (false);
    const auto bold = veskfonts::lettersTypeface (true);
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_NE (plain.get(), bold.get());
    EXPECT_EQ (plain->getName(), "DejaVu Sans");

    // the same objects, not a system copy of the same family
    EXPECT_EQ (veskLettersFont (10.0f, juce::Font::plain).getTypefacePtr().get(), plain.get());
    EXPECT_EQ (veskLettersFont (18.0f, juce::Font::bold).getTypefacePtr().get(), bold.get());
    EXPECT_EQ (juce::Font (12.0f).getTypefacePtr().get(), plain.get()); // the framework's default sans
    EXPECT_EQ (juce::Font (12.0f, juce::Font::bold).getTypefacePtr().get(), bold.get());
    EXPECT_EQ (lnf.getAlertWindowTitleFont().getTypefacePtr().get(), bold.get());

    const auto numbers = lnf.numbersFont (14.0f);
    EXPECT_EQ (numbers.getTypefacePtr().get(), veskfonts::numbersTypeface().get());
    EXPECT_EQ (numbers.getTypefaceName(), "Jost");
    EXPECT_FLOAT_EQ (numbers.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (numbers.getExtraKerningFactor(), 0.08f);

    // other typefaces are left to the framework
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font ("Courier", 12.0f, 0)).get() == plain.get(), false);
}

TEST (HouseFonts, NumbersFallBackToLetteringWithKerning)
{
    VeskLookAndFeel lnf;
    // Clearing the member forces the fallback. The requested height and the kerning must survive
    // the change of face.
    lnf.numbersTypeface = nullptr;
    const auto f = lnf.numbersFont (11.0f);
    EXPECT_EQ (f.getTypefacePtr().get(), veskfonts::lettersTypeface (false).get());
    EXPECT_FLOAT_EQ (f.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.08f);
}

TEST (HouseFonts, MeasuredWidthMatchesPaintedInk)
{
    VeskLookAndFeel lnf;
    // Kerning is a share of the font height, so 0.08 at height 10 adds 0.8 pixels per character.
    // For the ten letters of MODULATION that is about 8 pixels, so a measurement that left it out
    // would miss the tolerance of 2.
    const auto font = veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f);
    for (auto* word : { "MODULATION", "PLAY", "FILTER 2", "Attack 12 ms" })
    {
        juce::Image image (juce::Image::RGB, 240, 30, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawSingleLineText (word, 20, 20);
        }
        vesktest::ui::writeSnapshot (image, "HouseFonts", juce::String (word).replaceCharacter (' ', '_'));
        const auto ink = vesktest::ui::inkBounds (image, image.getBounds(), juce::Colours::black, 40);
        // Ink and advance width are never quite the same, since glyphs have side bearings and soft
        // edges, hence the tolerance.
        EXPECT_NEAR ((float) ink.getWidth(), veskTextWidth (font, word), 2.0f) << word;
        EXPECT_NEAR ((float) ink.getX(), 20.0f, 2.0f) << word;
    }
}
