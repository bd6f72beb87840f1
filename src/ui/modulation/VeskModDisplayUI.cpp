/*
 * Paints the module graph and lets the pointer edit the envelope's stages. Painting draws the face
 * and centre line, hands a shared Frame to the view that viewKind selects, and puts the title on
 * top. The envelope view, its playhead and the mouse handlers all take their positions from
 * computeEnvGeom, so a press lands on the stage that is drawn there. A press stores the stage and
 * its starting bend, drags write the bend straight into the processor's shape, and the release
 * hands both bends to veskenvedit; a popup click opens the curve menu instead.
 */
#include "ui/modulation/VeskModDisplayUI.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskClicks.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/modulation/EnvStageEditing.h"
#include "ui/modulation/ModGraphMath.h"

#include <array>
#include <cmath>
#include <optional>

// The module graph's frame (face, centre line, title), its ENVELOPE view and
// the envelope editing; the other views are in ModDisplayViews.cpp.

namespace
{
// In seconds. Stage times are raised to this floor because they are later used as divisors and as
// widths.
constexpr float minStageTime = 0.001f;
constexpr int stageCurvePoints = 24;
constexpr std::array<const char*, 3> stageNames { "Attack", "Decay", "Release" };

const juce::StringArray& titles()
{
    static const juce::StringArray t { "SHAPE", "ENVELOPE", "MSEG", "LEVEL" };
    return t;
}

juce::String titleFor (int viewKind)
{
    // These cases must match the switch in paint, or a view would carry another view's title.
    switch (viewKind)
    {
        case 0: return titles()[0];
        case 1: return titles()[1];
        case 8: return titles()[2];
        default: return titles()[3];
    }
}
} // namespace

//==============================================================================
VeskModDisplayUI::EnvGeom VeskModDisplayUI::computeEnvGeom() const
{
    // The result stays invalid without a processor or with too little room, and callers must test
    // valid before using the positions.
    EnvGeom g;
    const float innerWidth = (float) juce::jmax (0, getWidth() - 16);
    const float innerHeight = (float) juce::jmax (0, getHeight() - 40);
    if (processor == nullptr || innerWidth < 4.0f || innerHeight < 4.0f)
        return g;

    const auto& d = processor->modDisplay();
    const auto s = (size_t) tableSlot();
    // The comparison is false for NaN too, so such a time also becomes the floor.
    const auto floored = [] (float t) { return t > minStageTime ? t : minStageTime; };
    g.attack = floored (d.envAttack[s]);
    // Hold is the one stage that may be exactly 0: it then takes no width, and the decay starts
    // where the attack ends.
    g.hold = d.envHold[s] > 0.0f ? d.envHold[s].get() : 0.0f;
    g.decay = floored (d.envDecay[s]);
    g.release = floored (d.envRelease[s]);
    g.sustain = juce::jlimit (0.0f, 1.0f, d.envSustain[s].get());
    g.mode = d.envMode[s];

    // Square roots keep short stages visible beside long ones. Attack 0.01, decay 0.04 and release
    // 0.09 without hold give 0.1, 0.2 and 0.3 of a total 0.6, so an inner width of 300 splits into
    // 50, 100 and 150 pixels.
    const float wa = std::sqrt (g.attack);
    const float wh = g.hold > 0.0f ? std::sqrt (juce::jmax (g.hold, minStageTime)) : 0.0f;
    const float wd = std::sqrt (g.decay);
    // Outside mode 0 no width is set aside for a release, so the decay runs to the right edge.
    const float wr = g.mode == 0 ? std::sqrt (g.release) : 0.0f;
    const float total = juce::jmax (minStageTime, wa + wh + wd + wr);

    g.valid = true;
    g.left = 8.0f;
    g.attackEnd = g.left + wa / total * innerWidth;
    g.holdEnd = g.attackEnd + wh / total * innerWidth;
    g.decayEnd = g.holdEnd + wd / total * innerWidth;
    g.right = 8.0f + innerWidth;
    // What the release leaves: 40 % sustain plateau, 60 % release curve.
    g.sustainEnd = g.decayEnd + 0.4f * (g.right - g.decayEnd);
    g.top = 20.0f;
    g.bottom = 20.0f + innerHeight;
    g.height = innerHeight;
    // Pixel y grows downwards: with bottom 120 and height 100, a sustain of 0.75 lies at y 45.
    g.sustainY = g.bottom - g.sustain * g.height;
    return g;
}

//==============================================================================
void VeskModDisplayUI::paint (juce::Graphics& g)
{
    if (processor == nullptr)
        return;

    const auto bounds = getLocalBounds();
    const auto& face = VeskLookAndFeel::winModDisp;
    if (face.isValid())
    {
        if (! veskcarapace::style::windowFace (g, *this, bounds, 4.0f, juce::Colour (0xFF08090C), false, 1.0f))
        {
            // Images are drawn with the context's current opacity, so whatever an earlier fill
            // left there is reset first.
            g.setOpacity (1.0f);
            if (! g.isClipEmpty())
            {
                // The image's size is the divisor of the scale, hence the test for an empty one.
                if (face.getWidth() > 0 && face.getHeight() > 0)
                    g.drawImageTransformed (face, juce::AffineTransform::scale ((float) getWidth() / (float) face.getWidth(),
                                                                                (float) getHeight() / (float) face.getHeight()));
                else
                    g.drawImageAt (face, 0, 0);
            }
        }
    }
    else
    {
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
    }

    Frame frame;
    // The same margins as in computeEnvGeom: 8 pixels at each side, 20 above and below. Changing
    // them in one place alone would move the envelope off the shared frame.
    frame.width = (float) juce::jmax (0, getWidth() - 16);
    frame.height = (float) juce::jmax (0, getHeight() - 40);
    if (frame.width < 4.0f || frame.height < 4.0f)
        return;
    frame.centreY = frame.y + frame.height / 2.0f;
    frame.dim = processor->getModEngine().slots[(size_t) tableSlot()].bypass ? 0.45f : 1.0f;

    g.setColour (frame.dimmed (juce::Colour (0xFF262626)));
    g.drawLine (frame.x, frame.centreY, frame.x + frame.width, frame.centreY, 1.0f);

    switch (viewKind)
    {
        case 0: paintShapeView (g, frame); break;
        case 1: paintEnvelopeView (g, frame); break;
        case 8: paintMsegView (g, frame); break;
        default: paintLevelView (g, frame); break;
    }
    paintTitle (g, frame);
}

void VeskModDisplayUI::paintTitle (juce::Graphics& g, const Frame& frame)
{
    const float inkAlpha = veskcarapace::inkAlphaFor (*this);
    const auto base = frame.dimmed (vkDim);
    // Dimming changes the brightness and leaves alpha alone, so the skin's ink strength can be
    // multiplied into alpha here. The cap keeps the cast to 8 bits from wrapping.
    const auto colour = base.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (base.getAlpha() * inkAlpha)));
    const juce::Rectangle<int> area (8, 4, juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 8));
    g.setColour (colour);
    g.setFont (veskLettersFont (10.0f, 0));
    g.drawText (titleFor (viewKind), area, juce::Justification::topLeft, false);

    // Which pressure a PRESSURE context slot hears now: per note or the channel's.
    const auto& c = processor->getModEngine().slots[(size_t) tableSlot()];
    // The hint reuses the colour and font set for the title, so it must be drawn after it.
    if (viewKind != 2 || c.source.get() != tarvol::SourceType::context || c.ctxSel != 6)
        return;
    if (const char* hint = pressureHint())
        g.drawText (hint, area, juce::Justification::bottomRight, false);
}

const char* VeskModDisplayUI::pressureHint() const
{
    const auto& controllers = processor->controllers();
    const auto now = veskclock::nowMs();
    // A stamp of 0 means no pressure yet. Unsigned subtraction survives the clock's wrap: stamp
    // 4294967000 and now 200 give 496 ms, still recent. Per-note pressure is tested first and wins
    // when both are recent.
    const auto recent = [now] (juce::uint32 stamp) { return stamp != 0 && (juce::uint32) (now - stamp) < 1000u; };
    if (recent (controllers.lastNotePressureMs.load (std::memory_order_relaxed)))
        return "PER-NOTE";
    if (recent (controllers.lastChannelPressureMs.load (std::memory_order_relaxed)))
        return "CHANNEL";
    return nullptr;
}

int VeskModDisplayUI::lfoShape() const
{
    // Parameter ids count slots from 1, so slot 0 reads "lfo1_shape". A missing parameter falls
    // back to shape 0.
    const auto* value = processor->getParameterState().getRawParameterValue ("lfo" + juce::String (tableSlot() + 1) + "_shape");
    return value != nullptr ? juce::jlimit (0, 9, (int) value->load()) : 0;
}

//==============================================================================
void VeskModDisplayUI::paintEnvelopeView (juce::Graphics& g, const Frame& frame)
{
    const auto geom = computeEnvGeom();
    if (! geom.valid)
        return;

    const auto s = (size_t) tableSlot();
    const auto& shape = processor->modShapes[s];
    const auto& d = processor->modDisplay();
    const auto& c = processor->getModEngine().slots[s];
    const auto yOf = [&geom] (float value) { return geom.bottom - juce::jlimit (0.0f, 1.0f, value) * geom.height; };
    const auto stageValue = [&shape] (int k, float from, float to, float x) {
        return veskEnvSegmentValue (shape.types[(size_t) k], shape.bends[(size_t) k], from, to, x);
    };
    const auto addStage = [&] (juce::Path& path, int k, float from, float to, float x0, float x1) {
        // Starts at 1 because the path must already stand at the stage's first point; the last
        // step, x = 1, lands on x1.
        for (int i = 1; i <= stageCurvePoints; ++i)
        {
            const float x = (float) i / (float) stageCurvePoints;
            path.lineTo (x0 + x * (x1 - x0), yOf (stageValue (k, from, to, x)));
        }
    };

    juce::Path main;
    main.startNewSubPath (geom.left, geom.bottom);
    addStage (main, 0, 0.0f, 1.0f, geom.left, geom.attackEnd);
    // The hold is a flat line at full level, of zero length when there is no hold.
    main.lineTo (geom.holdEnd, geom.top);
    addStage (main, 1, 1.0f, geom.sustain, geom.holdEnd, geom.decayEnd);
    if (geom.mode == 0)
    {
        main.lineTo (geom.sustainEnd, geom.sustainY);
        addStage (main, 2, geom.sustain, 0.0f, geom.sustainEnd, geom.right);
    }

    if (geom.mode == 2)
    {
        // The loop's way back: from the end of the decay up to where the attack peaks again.
        juce::Path back, dashed;
        back.startNewSubPath (geom.decayEnd, geom.sustainY);
        back.lineTo (juce::jmin (geom.decayEnd + (geom.attackEnd - geom.left), geom.right), geom.top);
        const float dashes[] = { 3.0f, 3.0f };
        juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createDashedStroke (dashed, back, dashes, 2);
        g.setColour (frame.dimmed (accentColour.withAlpha ((juce::uint8) 0x66)));
        g.fillPath (dashed);
    }

    // With a second input, the envelope after its function is drawn over a faint original.
    const bool overlay = c.func != 0 && c.inputBType != 0;
    juce::Path after;
    if (overlay)
    {
        // The second input and the gate are the values of this moment, applied to the whole
        // envelope. The function is evaluated at the stage corners, which straight lines then
        // join.
        const float b = juce::jlimit (-1.0f, 1.0f, d.inputB[s].get());
        const float gate = juce::jlimit (0.0f, 1.0f, d.functionOutput[s].get());
        const auto point = [&] (float x, float a) {
            return juce::Point<float> (x, yOf (veskmodgraph::functionOf (c.func, a, b, gate)));
        };
        after.startNewSubPath (point (geom.left, 0.0f));
        after.lineTo (point (geom.attackEnd, 1.0f));
        after.lineTo (point (geom.holdEnd, 1.0f));
        after.lineTo (point (geom.decayEnd, geom.sustain));
        if (geom.mode == 0)
        {
            after.lineTo (point (geom.sustainEnd, geom.sustain));
            after.lineTo (point (geom.right, 0.0f));
        }
    }
    const auto accent = frame.dimmed (accentColour);
    // The original fades to about a third of its opacity when the overlay is there to be read
    // instead.
    g.setColour (overlay ? accent.withAlpha ((juce::uint8) 0x59) : accent);
    g.strokePath (main, Frame::curveStroke());
    if (overlay)
    {
        g.setColour (accent);
        g.strokePath (after, Frame::curveStroke());
    }

    // The playhead of the display voice.
    const float t = d.envStageTime[s];
    // Lengths passed in must be above zero, which the floored times ensure. A time past the
    // stage's end holds the dot at that end: 0.005 of a 0.01 attack is halfway, 0.02 is 1.
    const auto progress = [t] (float length) { return juce::jlimit (0.0f, 1.0f, t / length); };
    std::optional<juce::Point<float>> dot;
    switch (d.envStage[s].get())
    {
        case 1:
        {
            const float p = progress (geom.attack);
            // The dot uses the same stageValue as the path, so it rides on the drawn curve
            // whatever the bend and type.
            dot = juce::Point<float> (geom.left + p * (geom.attackEnd - geom.left), yOf (stageValue (0, 0.0f, 1.0f, p)));
            break;
        }
        case 2:
        {
            // The geometry leaves a missing hold at 0, so the floor is applied here before
            // dividing.
            const float p = progress (juce::jmax (geom.hold, minStageTime));
            dot = juce::Point<float> (geom.attackEnd + p * (geom.holdEnd - geom.attackEnd), geom.top);
            break;
        }
        case 3:
        {
            const float p = progress (geom.decay);
            dot = juce::Point<float> (geom.holdEnd + p * (geom.decayEnd - geom.holdEnd),
                                      yOf (stageValue (1, 1.0f, geom.sustain, p)));
            break;
        }
        // Sustain has no length to progress through, so the dot waits at the plateau's left end.
        case 4: dot = juce::Point<float> (geom.decayEnd, geom.sustainY); break;
        case 5:
        {
            const float p = progress (geom.release);
            // The release curve begins after the plateau, so the dot jumps from decayEnd to
            // sustainEnd when the release starts.
            dot = juce::Point<float> (geom.sustainEnd + p * (geom.right - geom.sustainEnd),
                                      yOf (stageValue (2, geom.sustain, 0.0f, p)));
            break;
        }
        // Any other stage number leaves dot empty and no playhead is drawn.
        default: break;
    }
    if (dot)
        frame.dot (g, *dot, 0xD9);

    g.setColour (frame.dimmed (vkDim.withAlpha ((juce::uint8) 0xD9)));
    g.setFont (veskLettersFont (9.0f, 0));
    g.drawText (geom.mode == 0 ? "SUSTAIN" : geom.mode == 1 ? "ONE-SHOT" : "LOOP",
                juce::Rectangle<int> (8, 4, getWidth() - 16, getHeight() - 8), juce::Justification::bottomLeft, false);
}

//==============================================================================
int VeskModDisplayUI::stageAt (const EnvGeom& geom, float x) noexcept
{
    if (x < geom.left || x > geom.right)
        return -1;
    // A boundary belongs to the stage on its left. With attackEnd 58 and decayEnd 158, x 58 gives
    // 0, 59 gives 1 and 200 gives 2. The hold has no curve of its own and counts as decay.
    return x <= geom.attackEnd ? 0 : x <= geom.decayEnd ? 1 : 2;
}

juce::String VeskModDisplayUI::stepName (int slotIndex, int stage, const juce::String& what)
{
    return "Set MOD " + juce::String (slotIndex + 1) + " " + stageNames[(size_t) juce::jlimit (0, 2, stage)] + " "
           + what;
}

void VeskModDisplayUI::mouseDown (const juce::MouseEvent& e)
{
    if (processor == nullptr || viewKind != 1)
        return;
    const auto geom = computeEnvGeom();
    if (! geom.valid)
        return;
    const int stage = stageAt (geom, e.position.x);
    if (stage < 0)
        return;

    // Handled before any drag state is written, so a popup click does not start a bend.
    if (veskclick::isPopupClick (e))
    {
        showCurveMenu (stage, e.position.roundToInt());
        return;
    }
    // The bend the drag makes is one undo step of its own.
    processor->getUndoManager().beginNewTransaction (stepName (tableSlot(), stage, "Bend"));
    dragSegment = stage;
    dragStartY = e.position.y;
    // Kept for the whole gesture: the drag measures from it, and the release passes it on as the
    // value before the edit.
    dragStartBend = processor->modShapes[(size_t) tableSlot()].bends[(size_t) stage];
}

void VeskModDisplayUI::mouseDrag (const juce::MouseEvent& e)
{
    if (processor == nullptr || dragSegment < 0)
        return;
    // Taken anew for each event, so a resize during the drag is followed by the height that scales
    // the bend.
    const auto geom = computeEnvGeom();
    if (! geom.valid || geom.height <= 0.0f)
        return;
    // The sound follows the bend at once.
    processor->modShapes[(size_t) tableSlot()].bends[(size_t) juce::jmin (dragSegment, 2)] =
        veskenvedit::draggedBend (dragStartBend, dragStartY, e.position.y, geom.height);
    repaint();
}

void VeskModDisplayUI::mouseUp (const juce::MouseEvent&)
{
    if (dragSegment < 0)
        return;
    const int stage = juce::jmin (dragSegment, 2);
    // Cleared before the processor test, so the gesture ends even when the processor has gone.
    dragSegment = -1;
    if (processor != nullptr)
        veskenvedit::finishBendDrag (*processor, processor->modShapes[(size_t) tableSlot()].bends[(size_t) stage], dragStartBend);
}

void VeskModDisplayUI::showCurveMenu (int stage, juce::Point<int> localPosition)
{
    // The pick arrives in a callback, by which time this component may have been deleted; the safe
    // pointer then reads null and the pick is dropped.
    juce::Component::SafePointer<VeskModDisplayUI> self (this);
    // Captured by value, since the drawer may show another slot by the time a type is picked. The
    // caller must have checked the processor, as it is used here untested.
    const int shownSlot = tableSlot();
    const int current = processor->modShapes[(size_t) shownSlot].types[(size_t) stage];
    veskenvedit::showCurveTypeMenu (*this, localPosition, current, [self, shownSlot, stage] (int type) {
        if (self == nullptr || self->processor == nullptr)
            return;
        // The pick names a step of its own, for the slot the menu was opened on.
        auto& p = *self->processor;
        veskenvedit::commitCurveType (p, p.modShapes[(size_t) shownSlot].types[(size_t) stage], type, stepName (shownSlot, stage, "Curve"));
        self->repaint();
    });
}
