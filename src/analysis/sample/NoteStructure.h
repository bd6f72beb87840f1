#pragma once

#include <vector>

namespace VeskSampleImport
{
/** The phases of the note in a level envelope: a held stretch and, when the
    level falls away after it, the frame where the release begins. Frame
    indices count into the whole envelope. */
struct Structure
{
    bool found = false;
    bool hasRelease = false;
    bool shortHold = false;           // the short-hold fallback found it
    int sustainStart = 0;
    int sustainEnd = 0;               // inclusive
    int releaseStart = 0;
    float sustainLevel = 0.0f;        // mean level of the held stretch
    float peak = 0.0f;                // onset peak, a short moving average
};

/** Looks for a long steady plateau of the smoothed level between frames
    `first` and `last`; a quieter, long enough plateau after the loudest one is
    taken as the sustain. Keeps `peak` when nothing is found. */
Structure findStructureMain (const std::vector<float>& env, int first, int last, float hopSeconds);

/** The fallback for notes that hold briefly and stop: a short hold followed
    by a quick fall and little file after it. Always reports a release. */
Structure findShortHold (const std::vector<float>& env, int first, int last, float hopSeconds);

/** `findStructureMain`, replaced whole by `findShortHold` when it finds nothing. */
Structure findStructure (const std::vector<float>& env, int first, int last, float hopSeconds);

/** The fixed context of the steady-frame collector. */
struct SteadyFrameContext
{
    int firstActive = 0;
    int lastActive = 0;
    Structure structure;
    int hop = 512;
    int rateClass = 1;                // frame size / 2048
    int settlingMargin = 0;           // samples after the onset to keep clear of
    int maxWindow = 16384;            // max(sampleRate / 48000, 1) x 16384
};

/** Fills `frames` with every active frame far enough from the onset and from
    the release (or the last active frame) for a window of at least
    `minWindow` samples to fit around it. */
void collectSteadyFrames (const SteadyFrameContext& context, int minMargin, int minWindow, std::vector<int>& frames);
} // namespace VeskSampleImport
