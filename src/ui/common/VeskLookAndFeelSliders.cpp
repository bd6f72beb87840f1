// Knob and engine-slot slider drawing of the house look-and-feel.
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace
{
// Turns a 0..1 fraction into an alpha byte. The clamp comes first because a value above 1 would
// wrap in the cast; 0.5 gives 127.5, which rounds to 128.
juce::uint8 alphaOf (float fraction) { return (juce::uint8) std::lround (255.0f * juce::jlimit (0.0f, 1.0f, fraction)); }

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

/** The glass body of a carapace knob or thumb: a diagonal gradient fill and a
    lit rim, between the two corner points of the diagonal. */
void paintGlassBody (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Point<float> from, juce::Point<float> to,
                     juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, from, bottom, to, false));
    g.fillEllipse (ellipse);
    juce::ColourGradient rim (juce::Colours::white.withAlpha ((juce::uint8) 0x4C), from,
                              juce::Colours::black.withAlpha ((juce::uint8) 0x80), to, false);
    // The nearly clear middle stop splits the rim into a light edge on the `from` side and a dark
    // edge on the `to` side.
    rim.addColour (0.5, juce::Colours::white.withAlpha ((juce::uint8) 0x05));
    g.setGradientFill (rim);
    // The stroke is centred on its path, so pulling the ellipse in by half a pixel keeps the 1 px
    // rim inside the filled body.
    g.drawEllipse (ellipse.reduced (0.5f), 1.0f);
}

/** A soft round shadow: dark up to `solid` of the radius, fading out at the edge. */
void paintShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float solid)
{
    const auto dark = juce::Colours::black.withAlpha ((juce::uint8) 0x57);
    // The gradient is radial: its second point lies on the edge, so the distance between the two
    // points is the fade radius.
    juce::ColourGradient shadow (dark, centre, juce::Colours::black.withAlpha ((juce::uint8) 0), centre.translated (radius, 0.0f), true);
    shadow.addColour (solid, dark);
    g.setGradientFill (shadow);
    fillCircle (g, centre, radius);
}

void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to)
{
    juce::Path arc;
    // JUCE measures these angles in radians clockwise from twelve o'clock, the same convention as
    // the slider's start and end angles.
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void VeskLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    const bool disabled = vesklook::isDisabled (slider);
    // The accent is stored as a number and read through int64, because an ARGB value with its top
    // bit set does not fit a signed 32-bit int.
    auto acc = props.contains ("accentColour") ? juce::Colour ((juce::uint32) (juce::int64) props["accentColour"]) : vkAcid;
    if (disabled)
        acc = veskScaleAlpha (acc, 0.28f);

    const juce::Point<float> c (x + width / 2.0f, y + height / 2.0f);
    const float size = (float) juce::jmin (width, height);
    const float R = 0.42f * size;
    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    const float ink = veskcarapace::inkAlphaFor (slider);
    // Unit vector along the pointer. Angle 0 gives (0, -1), which is straight up since y grows
    // downwards, and a quarter turn gives (1, 0), to the right.
    const juce::Point<float> u (std::sin (angle), -std::cos (angle));

    const bool carapace = veskcarapace::skinActiveFor (slider);
    // The shared frames are fetched on the first draw that needs them and kept in the member;
    // while the list is still empty, each such draw asks again.
    if (! carapace && knobFramesShared && knobFrames.empty())
        knobFrames = veskskin::sharedKnobFrames();
    // Picks one of three looks: carapace glass, image frames over a well, or a plain vector knob
    // when the well or the frames are absent. A true value also guarantees that the frame list is
    // not empty, which the index further down relies on.
    const bool image = ! carapace && knobWell.isValid() && ! knobFrames.empty();
    const float r2 = 0.84f * R;
    float drawSize = 0.0f;
    if (image)
    {
        // The images carry four pixels per drawn unit, so a frame 256 pixels wide is drawn 64
        // wide. Only a `smallKnob` slider scales the picture to its own size.
        const float natural = knobFrames.front().isNull() ? 0.0f : knobFrames.front().getWidth() / 4.0f;
        drawSize = (bool) props["smallKnob"] ? size : natural;
    }
    const juce::Point<float> topLeft = c - juce::Point<float> (drawSize / 2.0f, drawSize / 2.0f);

    // A knob may paint unclipped, and then each shape filled below would be
    // rasterised over the height of the whole window; held to the square
    // that everything drawn here lies in (shadow, arcs, strokes, images and
    // their smoothing), the same pixels are drawn.
    const float reach = juce::jmax (0.5f * drawSize, 1.2f * R + 4.0f) + 2.0f;
    juce::Graphics::ScopedSaveState knobClip (g);
    // With a 100 px square, R is 42 and the glass shadow reaches 1.1436 R, about 48 px from the
    // centre, against a vector reach of 56.4. Anything drawn further out must enlarge `reach` too
    // or it is cut off. Rounding outwards keeps partly covered edge pixels.
    g.reduceClipRegion (juce::Rectangle<float> (c.x - reach, c.y - reach, 2.0f * reach, 2.0f * reach).getSmallestIntegerContainer());

    if (carapace)
    {
        const float rs = r2 + 0.24f * R;
        // The solid part ends at 0.75 of the body radius, so the fade starts under the body and
        // runs out to `rs`. With r2 = 0.84 R and rs = 1.08 R the stop lies at about 0.58.
        paintShadow (g, c.translated (0.0636f * R, 0.0636f * R), rs, 0.75f * r2 / rs);
        // 0.7071 is the cosine of 45 degrees, which puts the gradient ends on the circle itself,
        // at its upper left and lower right.
        const juce::Point<float> d (0.7071f * r2, 0.7071f * r2);
        paintGlassBody (g, { c.x - r2, c.y - r2, 2.0f * r2, 2.0f * r2 }, c - d, c + d, juce::Colour (0xB230333A),
                        juce::Colour (0xC70B0C0F));
        const float r3 = 0.5f * r2;
        const juce::Point<float> d3 (0.7071f * r3, 0.7071f * r3);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xCC2A2C32), c - d3, juce::Colour (0xD908090B), c + d3, false));
        fillCircle (g, c, r3);
    }
    else if (image)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (knobWell, { topLeft.x, topLeft.y, drawSize, drawSize });
    }

    // The arcs go over the glass body or the well, but under the pointer or knob frame, which is
    // drawn after them.
    g.setColour (juce::Colour (0xFF2A2A2A).withAlpha (alphaOf (ink)));
    strokeArc (g, c, R, startAngle, endAngle);

    g.setColour (veskScaleAlpha (acc, 0.6f * ink));
    if ((bool) props["centreArc"])
    {
        // Centred knobs fill from the middle of the range towards the value. With angles from -2.4
        // to 2.4, a position of 0.25 gives -1.2 and an arc from -1.2 to 0; min and max keep the
        // ends in rising order on both sides. Close to the centre nothing is drawn, as the rounded
        // caps alone would leave a dot.
        const float mid = startAngle + (endAngle - startAngle) / 2.0f;
        if (std::abs (sliderPos - 0.5f) > 0.001f)
            strokeArc (g, c, R, juce::jmin (angle, mid), juce::jmax (angle, mid));
    }
    else if (sliderPos > 0.001f)
    {
        strokeArc (g, c, R, startAngle, angle);
    }

    if (carapace)
    {
        // The glass pointer is white and does not use `acc`, so the disabled state has to be faded
        // in separately here.
        const float fade = disabled ? 0.5f : 1.0f;
        g.setColour (juce::Colours::white.withAlpha (alphaOf (fade * ink)));
        g.drawLine ({ c + u * (0.34f * r2), c + u * (0.9f * r2) }, 2.0f);
    }
    else if (image)
    {
        const int n = (int) knobFrames.size();
        // Maps the position to the nearest frame: with 64 frames, 0.5 gives 31.5 and so frame 32.
        // The clamp keeps a position outside 0..1 within the list.
        const int index = juce::jlimit (0, n - 1, (int) std::lround (sliderPos * (float) (n - 1)));
        const auto& frame = knobFrames[(size_t) index];
        if (frame.isValid())
        {
            // Images are drawn with the alpha of the current colour, which the arcs have left
            // translucent; without this reset the frame would be faint.
            g.setOpacity (1.0f);
            g.drawImage (frame, { topLeft.x, topLeft.y, drawSize, drawSize });
        }
    }
    else
    {
        const float rb = 0.6f * R;
        g.setColour (juce::Colour (0xFF1A1A1A));
        fillCircle (g, c, rb);
        g.setColour (juce::Colour (0xFF303030));
        g.drawEllipse (c.x - rb, c.y - rb, 2.0f * rb, 2.0f * rb, 0.8f);
        const auto tip = c + u * (0.62f * rb);
        g.setColour (acc);
        g.drawLine ({ c, tip }, 1.8f);
        fillCircle (g, tip, 2.0f);
    }

    if ((bool) props["respCurve"])
    {
        // The small response curve sits centred below the middle of the knob, and its width never
        // drops under 6 px. For R = 42 it is about 10.9 wide and 6 high.
        const float s = juce::jmax (6.0f, 0.26f * R), h = 0.55f * s;
        const float x0 = c.x - s / 2.0f, y0 = c.y + 0.68f * R - h / 2.0f;
        juce::Path curve;
        curve.startNewSubPath (x0, y0 + h);
        // Both control points are level with their nearer end, so the line leaves and arrives flat
        // and forms an S rising to the right.
        curve.cubicTo (x0 + 0.55f * s, y0 + h, x0 + 0.45f * s, y0, x0 + s, y0);
        // `withAlpha` replaces the alpha instead of scaling it, so the accent's own alpha, already
        // reduced for a disabled slider, is multiplied in by hand.
        const float alpha = acc.getFloatAlpha() * ink * (disabled ? 0.5f : 0.9f);
        g.setColour (acc.brighter (0.2f).withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
        g.strokePath (curve, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void VeskLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
{
    // A slider opts in through this property. With any other value, or with the needed images
    // absent, control reaches the stock drawing at the end.
    const auto skin = slider.getProperties()["winSkin"].toString();
    if (skin == "engineslot" || skin == "engineslotv")
    {
        if (veskcarapace::skinActiveFor (slider))
        {
            drawEngineSlot (g, x, y, width, height, sliderPos, skin == "engineslotv", slider);
            return;
        }
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        if (skin == "engineslot" && engineSlot.isValid() && sliderKnob.isValid())
        {
            const float sh = engineSlot.getHeight() / 4.0f;
            g.drawImage (engineSlot, { (float) x, y + (height - sh) / 2.0f, (float) width, sh });
            // Unlike in the rotary method, `sliderPos` is a pixel coordinate here. The offsets
            // that place the thumb are fixed and do not follow the image size, so a thumb image of
            // another size needs new ones.
            g.drawImage (sliderKnob, { sliderPos - 4.75f, y + height / 2.0f - 8.0f, sliderKnob.getWidth() / 4.0f,
                                       sliderKnob.getHeight() / 4.0f });
            return;
        }
        if (skin == "engineslotv" && engineSlot.isValid() && sliderKnobV.isValid())
        {
            const float sh = engineSlot.getHeight() / 4.0f;
            const juce::Point<float> c (x + width / 2.0f, y + height / 2.0f);
            {
                // The saved state confines the rotation to the slot; the thumb below has its own
                // upright image and must be drawn unrotated.
                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, c.x, c.y));
                // The slot is laid out lying down, as long as the slider is high, and the quarter
                // turn about the centre stands it up.
                g.drawImage (engineSlot, { c.x - height / 2.0f, c.y - sh / 2.0f, (float) height, sh });
            }
            g.drawImage (sliderKnobV, { c.x - 8.5f, sliderPos - 4.5f, sliderKnobV.getWidth() / 4.0f,
                                        sliderKnobV.getHeight() / 4.0f });
            return;
        }
    }
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Vector version of the slot and thumb, used while the carapace skin is active. `vertical` decides
// whether `sliderPos` is read as x or y.
void VeskLookAndFeel::drawEngineSlot (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      bool vertical, juce::Slider& slider)
{
    const float ink = veskcarapace::inkAlphaFor (slider);
    const float cx = x + width / 2.0f, cy = y + height / 2.0f;
    const auto edgeDark = juce::Colours::black.withAlpha ((juce::uint8) 0x61);
    const auto edgeLight = juce::Colours::white.withAlpha ((juce::uint8) 0x29);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    if (! vertical)
    {
        g.fillRoundedRectangle ((float) x, cy - 2.125f, (float) width, 4.25f, 2.0f);
        // The edge lines stop 0.8 px short of each end to stay clear of the rounded corners, and
        // are left out when under 2 px would remain, which means widths below 4.
        if (width - 1.6f >= 2.0f)
        {
            g.setColour (edgeDark);
            g.fillRect (x + 0.8f, cy - 2.125f, width - 1.6f, 1.0f);
            g.setColour (edgeLight);
            g.fillRect (x + 0.8f, cy + 1.125f, width - 1.6f, 1.0f);
        }
    }
    else
    {
        // The corner shrinks with very short slots so that the two roundings cannot overlap: a
        // height of 3 gives 1.5.
        const float corner = juce::jmin (2.0f, height / 2.0f);
        g.fillRoundedRectangle (cx - 2.125f, (float) y, 4.25f, (float) height, corner);
        const float inset = 0.4f * corner, w1 = 4.25f - 2.0f * inset;
        if (height >= 3 && w1 >= 2.0f)
        {
            g.setColour (edgeDark);
            g.fillRect (cx - 2.125f + inset, (float) y, w1, 1.0f);
            g.setColour (edgeLight);
            g.fillRect (cx - 2.125f + inset, y + height - 1.0f, w1, 1.0f);
        }
    }

    const juce::Point<float> t = vertical ? juce::Point<float> (cx, sliderPos) : juce::Point<float> (sliderPos, cy);
    const juce::Point<float> half = vertical ? juce::Point<float> (7.0f, 4.75f) : juce::Point<float> (4.75f, 7.0f);
    // The shift of 1.131371 on both axes moves the shadow 1.6 px along the diagonal, down and to
    // the right.
    paintShadow (g, t.translated (1.131371f, 1.131371f), 10.0f, 0.49f);
    paintGlassBody (g, { t.x - half.x, t.y - half.y, 2.0f * half.x, 2.0f * half.y }, t - half * 0.7071f,
                    t + half * 0.7071f, juce::Colour (0xD930333A), juce::Colour (0xE60B0C0F));
    g.setColour (juce::Colours::white.withAlpha (alphaOf (ink)));
    // The mark covers one half of the thumb only, from 1.26 to 5.46 px off centre: above it on a
    // horizontal slot, to the right on a vertical one.
    if (! vertical)
        g.drawLine (sliderPos, cy - 0.78f * 7.0f, sliderPos, cy - 0.18f * 7.0f, 1.6f);
    else
        g.drawLine (cx + 0.18f * 7.0f, sliderPos, cx + 0.78f * 7.0f, sliderPos, 1.6f);
}

int VeskLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // JUCE's stock slider layout insets the thumb's travel by this radius at both ends, so
    // changing it also moves the end positions. Other sliders use half their thickness, at most 12
    // and truncated: a height of 15 gives 7.
    const auto skin = slider.getProperties()["winSkin"].toString();
    if (skin == "engineslot" || skin == "engineslotv")
        return 9;
    return (int) juce::jmin (12.0f, slider.isHorizontal() ? slider.getHeight() * 0.5f : slider.getWidth() * 0.5f);
}
