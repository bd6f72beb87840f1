#pragma once

#include "ui/editor/KnobValueText.h"

#include <juce_core/juce_core.h>

#include <functional>

/** What a PROC stage's AMT knob (a 0..1 amount) means in the unit of the
    stage's type (`tarvol::ProcType` as an int): a level count, a slew or hold
    time, a curve bend, a clamp range, a multiplier or an offset. `x10` is the
    stage's wide SCALE range; only SCALE reads it. Types without a unit of
    their own show and take the bare amount. */
juce::String procAmtReadout (int type, double amount, bool x10);

/** A typed amount in the unit of the type, limited to 0..1. The "x" and "+/-"
    the SCALE and CLAMP readouts begin with are skipped, so a readout typed
    back unchanged keeps its value; times take "ms" or "s" (milliseconds when
    no unit is given). */
double procAmtFromText (int type, const juce::String& text, bool x10);

namespace veskknobtext
{
/** The value-box functions of an AMT knob for a stage type; `x10` is asked on
    every call, so switching the range changes the readout without a new pair. */
Pair procAmount (int type, std::function<bool()> x10);
} // namespace veskknobtext
