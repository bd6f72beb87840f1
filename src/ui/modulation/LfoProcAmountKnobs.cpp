/*
 * Gives the amount knobs of a module's processor stages a text that depends on the stage's type.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/modulation/ProcAmountText.h"

// The loop stops at the first stage of type 0, so types { 0, 5 } leave both knobs untouched.
void VeskEditorContent::installProcAmtTexts (int slot)
{
    slot = juce::jlimit (0, 11, slot);
    auto& m = lfoModules[(size_t) slot];
    const auto& c = processor.getModEngine().slots[(size_t) slot];
    const int types[] = { c.proc1, c.proc2 };
    VeskKnob* knobs[] = { &m.proc1AmtKnob, &m.proc2AmtKnob };

    // A second stage works only behind a first one.
    for (int stage = 0; stage < 2 && types[stage] != 0; ++stage)
    {
        auto& knob = *knobs[stage];
        // The scale is fetched through a callback, not stored here.
        veskknobtext::install (knob, veskknobtext::procAmount (types[stage], [this, slot, stage] {
                                   return processor.lfoProcScaleX10 (slot, stage);
                               }));
        wrapKnobTextForCurve (knob, true);
        knob.updateText();
    }
}
