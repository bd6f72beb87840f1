#pragma once

#include "engine/voice/KeySet.h"

namespace veskvoice
{
/** What one note start leaves known about the pool for the next note start
    of the same run of note-ons (a chord arrives as many note-ons at one
    sample position, with nothing rendered between them). The next start then
    need not walk every voice again: the live count and the bound below which
    no slot is free carry over as they are, and a key that no held or
    sustained voice sounds has no voice to retire. Only the note starts
    themselves change the pool within such a run, so anything else (a render,
    another kind of event, a release) drops what is carried. Audio thread only. */
struct NoteBatchScan
{
    bool valid = false;
    int live = 0;           ///< voices sounding and not being stolen
    int firstMaybeFree = 0; ///< no slot below this is free
    /** Every key a held or sustained live voice may sound: a key outside it
        has none (a key in it may have none too: the set only grows in a run). */
    KeySet keys;
};
} // namespace veskvoice
