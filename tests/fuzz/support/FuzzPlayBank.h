#pragma once

#include "play/SlotBank.h"

/** The range checks of the PLAY bank shared by the fuzz targets that load it. */
namespace veskfuzz
{
/** The first fault found in a pattern and its lanes (a value outside the
    range of its control, a non-finite number), or null. */
const char* patternFault (const VeskPlay::Pattern& pattern, const VeskPlay::Lanes& lanes);

/** The first fault in a slot's settings, or null. */
const char* paramsFault (const VeskPlay::Params& params);

/** Every slot's content in range, every slot published, and each used
    slot's published block the same as its record. */
void requirePlayBankInRange (const VeskPlay::SlotBank& bank);
} // namespace veskfuzz
