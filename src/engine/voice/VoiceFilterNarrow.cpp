#include "engine/voice/VoiceFilterLanes.h"

namespace veskvoice
{
// The SSE lane forms (an array loop on processors without SSE), which every processor runs.
template struct FilterLaneRuns<LaneWidth::narrow>;
} // namespace veskvoice
