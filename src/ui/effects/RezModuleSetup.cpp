#include "ui/editor/VeskEditorContent.h"

#include "ui/common/VeskClicks.h"

// The RERE8R module's own controls, set up with the other effect modules.

void VeskEditorContent::setupRezModule (FxModuleUI&) {}

void VeskEditorContent::RezModeMouse::mouseDown (const juce::MouseEvent& e)
{
    if (onPopupClick && veskclick::isPopupClick (e))
        onPopupClick (e);
}
