#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

// The panel's poll for the step grid of the slot the MOD drawer shows.

void VeskEditorContent::followStepGrid (bool paused)
{
    if (sectionCollapsed[Modulation] || paused)
        return;
    auto& grid = lfoModules[(size_t) shownSlot()].stepGrid;
    if (! grid.isShowing())
        return;
    // Generated values change without touching the cells the tick compares.
    if (processor.getModEngine().slots[(size_t) shownSlot()].steps.direction == 3)
        grid.repaint();
    grid.tick();
}
