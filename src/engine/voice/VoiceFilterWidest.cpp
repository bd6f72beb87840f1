#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
#if VESK_WIDE_LANES_AVX
// The AVX-512 lane forms, run only where widestLanesAvailable() says yes.
template struct FilterLaneRuns<LaneWidth::widest>;
#endif
} // namespace veskvoice
