#include "support/ui/TestDisplays.h"

namespace vesktest::ui
{
ScopedDisplays::ScopedDisplays (veskdisplays::List displays) : list (std::move (displays))
{
    veskdisplays::setSource ([this] { return list; });
}

ScopedDisplays::~ScopedDisplays() { veskdisplays::setSource ({}); }

veskdisplays::Display displayOf (juce::Rectangle<int> total, int userHeight)
{
    return { total, total.withHeight (userHeight), 1.0, 96.0, false };
}
} // namespace vesktest::ui
