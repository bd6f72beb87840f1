#include "ui/editor/VeskEditorContent.h"

// The panel's poll for the AMP and filter envelope graphs: each repaints
// while it shows and only when its envelope, curves or dot moved.

void VeskEditorContent::followEnvGraphs()
{
    for (auto* graph : { &ampEnvDisplay, &filterPanels[0].envDisplay, &filterPanels[1].envDisplay })
    {
        if (! graph->isShowing())
            continue;
        const auto now = graph->liveSignature();
        if (now == graph->shownSignature)
            continue;
        graph->shownSignature = now;
        graph->repaint();
    }
}
