// The main panel's carapace backdrop: the brightened copy of the field and
// the soft texture behind a face, scrolled with the panel's content.
#include "support/ui/Snapshot.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

struct CarapaceMode
{
    CarapaceMode() { veskcarapace::globalSkinMode() = 1; }
    ~CarapaceMode() { veskcarapace::globalSkinMode() = -1; }
};

/** A flat full picture and a half picture red above canvas y = 720, blue below. */
void pinField (veskcarapace::Field& field, juce::Colour full)
{
    using F = veskcarapace::Field;
    field.fullImage = juce::Image (juce::Image::ARGB, F::fullWidth, F::fullHeight, false);
    field.fullImage.clear (field.fullImage.getBounds(), full);
    field.halfImage = juce::Image (juce::Image::ARGB, F::halfWidth, F::halfHeight, false);
    field.halfImage.clear ({ 0, 0, F::halfWidth, 45 }, juce::Colours::red);
    field.halfImage.clear ({ 0, 45, F::halfWidth, F::halfHeight - 45 }, juce::Colours::blue);
    field.hasFrame = true;
    ++field.frameCount;
}

juce::Image backdropOf (VeskEditorContent& panel, juce::Component& face, int scroll)
{
    juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true);
    juce::Graphics g (image);
    panel.drawBackdropCore (g, face, panel, face.getLocalBounds(), scroll);
    return image;
}
} // namespace

TEST (CarapaceBackdrop, BrightCopyLiftsEveryChannelByHalf)
{
    CarapaceMode carapace;
    PanelRig rig;
    auto& panel = rig.build();
    auto& field = panel.fieldRef->get();
    pinField (field, juce::Colour ((juce::uint8) 200, (juce::uint8) 100, (juce::uint8) 40));
    panel.ensureNativeImages (field);
    EXPECT_TRUE (coloursNear (panel.nativeBright.getPixelAt (5, 5), juce::Colour ((juce::uint8) 255, (juce::uint8) 150,
                                                                                 (juce::uint8) 60), 0));
    EXPECT_EQ (panel.lastFrameCount, field.frameCount);
    EXPECT_EQ (panel.nativeFull.getBounds(), field.fullImage.getBounds());
}

TEST (CarapaceBackdrop, TextureScrollsWithThePanelContent)
{
    CarapaceMode carapace;
    PanelRig rig;
    auto& panel = rig.build();
    juce::Component face;
    panel.addChildComponent (face);
    face.setBounds (100, 400, 200, 50);

    // Before the first frame nothing is drawn.
    panel.fieldRef->get().hasFrame = false;
    EXPECT_EQ (countInk (backdropOf (panel, face, 300), { 0, 0, 200, 50 }, juce::Colours::transparentBlack), 0);

    pinField (panel.fieldRef->get(), juce::Colours::grey);
    // Scrolled by 300 the face lies on canvas rows 700..750: red above 720, blue below.
    const auto scrolled = backdropOf (panel, face, 300);
    EXPECT_TRUE (coloursNear (scrolled.getPixelAt (50, 2), juce::Colours::red, 10));
    EXPECT_TRUE (coloursNear (scrolled.getPixelAt (50, 45), juce::Colours::blue, 10));
    // Unscrolled it lies on rows 400..450, all red.
    const auto top = backdropOf (panel, face, 0);
    EXPECT_TRUE (coloursNear (top.getPixelAt (50, 20), juce::Colours::red, 10));

    // Switching the skin off releases the pictures and draws nothing.
    panel.applySkinMode (0);
    EXPECT_FALSE (panel.nativeHalf.isValid());
    EXPECT_EQ (panel.lastFrameCount, 0xffffffffu);
    EXPECT_EQ (countInk (backdropOf (panel, face, 0), { 0, 0, 200, 50 }, juce::Colours::transparentBlack), 0);
    panel.removeChildComponent (&face);
}
