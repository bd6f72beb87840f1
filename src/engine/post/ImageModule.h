#pragma once

#include "engine/post/EqModule.h"
#include "engine/post/SvfSection.h"

#include <array>
#include <vector>

namespace veskpost
{
/** IMAGE: mid/side width, an all-pass-diffused copy of the mid added to the
    side (space), and a high-pass on the side that keeps the bass mono. */
class ImageModule
{
public:
    static constexpr int tailSamples = 4096;

    void prepare (double sampleRate);
    /** Empties the lines and bass-mono filters (smoothers stay). */
    void reset() noexcept;
    /** Stereo only: a mono block (right null) is left untouched. */
    void process (float* left, float* right, int numSamples, const PostRackParams& params) noexcept;

    struct Line
    {
        std::vector<float> data;
        int pos = 0;
    };

    double sampleRate = 44100.0;
    std::array<Line, 5> lines;
    SvfSection bassHp1, bassHp2;
    Smoother widthS, spaceS, bassOnS, bassFreqS;
    bool ready = false;
    bool redesign = true;
    int tail = 0;
};
} // namespace veskpost
