#pragma once

#include "engine/wavetable/TableParams.h"
#include "engine/wavetable/TableSet.h"

namespace vesktable
{
/** The table set the last generator rendered before its thread started, and
    the parameters it was rendered from, shared by every generator in the
    process. Each instance of the plug-in starts from the same patch (a host
    scanning its plug-ins, a session opening track after track), and copying
    the set costs a fraction of rendering it again. Only sets that follow
    from their parameters alone (no drawn cycle, no literal table) are kept.
    Safe from any thread; never called by the audio thread. */
class InitialSetCache
{
public:
    /** Fills `set` from the kept set when that was rendered from the same
        table inputs and blur flags as `params`, with as many tables. */
    static bool copyInto (const VeskTableParams& params, VeskTableSet& set);
    /** Keeps a copy of `set`, rendered from `params`, in place of the last. */
    static void keep (const VeskTableParams& params, const VeskTableSet& set);
};
} // namespace vesktable
