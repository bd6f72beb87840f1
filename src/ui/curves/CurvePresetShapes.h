#pragma once

#include "engine/modulation/CurveText.h"
#include "engine/post/EqModel.h"

/** The built-in shapes of the curve editor's PRESETS menus, and the file
    name a preset is saved under. */
namespace veskcurvepresets
{
/** The generated shapes 5000..7 (EXPONENTIAL, S SHAPE, ARCH, 3 and 4 STEPS,
    2..4 RAMP); an empty model for any other id. */
VeskMsegModel veskShapeModel (int id);

/** The fixed node shapes 1..4 (ADSR, RAMP UP, SINE, TRIANGLE); empty otherwise. */
VeskMsegModel fixedShape (int id);

/** The built-in EQ presets 1..8 (FLAT .. TELEPHONE): bands only, all on. */
veskpost::VeskEqModel builtInEq (int id);

/** The preset name with each character a file name cannot hold replaced by "_". */
juce::String fileNameFor (const juce::String& presetName);
} // namespace veskcurvepresets
