#include "ui/curves/VeskDrawEditor.h"

void VeskDrawEditor::closeContent()
{
    strokeActive = false;
    strokePending = false;
    if (isDrawKind())
    {
        if (onLiveTable && (int) cycle.size() == cycleLength)
            onLiveTable (cycle.data());
    }
    else if (liveDirty && onLiveText)
    {
        onLiveText (curveText);
    }
    liveDirty = false;
    hideAndReportClosed (*this);
}
