#pragma once

#include <utility>

namespace VeskSampleImport
{
struct AnalysisContext;
struct Info;

/** The coarse pitch envelope of a pitched note and, with 16 points or
    more, the onset ridge laid into a working copy. */
void intakePitchEnvelope (AnalysisContext& context, Info& info);

/** The onset refit on the ridge's merged points and the pitch envelope
    stored in Info. */
void refitOnsetPitch (AnalysisContext& context, Info& info);

/** The glide divided out of the centroid and brightness tracks, then the
    analysis frame, window and centre chosen. */
void removeGlideAndChooseFrame (AnalysisContext& context, Info& info);

/** The samples over which a held pitch is heard: the hold (or, without
    one, all of the ringing) up to its release, past its first quarter
    while it settles from the onset. */
std::pair<int, int> heardPitchSpan (const AnalysisContext& c);

/** The samples over which the patch's pitch is heard as it plays the note:
    the key held up to the release, or, for a note that rings out without
    one, all of its ringing down to 40 dB under its peak, which a player
    hears while holding the key; past the first quarter of either. */
std::pair<int, int> playedPitchSpan (const AnalysisContext& c);

/** The stiff-string law when the partials follow it, else the fine
    harmonic-sum tuning of the fundamental. */
void estimateStiffnessAndFinePitch (AnalysisContext& context, Info& info);
} // namespace VeskSampleImport
