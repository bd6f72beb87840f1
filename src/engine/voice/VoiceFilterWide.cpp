#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
#if VESK_WIDE_LANES_AVX
// The AVX lane forms, run only where wideLanesAvailable() says yes, on one
// and two registers; four are in VoiceFilterWideFour.cpp.
template struct FilterBlockRuns<LaneWidth::wide, LaneBlock<1, OctoLanes>>;
template struct FilterBlockRuns<LaneWidth::wide, LaneBlock<2, OctoLanes>>;
#endif
} // namespace veskvoice
