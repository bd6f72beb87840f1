#pragma once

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

/** The stiff-string law when the partials follow it, else the fine
    harmonic-sum tuning of the fundamental. */
void estimateStiffnessAndFinePitch (AnalysisContext& context, Info& info);
} // namespace VeskSampleImport
