/*
 * Turns one module's separately named widgets into a fixed array of base-class pointers, so that
 * code handling them all can loop over the array instead of naming each one.
 */
#include "ui/modulation/LfoModuleWidgets.h"

// The array owns nothing: each pointer aims at a member of the module passed in, so the result is
// valid only while that module stays alive at the same address.
std::array<juce::Component*, vesklfo::widgetCount> vesklfo::widgetsOf (VeskEditorContent::LfoModuleUI& m)
{
    // The list has to hold exactly widgetCount entries, now 113. One entry too many does not
    // compile, but one too few does, and leaves a null pointer at the end for a caller's loop to
    // meet. A new widget therefore needs its line here and a higher count in the header together.
    return { &m.title,
             &m.rateKnob, &m.depthKnob, &m.rateLabel, &m.depthLabel, &m.shapeLabel, &m.syncCaption, &m.shapeCombo,
             &m.syncButton, &m.syncNumSlider, &m.syncDenSlider, &m.syncSlashLabel, &m.retrigButton, &m.assignButton,
             &m.sourceCombo, &m.sourceLabel, &m.polarityButton, &m.polarityLabel, &m.flipButton, &m.chainButton,
             &m.envModeCombo, &m.envModeLabel, &m.triggerCombo, &m.triggerLabel,
             &m.atkKnob, &m.holdKnob, &m.decKnob, &m.susKnob, &m.relKnob,
             &m.atkLabel, &m.holdLabel, &m.decLabel, &m.susLabel, &m.relLabel,
             &m.carryKnob, &m.carryLabel, &m.contextCombo, &m.valueLabel, &m.ccSlider, &m.ccLabel,
             &m.stepsSlider, &m.rotateSlider, &m.stepsLabel, &m.rotateLabel, &m.dirCombo, &m.dirLabel,
             &m.randomTypeCombo, &m.randomLockButton, &m.stepEditButton, &m.glideKnob, &m.glideLabel, &m.stepGrid,
             &m.lengthSlider, &m.lengthLabel,
             &m.pachLockKnob, &m.scatterKnob, &m.tiltKnob, &m.gridKnob,
             &m.pachLockLabel, &m.scatterLabel, &m.tiltLabel, &m.gridLabel,
             &m.voicingCombo, &m.voicingLabel, &m.msegEditButton, &m.outputCombo, &m.outputLabel,
             &m.playSmoothKnob, &m.playSmoothLabel, &m.macroKnob, &m.macroLabel,
             &m.detectCombo, &m.bandCombo, &m.detectLabel, &m.bandLabel,
             &m.followAtkKnob, &m.followRelKnob, &m.followGainKnob, &m.followFreqKnob,
             &m.followAtkLabel, &m.followRelLabel, &m.followGainLabel, &m.followFreqLabel,
             &m.tapCombo, &m.tapLabel, &m.msCombo, &m.msLabel,
             &m.inputBCombo, &m.inputBSlotCombo, &m.inputBContextCombo, &m.funcCombo, &m.outModeCombo,
             &m.inputBLabel, &m.funcLabel, &m.outModeLabel, &m.threshLabel, &m.widthLabel, &m.slewLabel,
             &m.threshKnob, &m.widthKnob, &m.slewKnob, &m.probLabel, &m.everyNLabel, &m.probKnob, &m.everyNSlider,
             &m.proc1Combo, &m.proc2Combo, &m.proc1Label, &m.proc2Label, &m.proc1AmtLabel, &m.proc2AmtLabel,
             &m.proc1AmtKnob, &m.proc2AmtKnob };
}
