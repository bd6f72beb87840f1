#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** While a label's inline editor is open: gives the editor a 1 px border and
    centred text, and grows the label about its vertical centre when it is
    lower than the editor's text needs, keeping its earlier bounds in the
    property "veskEditOrigBounds" (the first grow's bounds stay kept). Nothing
    without an open editor. */
void veskFitLabelEditor (juce::Label& label);

/** Puts back the bounds kept by veskFitLabelEditor and forgets them; nothing
    when none are kept. */
void veskRestoreLabelBounds (juce::Label& label);
