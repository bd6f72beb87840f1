#include "ui/presets/VeskPresetMutateOverlay.h"

void VeskPresetMutateOverlay::stopCellAudition()
{
    if (auditionCell < 0)
        return;
    if (onStopAudition)
        onStopAudition();
    auditionCell = -1;
    repaint();
}
