#pragma once

#include <vector>

namespace VeskSampleImport
{
struct AnalysisContext;
struct FilterModelFit;
struct Info;

/** Where the spectrum of the note is measured: an envelope frame, the
    window length around it and the centre sample; the frame is the one
    centred nearest the centre, where the centre had to be moved. */
struct AnalysisFrameChoice
{
    int frame = 0;
    int window = 8192;
    int centre = 8193;
};

/** Population standard deviation in dB, over the band centres, of the
    moving filter's response at its cutoff in frame `frame`: how strongly
    the filter colours the spectrum there. 0 without bands. */
double filterResponseSpread (const FilterModelFit& filter, const std::vector<float>& bandCentres, int frame,
                             double sampleRate);

/** Chooses the frame away from the onset, the glide and the release where
    the longest window fits and the spectrum is brightest (or, under a
    moving filter, least coloured by it), using `centroid` with the glide
    removed. */
AnalysisFrameChoice chooseAnalysisFrame (const AnalysisContext& context, const Info& info,
                                         const std::vector<float>& centroid);
} // namespace VeskSampleImport
