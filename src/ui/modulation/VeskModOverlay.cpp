/*
 * Maps a mouse position to a modulation slot and target, using dials and bars registered through
 * addTarget. Depths are read live from the processor's engine through liveDepth and routed, so the
 * hit tests follow routing changes without a cached copy. Focus, assign, show-all, solo and drag
 * state decide which zones respond. Registration order matters: most searches return the first
 * matching record, while pickSolo scans backwards for a new solo.
 */
#include "ui/modulation/VeskModOverlay.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/ModOverlayGeometry.h"

#include <cmath>

using namespace veskoverlay;

VeskModOverlay::VeskModOverlay()
{
    slotColours.fill (juce::Colours::violet);
}

VeskModOverlay::~VeskModOverlay() { stopTimer(); }

// A null processor is accepted: depth lookups then return 0 and routing queries report nothing.
// Clearing hostParams stops entries collected under the previous processor from carrying over.
void VeskModOverlay::setProcessor (VeskAudioProcessor* p)
{
    processor = p;
    hostParams.clear();
    repaint();
}

// Records are appended without a duplicate check, so one target may own several zones.
void VeskModOverlay::addTarget (int target, juce::Rectangle<int> bounds, bool bar, bool vertical,
                                juce::Rectangle<int> area, juce::Rectangle<int> label)
{
    targets.push_back ({ target, bounds, bar, vertical, area, label });
}

void VeskModOverlay::setFocusedSlot (int slot, juce::Colour colour)
{
    focusedSlot = slot;
    currentColour = colour;
    repaint();
}

void VeskModOverlay::setAssignSlot (int slot)
{
    assignSlot = slot;
    repaint();
}

void VeskModOverlay::setAssignMode (bool on)
{
    assignMode = on;
    // Hover and solo were chosen under the old mode's hit rules. A leftover solo would also make
    // laneAt skip the other dials.
    hoverTarget = hoverSlot = soloTarget = -1;
    repaint();
}

void VeskModOverlay::setShowAll (bool on)
{
    showAll = on;
    hoverTarget = hoverSlot = soloTarget = -1;
    repaint();
}

void VeskModOverlay::startFlash (int target, juce::Colour colour)
{
    flashTarget = target;
    flashColour = colour;
    // A new flash replaces one still running and starts again at full level.
    flashLevel = 1.0f;
    startTimer (flashIntervalMs);
}

//==============================================================================
float VeskModOverlay::liveDepth (int slot, int target) const
{
    // Both indices must be checked before they are combined below, because an oversized target
    // would otherwise land in the next slot's row.
    if (processor == nullptr || slot < 0 || slot >= 12 || target < 0 || target >= vesktargets::numTargets)
        return 0.0f;
    auto& engine = processor->getModEngine();
    // An inactive slot or unavailable target reads as zero whatever depth is stored, so routed()
    // treats it as having no route.
    if (! engine.slots[(size_t) slot].active
        || ! vesktargets::isModTargetAvailable (target, processor->filter2ActiveInState()))
        return 0.0f;
    // Depths form one flat table with a row per slot: slot 2, target 3 is at 2 * numTargets + 3.
    return engine.depth[(size_t) (slot * vesktargets::numTargets + target)].get();
}

// The sign is ignored, so -0.25 counts as routed, while depths within 0.001 of zero do not.
bool VeskModOverlay::routed (int slot, int target) const { return std::abs (liveDepth (slot, target)) > 0.001f; }

// Depth is not consulted, so a true result does not imply that routed() is also true.
bool VeskModOverlay::routingBypassed (int slot, int target) const
{
    if (processor == nullptr || slot < 0 || slot >= 12 || target < 0 || target >= vesktargets::numTargets)
        return false;
    auto& engine = processor->getModEngine();
    return engine.slots[(size_t) slot].active && engine.bypass[(size_t) (slot * vesktargets::numTargets + target)].get();
}

bool VeskModOverlay::routingHasRemap (int slot, int target) const
{
    if (processor == nullptr || slot < 0 || slot >= 12 || target < 0 || target >= vesktargets::numTargets)
        return false;
    const auto& remaps = processor->getRemaps();
    return remaps.valueIndex (slot, target) >= 0 || remaps.timeCfg (slot, target).timeOn;
}

// Returns a pointer into the targets vector, so it must not be kept across a call to addTarget.
const VeskModOverlay::Tgt* VeskModOverlay::firstRecordOf (int target) const
{
    for (const auto& rec : targets)
        if (rec.target == target)
            return &rec;
    return nullptr;
}

// Slots come out in ascending order, and a slot's position in the result is its lane number. If
// only slots 1, 4 and 7 are routed, slot 4 gets lane 1.
std::vector<int> VeskModOverlay::showAllLanes (int target) const
{
    std::vector<int> lanes;
    if (processor == nullptr)
        return lanes;
    for (int s = 0; s < 12; ++s)
    {
        if (target == ownDepthTarget (s))
            continue;
        // The dragged slot keeps its lane even at zero depth; otherwise the lanes after it would
        // shift in the middle of the drag.
        if ((dragSlot == s && dragTarget == target) || routed (s, target))
            lanes.push_back (s);
    }
    return lanes;
}

float VeskModOverlay::outerLaneReach (const Tgt& rec, float radius) const
{
    const auto n = showAllLanes (rec.target).size();
    // With radius 20 and three lanes the reach is 20 + 6 + 10 + 2.2 = 38.2; with none it is 24.
    // The 2.2 matches the lane tolerance in laneAt.
    return n == 0 ? radius + 4.0f : radius + 6.0f + 5.0f * (float) (n - 1) + 2.2f;
}

//============================================================================== zone queries
int VeskModOverlay::targetAt (juce::Point<float> p) const
{
    if (processor == nullptr && ! assignMode)
        return -1;
    const int slot = currentSlot();
    for (const auto& rec : targets)
    {
        if (rec.target == ownDepthTarget (slot))
            continue;
        if (rec.bar)
        {
            if (inside (rec.bounds, p) && (assignMode || routed (slot, rec.target)))
                return rec.target;
            continue;
        }
        const Dial dial (rec);
        const float d = dial.distance (p);
        // Assign mode takes the whole disc plus a 4 pixel margin, routed or not. Otherwise only
        // the band of an existing route responds.
        if (assignMode ? d <= dial.radius + 4.0f : (dial.inBand (d) && routed (slot, rec.target)))
            return rec.target;
    }
    return -1;
}

int VeskModOverlay::assignZoneAt (juce::Point<float> p, bool strict) const
{
    if (processor == nullptr)
        return -1;
    const int slot = currentSlot();
    for (const auto& rec : targets)
    {
        const bool isRouted = routed (slot, rec.target);
        if (rec.bar)
        {
            const bool inBounds = inside (rec.bounds, p);
            // An unrouted bar accepts its bounds and the surrounding area. Once routed, its bounds
            // are excluded and only the rest of the area still assigns.
            if ((inBounds && ! isRouted) || (inside (rec.area, p) && ! (inBounds && isRouted)))
                return rec.target;
            continue;
        }
        const Dial dial (rec);
        const float d = dial.distance (p);
        // A routed dial leaves its band out so that it can be told apart from the assign zone;
        // strict includes the band again.
        if (d <= dial.radius + 4.0f && (strict || ! isRouted || ! dial.inBand (d)))
            return rec.target;
    }
    return -1;
}

bool VeskModOverlay::shiftZoneAt (juce::Point<float> p) const
{
    if (processor == nullptr)
        return false;
    for (const auto& rec : targets)
    {
        if (rec.bar)
            continue;
        const Dial dial (rec);
        const float d = dial.distance (p);
        if (d <= dial.radius + 4.0f)
            return true;
        // Everything out to the outermost lane counts, including gaps between lanes, except where
        // a label lies.
        if (showAll && ! assignMode && d <= outerLaneReach (rec, dial.radius) && ! inGrownLabel (rec.label, p))
            return true;
    }
    return false;
}

VeskModOverlay::LaneHit VeskModOverlay::laneAt (juce::Point<float> p, bool dials, bool bars) const
{
    if (processor == nullptr)
        return {};
    // Labels are checked for all records first, so a label also blocks lanes of a neighbouring
    // control beneath it.
    for (const auto& rec : targets)
        if (inGrownLabel (rec.label, p))
            return {};

    for (const auto& rec : targets)
    {
        // Solo narrows the search for dials only; bars stay eligible.
        if (rec.bar ? ! bars : (! dials || (soloTarget != -1 && soloTarget != rec.target)))
            continue;
        const auto lanes = showAllLanes (rec.target);
        for (size_t k = 0; k < lanes.size(); ++k)
        {
            const bool hit = rec.bar ? BarLane (rec, (int) k).hits (p)
                                     : std::abs (Dial (rec).distance (p) - Dial (rec).laneRadius ((int) k)) <= 2.2f;
            if (hit)
                return { rec.target, lanes[k], rec.bar };
        }
    }
    return {};
}

// Priority runs from the focused slot's band, through the show-all lanes, to the dial interior.
// Separate passes let a band or lane on a later record win over the interior of an earlier one.
// The last field of the result is true only for a lane hit.
VeskModOverlay::ShiftHit VeskModOverlay::shiftHitAt (juce::Point<float> p) const
{
    if (processor == nullptr)
        return {};
    const int slot = currentSlot();
    const auto eligible = [&] (const Tgt& rec) {
        return ! rec.bar && rec.target != ownDepthTarget (slot) && routed (slot, rec.target)
               && (soloTarget == -1 || soloTarget == rec.target);
    };

    for (const auto& rec : targets)
        if (eligible (rec) && Dial (rec).inBand (Dial (rec).distance (p)))
            return { rec.target, slot, false };

    if (showAll && ! assignMode)
        if (const auto lane = laneAt (p, true, false); lane.target >= 0)
            return { lane.target, lane.slot, true };

    for (const auto& rec : targets)
        if (eligible (rec) && Dial (rec).distance (p) < Dial (rec).radius - 2.0f)
            return { rec.target, slot, false };
    return {};
}

int VeskModOverlay::pickSolo (juce::Point<float> p) const
{
    // The current solo is tested first and holds while the pointer stays within its reach, lanes
    // included, so overlapping neighbours cannot take it over.
    if (soloTarget >= 0)
        if (const auto* rec = firstRecordOf (soloTarget); rec != nullptr && ! rec->bar)
        {
            const Dial dial (*rec);
            const bool lanes = showAll && ! assignMode && ! showAllLanes (rec->target).empty();
            if (dial.distance (p) <= (lanes ? outerLaneReach (*rec, dial.radius) : dial.radius + 4.0f))
                return soloTarget;
        }

    // Going backwards gives overlapping dials to the one registered last. Dial bodies are tried
    // before any lanes, so a lane crossing another dial does not win.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (! it->bar && Dial (*it).distance (p) <= Dial (*it).radius + 4.0f)
            return it->target;

    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    {
        if (it->bar || inGrownLabel (it->label, p))
            continue;
        const Dial dial (*it);
        const auto n = showAllLanes (it->target).size();
        for (size_t k = 0; k < n; ++k)
            if (std::abs (dial.distance (p) - dial.laneRadius ((int) k)) <= 2.2f)
                return it->target;
    }
    return -1;
}
