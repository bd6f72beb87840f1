#include "ui/common/VeskDisplays.h"

namespace veskdisplays
{
namespace
{
std::function<List()>& source()
{
    static std::function<List()> s;
    return s;
}
} // namespace

void setSource (std::function<List()> s) { source() = std::move (s); }

List current()
{
    if (source())
        return source()();
    List list;
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        list.push_back ({ d.totalArea, d.userArea, d.scale, d.dpi, d.isMain });
    return list;
}

const Display* holdingMost (const List& displays, juce::Rectangle<int> area)
{
    const Display* best = nullptr;
    juce::int64 bestOverlap = 0;
    for (const auto& d : displays)
    {
        const auto overlap = d.totalArea.getIntersection (area);
        const auto size = (juce::int64) overlap.getWidth() * overlap.getHeight();
        if (best == nullptr || size > bestOverlap || (size == bestOverlap && size > 0))
        {
            best = &d;
            bestOverlap = size;
        }
    }
    return best;
}

juce::Rectangle<int> constrainedInto (juce::Rectangle<int> r, juce::Rectangle<int> area)
{
    r.setSize (juce::jmin (r.getWidth(), area.getWidth()), juce::jmin (r.getHeight(), area.getHeight()));
    return r.constrainedWithin (area);
}
} // namespace veskdisplays
