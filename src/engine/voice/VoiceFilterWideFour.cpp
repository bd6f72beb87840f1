#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
#if VESK_WIDE_LANES_AVX
// The AVX lane forms on four registers, the costliest to compile, in a unit of their own.
template struct FilterBlockRuns<LaneWidth::wide, LaneBlock<4, OctoLanes>>;
#endif
} // namespace veskvoice
