#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/VeskModOverlay.h"

// Live modulation values read from the processor, the animation of moving
// targets, the connect/disconnect flash and the SHOW ALL solo and hover.

namespace
{
/** A 512-point response curve read at v (0..1). */
float throughCurve (const float* table, float v) noexcept
{
    const float x = juce::jlimit (0.0f, 1.0f, v) * 511.0f;
    const int i = juce::jmin ((int) std::floor (x), 510);
    return table[i] + (table[i + 1] - table[i]) * (x - (float) i);
}

const float* curveTableOf (juce::RangedAudioParameter* param) noexcept
{
    if (auto* curved = dynamic_cast<veskcurve::Param*> (param))
        return curved->curve.load();
    return nullptr;
}

/** The parameter's own position through its response curve, no modulation. */
float curvedBase (juce::RangedAudioParameter& param)
{
    const float v = param.getValue();
    const float* table = curveTableOf (&param);
    return table != nullptr ? throughCurve (table, v) : v;
}
} // namespace

juce::RangedAudioParameter* VeskModOverlay::hostParameter (int target) const
{
    // The poll asks for every shown target on every tick: look each id up once.
    if (hostParams.empty())
    {
        hostParams.resize ((size_t) vesktargets::numTargets);
        for (size_t t = 0; t < std::min (hostParams.size(), kAllTargetsVec.size()); ++t)
            hostParams[t] = processor->getParameterState().getParameter (kAllTargetsVec[t].id);
    }
    return hostParams[(size_t) juce::jlimit (0, vesktargets::numTargets - 1, target)];
}

float VeskModOverlay::effNorm (int target) const
{
    auto* param = hostParameter (target);
    if (param == nullptr)
    {
        float base = 0.0f, effective = 0.0f;
        return liveValuesFor && liveValuesFor (target, base, effective) ? effective : 0.0f;
    }

    const int t = juce::jlimit (0, vesktargets::numTargets - 1, target);
    const float v = param->getValue();
    const float curved = curvedBase (*param);
    // The offset the audio thread applied in the last block; for the
    // wavetable-shaping targets the block's sums leave out the X/Y pads.
    float off = processor->getTargetModSums()[(size_t) t].load (std::memory_order_relaxed);
    if (t >= vesktargets::firstShapingTarget && t <= vesktargets::lastShapingTarget)
        off += processor->xyPadContribution (t);

    const auto& range = param->getNormalisableRange();
    // A skewed target is modulated in normalised units, a linear one in its plain units.
    const bool normalisedOffset = processor->isTargetSkewed (t);

    // An active response curve takes the offset before the curve.
    if (const auto* curveParam = processor->targetCurveParam (t);
        curveParam != nullptr && curveParam->curveFlag.load() != 0 && curveParam->curve.load() != nullptr)
    {
        const float span = range.end - range.start;
        const float x = normalisedOffset ? off : (span > 0.0f ? off / span : 0.0f);
        const float moved = juce::jlimit (0.0f, 1.0f, v + x);
        const float* table = curveTableOf (param);
        return table != nullptr ? throughCurve (table, moved) : moved;
    }

    if (normalisedOffset)
        return juce::jlimit (0.0f, 1.0f, curved + off);

    const float plain = juce::jlimit (range.start, range.end, range.convertFrom0to1 (curved) + off);
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (plain));
}

float VeskModOverlay::modDeltaNorm (int target) const
{
    if (auto* param = hostParameter (target))
        return std::abs (effNorm (target) - curvedBase (*param));
    float base = 0.0f, effective = 0.0f;
    return liveValuesFor && liveValuesFor (target, base, effective) ? std::abs (effective - base) : 0.0f;
}

bool VeskModOverlay::movedInLastBlock (int target) const
{
    // A target the last block left where its knob puts it has no distance to
    // show, whatever its curve: the poll asks this of every target on every
    // tick, and working out the distance takes a few virtual calls each.
    if (hostParameter (target) == nullptr)
        return true;
    const int t = juce::jlimit (0, vesktargets::numTargets - 1, target);
    if (processor->getTargetModSums()[(size_t) t].load (std::memory_order_relaxed) != 0.0f)
        return true;
    return t >= vesktargets::firstShapingTarget && t <= vesktargets::lastShapingTarget
           && processor->xyPadContribution (t) != 0.0f;
}

void VeskModOverlay::animate()
{
    if (processor == nullptr)
        return;
    pollSolo();
    for (const auto& rec : targets)
    {
        const bool moving = movedInLastBlock (rec.target) && modDeltaNorm (rec.target) > 0.003f;
        if (moving || movingTargets.count (rec.target) != 0)
            repaint (rec.bounds.expanded (11).getIntersection (getLocalBounds()));
        if (moving)
            movingTargets.insert (rec.target);
        else
            movingTargets.erase (rec.target);
    }
}

void VeskModOverlay::timerCallback()
{
    flashLevel -= flashFadeStep;
    if (flashLevel <= 0.0f)
    {
        flashLevel = 0.0f;
        stopTimer();
    }
    repaint();
}

//============================================================================== solo and hover
void VeskModOverlay::recomputeSolo (juce::Point<float> p, bool shift, bool positionCounts)
{
    if (dragTarget >= 0)
        return;
    const int solo = shift && showAll && ! assignMode && positionCounts ? pickSolo (p) : -1;
    if (solo == soloTarget)
        return;
    soloTarget = solo;
    hoverTarget = hoverSlot = -1;
    repaint();
}

void VeskModOverlay::pollSolo()
{
    if (soloTarget == -1 && (! showAll || assignMode))
        return;
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto p = getLocalPoint (nullptr, source.getScreenPosition());
    bool counts = isShowing() && getLocalBounds().toFloat().contains (p);
    if (counts)
    {
        auto* under = source.getComponentUnderMouse();
        counts = under != nullptr && under->getTopLevelComponent() == getTopLevelComponent();
    }
    recomputeSolo (p, mods.isShiftDown(), counts);
}

void VeskModOverlay::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    pollSolo();
    if (auto* parent = getParentComponent())
        parent->modifierKeysChanged (mods);
}

void VeskModOverlay::mouseMove (const juce::MouseEvent& e)
{
    recomputeSolo (e.position, e.mods.isShiftDown(), true);
    LaneHit hover;
    if (! assignMode && showAll)
        hover = laneAt (e.position, e.mods.isShiftDown(), true);
    if (hover.target != hoverTarget || hover.slot != hoverSlot)
    {
        hoverTarget = hover.target;
        hoverSlot = hover.slot;
        repaint();
    }
}

void VeskModOverlay::mouseExit (const juce::MouseEvent&)
{
    if (hoverTarget == -1)
        return;
    hoverTarget = hoverSlot = -1;
    repaint();
}
