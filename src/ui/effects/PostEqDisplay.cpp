#include "ui/effects/PostEqDisplay.h"

VeskPostEqDisplay::VeskPostEqDisplay()
{
    // A low shelf, two bells and a high shelf, all flat.
    nodes = { { 1, 120.0f, 0.0f, 0.7f, true },
              { 0, 400.0f, 0.0f, 1.0f, true },
              { 0, 3000.0f, 0.0f, 1.0f, true },
              { 2, 8000.0f, 0.0f, 0.7f, true } };
}

void VeskPostEqDisplay::reloadFromProcessorIfChanged()
{
}

void VeskPostEqDisplay::updateLiveEq()
{
}
