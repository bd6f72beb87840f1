/*
 * Replaces the display list that window rules read, keeping nested scopes as a chain: each new one
 * installs itself as the source, and its end reinstates the outer one or clears the source.
 */
#include "support/ui/TestDisplays.h"

namespace vesktest::ui
{
namespace
{
ScopedDisplays*& innermost()
{
    static ScopedDisplays* current = nullptr;
    return current;
}

void use (ScopedDisplays* displays)
{
    if (displays != nullptr)
        veskdisplays::setSource ([displays] { return displays->list; });
    else
        veskdisplays::setSource ({});
}
} // namespace

ScopedDisplays::ScopedDisplays (veskdisplays::List displays) : list (std::move (displays)), outer (innermost())
{
    innermost() = this;
    use (this);
}

ScopedDisplays::~ScopedDisplays()
{
    // Scopes must end in reverse order, since the outer one is reached by pointer and has to be
    // alive still.
    innermost() = outer;
    use (outer);
}

veskdisplays::Display displayOf (juce::Rectangle<int> total, int userHeight)
{
    return { total, total.withHeight (userHeight), 1.0, 96.0, false };
}
} // namespace vesktest::ui
