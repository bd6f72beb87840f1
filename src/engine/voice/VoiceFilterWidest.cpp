#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
#if VESK_WIDE_LANES_AVX
// The AVX-512 lane forms, run only where widestLanesAvailable() says yes, on
// one AVX register and on one and two AVX-512 ones; four are in VoiceFilterWidestFour.cpp.
template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<1, OctoLanes>>;
template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<1, HexaLanes>>;
template struct FilterBlockRuns<LaneWidth::widest, LaneBlock<2, HexaLanes>>;
#endif
} // namespace veskvoice
