#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"

// The routing edits behind the MOD MATRIX's badges and routing menus.

void VeskModMatrix::openRemapFor (int route)
{
    if (route < 0 || route >= (int) routes.size())
        return;
    select ({ 3, route });
    if (onOpenRemap)
    {
        const auto& r = routes[(size_t) route];
        onOpenRemap (r.slot, r.rowTarget, r.xyAxis);
    }
}

// Not yet editable from the matrix: a MOD output dropped on a badge changes nothing.
bool VeskModMatrix::setTimeSourceFor (int, int) { return false; }

// Routing menus that still open nothing.
void VeskModMatrix::showBadgeMenu (int) {}
void VeskModMatrix::showWireMenu (int) {}
void VeskModMatrix::showControlWireMenu (int) {}
