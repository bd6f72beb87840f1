#include "ui/modulation/VeskModOverlay.h"

#include <algorithm>

namespace
{
// The label is left out: it only places the value text, not what the overlay draws.
bool sameTarget (const VeskModOverlay::Tgt& a, const VeskModOverlay::Tgt& b)
{
    return a.target == b.target && a.bounds == b.bounds && a.bar == b.bar && a.vertical == b.vertical
           && a.area == b.area;
}

bool hasEqual (const std::vector<VeskModOverlay::Tgt>& list, const VeskModOverlay::Tgt& t)
{
    return std::any_of (list.begin(), list.end(), [&t] (const VeskModOverlay::Tgt& other) { return sameTarget (t, other); });
}
} // namespace

void VeskModOverlay::removeTargets (const std::function<bool (int target)>& shouldRemove)
{
    targets.erase (std::remove_if (targets.begin(), targets.end(),
                                   [&shouldRemove] (const Tgt& t) { return shouldRemove (t.target); }),
                   targets.end());
}

VeskModOverlay::RetargetScope::RetargetScope (VeskModOverlay& o) : overlay (o), before (o.targets) {}

VeskModOverlay::RetargetScope::~RetargetScope()
{
    // The margin covers what the overlay paints beside a target: its rings,
    // depth arcs and lane marks reach past the control's own rectangle.
    const auto repaintAround = [this] (const Tgt& t) {
        juce::Rectangle<int> area;
        for (const auto& r : { t.bounds, t.area })
            if (! r.isEmpty())
                area = area.isEmpty() ? r : area.getUnion (r);
        if (area.isEmpty())
            return;
        area = area.expanded (repaintMargin).getIntersection (overlay.getLocalBounds());
        if (! area.isEmpty())
            overlay.repaint (area);
    };
    for (const auto& t : before)
        if (! hasEqual (overlay.targets, t))
            repaintAround (t);
    for (const auto& t : overlay.targets)
        if (! hasEqual (before, t))
            repaintAround (t);
}
