/*
 * Draws an envelope as a curve fitted to the component's size and lets the mouse reshape its
 * stages. computeGeom() turns the parameters into pixel positions, and painting, the playhead dot,
 * the change signature and hit testing all start from it, so they agree on where a stage lies.
 * Which envelope is meant follows from isAmp and filterIndex, through shapeOf(). A bend gesture
 * runs from mouseDown through mouseDrag to mouseUp and keeps its stage and starting values in
 * members, with a negative dragSegment meaning that no drag is under way.
 */
#include "ui/modulation/VeskEnvDisplay.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskClicks.h"
#include "ui/modulation/EnvStageEditing.h"
#include "ui/modulation/ModGraphMath.h"
#include "ui/modulation/ValueDigest.h"

#include <cmath>

// The AMP, FILTER and FILTER 2 envelope graphs: geometry from the envelope's
// parameters, the curve through its three stage shapes, the display voice's
// dot, and the bend and curve-type gestures (one named undo step each).

namespace
{
// Also the floor for stage times, which keeps the divisions by a stage's length away from zero.
constexpr float minTime = 0.001f;
constexpr int pointsPerStage = 24;
constexpr std::array<const char*, 3> stageWords { "Attack", "Decay", "Release" };
// The order is that of paramIds, which is indexed with these values; the loops below rely on
// attack coming first and the time range last.
enum Param { attackParam, decayParam, sustainParam, releaseParam, timeRangeParam };

// For a filter envelope an index of 0 picks the first filter and any other value the second.
tarvol::EnvShape& shapeOf (VeskAudioProcessor& p, bool isAmp, int filterIndex)
{
    return isAmp ? p.ampShape : filterIndex == 0 ? p.filterShape : p.filter2Shape;
}

juce::String envelopeNameOf (bool isAmp, int filterIndex)
{
    return isAmp ? "AMP" : filterIndex == 0 ? "FILTER" : "FILTER 2";
}

juce::String stepName (bool isAmp, int filterIndex, int stage, const char* what)
{
    return "Set " + envelopeNameOf (isAmp, filterIndex) + " " + stageWords[(size_t) juce::jlimit (0, 2, stage)] + " "
           + what;
}
} // namespace

tarvol::EnvShape* VeskEnvDisplay::shape() const
{
    return processor != nullptr ? &shapeOf (*processor, isAmp, filterIndex) : nullptr;
}

juce::String VeskEnvDisplay::envelopeName() const { return envelopeNameOf (isAmp, filterIndex); }

// An empty id or an unknown parameter reads as 0. The processor is used unchecked, so callers must
// test it first.
float VeskEnvDisplay::plain (int which) const
{
    const auto& id = paramIds[(size_t) which];
    if (id.isEmpty())
        return 0.0f;
    const auto* value = processor->getParameterState().getRawParameterValue (id);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

VeskEnvDisplay::Geom VeskEnvDisplay::computeGeom() const
{
    Geom g;
    const float innerWidth = (float) getWidth() - 16.0f, innerHeight = (float) getHeight() - 24.0f;
    if (processor == nullptr || innerWidth < 4.0f || innerHeight < 4.0f)
        return g;
    // The four envelope parameters are required, the time range is not: without it plain() gives 0
    // and the times stay unscaled.
    for (int k = attackParam; k <= releaseParam; ++k)
        if (paramIds[(size_t) k].isEmpty())
            return g;

    const float scale = plain (timeRangeParam) > 0.5f ? 10.0f : 1.0f;
    const auto time = [&] (int which) {
        const float t = plain (which) * scale;
        return t > minTime ? t : minTime;
    };
    g.attack = time (attackParam);
    g.decay = time (decayParam);
    g.sustain = juce::jlimit (0.0f, 1.0f, plain (sustainParam));
    g.release = time (releaseParam);

    // Stage widths go by the square root of their times, so short stages stay visible.
    const float wa = std::sqrt (g.attack), wd = std::sqrt (g.decay), wr = std::sqrt (g.release);
    // Times of 0.01, 0.25 and 1 have the roots 0.1, 0.5 and 1, together 1.6. Over 160 px of inner
    // width the attack takes 10 px and the decay 50, and the remaining 100 are split into 40 of
    // plateau and 60 of release.
    const float total = juce::jmax (minTime, wa + wd + wr);
    g.valid = true;
    g.left = 8.0f;
    g.attackEnd = g.left + wa / total * innerWidth;
    g.decayEnd = g.attackEnd + wd / total * innerWidth;
    g.right = 8.0f + innerWidth;
    // After the decay: 40 % sustain plateau, 60 % release curve.
    g.sustainEnd = g.decayEnd + 0.4f * (g.right - g.decayEnd);
    g.top = 12.0f;
    g.bottom = 12.0f + innerHeight;
    g.height = innerHeight;
    // Pixel y grows downwards, so a sustain of 1 lies at the top and 0 at the bottom.
    g.sustainY = g.bottom - g.sustain * g.height;
    return g;
}

// Returns false and leaves the dot untouched when there is nothing to show. The geometry must be
// valid, since its times are used as divisors and its validity implies a processor.
bool VeskEnvDisplay::playheadAt (const Geom& geom, juce::Point<float>& dot) const
{
    // FILTER 2's envelope publishes no position.
    if (! isAmp && filterIndex != 0)
        return false;
    const auto& d = processor->modDisplay();
    const int stage = isAmp ? d.ampStage.get() : d.filterStage.get();
    const float t = isAmp ? d.ampStageTime.get() : d.filterStageTime.get();
    const auto& s = *shape();
    const auto yOf = [&geom] (float v) { return geom.bottom - juce::jlimit (0.0f, 1.0f, v) * geom.height; };
    const auto value = [&s] (int k, float from, float to, float p) {
        return veskEnvSegmentValue (s.types[(size_t) k].get(), s.bends[(size_t) k].get(), from, to, p);
    };
    // A stage time beyond the drawn length holds the dot at the end of its stage.
    const auto progress = [t] (float length) { return juce::jlimit (0.0f, 1.0f, t / length); };
    switch (stage)
    {
        case 1:
        {
            const float p = progress (geom.attack);
            // The value comes from the same segment function, with the same end values, as the
            // curve in paint(), which keeps the dot on the line.
            dot = { geom.left + p * (geom.attackEnd - geom.left), yOf (value (0, 0.0f, 1.0f, p)) };
            return true;
        }
        case 3:
        {
            const float p = progress (geom.decay);
            dot = { geom.attackEnd + p * (geom.decayEnd - geom.attackEnd), yOf (value (1, 1.0f, geom.sustain, p)) };
            return true;
        }
        // Sustain has no progress to show, so the dot rests where the plateau begins.
        case 4: dot = { geom.decayEnd, geom.sustainY }; return true;
        case 5:
        {
            const float p = progress (geom.release);
            dot = { geom.sustainEnd + p * (geom.right - geom.sustainEnd), yOf (value (2, geom.sustain, 0.0f, p)) };
            return true;
        }
        default: return false;
    }
}

void VeskEnvDisplay::paint (juce::Graphics& g)
{
    if (processor == nullptr)
        return;

    // The order of the tests matters: windowFace is called when there is a valid image, and that
    // image is drawn when the call returns false.
    if (skinImage != nullptr && skinImage->isValid()
        && ! veskcarapace::style::windowFace (g, *this, getLocalBounds(), 4.0f, juce::Colour (0xFF08090C), false, 1.0f)
        && ! g.isClipEmpty())
    {
        g.setOpacity (1.0f);
        g.drawImage (*skinImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    const auto geom = computeGeom();
    if (! geom.valid)
        return;

    const auto& s = *shape();
    juce::Path path;
    path.startNewSubPath (geom.left, geom.bottom);
    // Each stage adds 24 line segments. Counting starts at 1 because the path already stands at
    // the stage's starting point.
    const auto stage = [&] (int k, float from, float to, float x0, float x1) {
        for (int i = 1; i <= pointsPerStage; ++i)
        {
            const float x = (float) i / pointsPerStage;
            const float v = veskEnvSegmentValue (s.types[(size_t) k].get(), s.bends[(size_t) k].get(), from, to, x);
            path.lineTo (x0 + x * (x1 - x0), geom.bottom - juce::jlimit (0.0f, 1.0f, v) * geom.height);
        }
    };
    stage (0, 0.0f, 1.0f, geom.left, geom.attackEnd);
    stage (1, 1.0f, geom.sustain, geom.attackEnd, geom.decayEnd);
    // The plateau is a straight line at the height where the decay ended, and the release starts
    // from its end.
    path.lineTo (geom.sustainEnd, geom.sustainY);
    stage (2, geom.sustain, 0.0f, geom.sustainEnd, geom.right);

    g.setColour (accentColour);
    g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    juce::Point<float> dot;
    if (playheadAt (geom, dot))
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xD9));
        g.fillEllipse (dot.x - 3.5f, dot.y - 3.5f, 7.0f, 7.0f);
    }
}

// Folds the size, colour, parameters, stage shapes and dot into one number, so a caller can
// compare two results to learn whether the graph has changed. Anything new that paint() draws from
// and that can change on its own should be added here.
juce::uint64 VeskEnvDisplay::liveSignature() const
{
    veskmodgraph::ValueDigest h;
    h.add (getWidth()).add (getHeight()).add (accentColour.getARGB());
    if (processor == nullptr)
        return h.value;
    for (int k = attackParam; k <= timeRangeParam; ++k)
        h.add (plain (k));
    const auto& s = *shape();
    for (size_t k = 0; k < 3; ++k)
        h.add (s.types[k].get()).add (s.bends[k].get());
    const auto geom = computeGeom();
    juce::Point<float> dot;
    const bool shown = geom.valid && playheadAt (geom, dot);
    // A hidden dot adds zeros, so the signature does not depend on coordinates that are not drawn.
    h.add (shown).add (shown ? dot.x : 0.0f).add (shown ? dot.y : 0.0f);
    return h.value;
}

void VeskEnvDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (processor == nullptr)
        return;
    const auto geom = computeGeom();
    const float x = e.position.x;
    if (! geom.valid || x < geom.left || x > geom.right)
        return;
    // Everything right of the decay belongs to the release, the sustain plateau included, as the
    // plateau has no shape of its own.
    const int stage = x <= geom.attackEnd ? 0 : x <= geom.decayEnd ? 1 : 2;

    // A popup click returns before the transaction and the drag members are touched, so it starts
    // no bend.
    if (veskclick::isPopupClick (e))
    {
        showCurveMenu (stage, e.position.roundToInt());
        return;
    }
    // The bend the drag makes is one undo step of its own.
    processor->getUndoManager().beginNewTransaction (stepName (isAmp, filterIndex, stage, "Bend"));
    dragSegment = stage;
    dragStartY = e.position.y;
    dragStartBend = shape()->bends[(size_t) stage].get();
}

// Each event works from the bend and height stored at the press rather than from the previous
// event, so rounding does not build up. The result is written straight into the shape; the undo
// step is left to mouseUp.
void VeskEnvDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (processor == nullptr || dragSegment < 0)
        return;
    const auto geom = computeGeom();
    if (! geom.valid || geom.height <= 0.0f)
        return;
    // The sound follows the bend at once.
    shape()->bends[(size_t) juce::jmin (dragSegment, 2)] =
        veskenvedit::draggedBend (dragStartBend, dragStartY, e.position.y, geom.height);
    repaint();
}

void VeskEnvDisplay::mouseUp (const juce::MouseEvent&)
{
    if (dragSegment < 0)
        return;
    const int stage = juce::jmin (dragSegment, 2);
    // The stage is copied before the drag is marked as ended. The bend from the press goes along
    // as the old value, because the shape already holds the new one.
    dragSegment = -1;
    if (processor != nullptr)
        veskenvedit::finishBendDrag (*processor, shape()->bends[(size_t) stage], dragStartBend);
}

void VeskEnvDisplay::showCurveMenu (int stage, juce::Point<int> localPosition)
{
    // The callback may run after this component is gone, which the safe pointer detects. The
    // envelope is captured by value, so the pick still reaches it if the display has been switched
    // to another one meanwhile.
    juce::Component::SafePointer<VeskEnvDisplay> self (this);
    const bool amp = isAmp;
    const int filter = filterIndex;
    veskenvedit::showCurveTypeMenu (*this, localPosition, shape()->types[(size_t) stage].get(), [self, amp, filter, stage] (int type) {
        if (self == nullptr || self->processor == nullptr)
            return;
        // The pick is one named step, for the envelope the menu was opened on.
        auto& p = *self->processor;
        veskenvedit::commitCurveType (p, shapeOf (p, amp, filter).types[(size_t) stage], type, stepName (amp, filter, stage, "Curve"));
        self->repaint();
    });
}
