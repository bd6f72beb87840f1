#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskEditorContent;

/** Shows a house menu at the mouse, aimed at `target` (the main panel when
    null). `picked` gets the chosen item id (0 when dismissed), unless the
    panel has gone by then. */
void showPanelMenuAtMouse (VeskEditorContent& panel, const juce::PopupMenu& menu, std::function<void (int)> picked,
                           juce::Component* target = nullptr);
