#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
#if VESK_WIDE_LANES_AVX
// The AVX-512 lane forms on four registers, the costliest to compile, in a unit of their own.
template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<4, HexaLanes>>;
#endif
} // namespace veskvoice
