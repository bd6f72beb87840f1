#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

// The MOD drawer's callbacks that live with the panel: its X/Y pad and the
// pad's pop-out button.

void VeskEditorContent::wireModDrawerCallbacks()
{
    xyPopOutButton.onClick = [this] { openXyPopout(); };
    macrosPopOutButton.onClick = [this] { openMacroPopout(); };
    xyPad.onChange = [this] (float x, float y) { drawerPadMoved (x, y); };
    wireXyCluster();
}

void VeskEditorContent::drawerPadMoved (float x, float y)
{
    processor.setXyPad (shownSlot(), x, y);
    // The Y slider grows upward while the pad's y grows downward.
    xAxisSlider.setValue (x, juce::dontSendNotification);
    yAxisSlider.setValue (1.0f - y, juce::dontSendNotification);
}
