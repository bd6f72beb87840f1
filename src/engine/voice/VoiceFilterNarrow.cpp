#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
// The SSE lane forms (an array loop on processors without SSE), which every
// processor runs, on one and two groups of lanes; four are in VoiceFilterNarrowFour.cpp.
template struct FilterBlockRuns<LaneWidth::narrow, LaneBlock<1, Lanes>>;
template struct FilterBlockRuns<LaneWidth::narrow, LaneBlock<2, Lanes>>;
} // namespace veskvoice
