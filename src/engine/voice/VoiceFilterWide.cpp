#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
#if VESK_WIDE_LANES_AVX
// The AVX lane forms, run only where wideLanesAvailable() says yes.
template struct FilterLaneRuns<LaneWidth::wide>;
#endif
} // namespace veskvoice
