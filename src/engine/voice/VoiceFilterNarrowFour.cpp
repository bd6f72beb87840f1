#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
// The SSE lane forms on four groups of lanes, the costliest to compile, in a unit of their own.
template struct FilterBlockRuns<LaneWidth::narrow, LaneBlock<4, Lanes>>;
} // namespace veskvoice
