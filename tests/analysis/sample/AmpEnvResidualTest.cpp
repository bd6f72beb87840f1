// How far the fitted amplitude envelope is from the level curve it came from.
#include "analysis/sample/AmpEnvResidual.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 44100;

// Frames come every 512 samples, about 11.6 ms at this rate, and start silent. The tests fill in
// rms themselves.
Envelopes levels (int count)
{
    Envelopes e;
    e.sampleRate = rate;
    e.hop = 512;
    e.fftSize = 2048;
    e.rms.assign ((size_t) count, 0.0f);
    return e;
}

// The curve kinds and bends keep their defaults, which the first checks below show to be straight
// lines.
Info adsr (float attack, float decay, float sustain, float release)
{
    Info info;
    info.ampAttack = attack;
    info.ampDecay = decay;
    info.ampSustain = sustain;
    info.ampRelease = release;
    return info;
}
} // namespace

TEST (AmpEnvResidual, ModelFollowsTheStageCurves)
{
    auto info = adsr (0.1f, 0.2f, 0.5f, 0.4f);
    // A release time of 1.0e9 s never arrives, so these checks see only attack, decay and sustain.
    EXPECT_EQ (ampModelLevel (info, -0.1, 1.0e9), 0.0);
    EXPECT_NEAR (ampModelLevel (info, 0.05, 1.0e9), 0.5, 1e-6);
    EXPECT_NEAR (ampModelLevel (info, 0.2, 1.0e9), 0.75, 1e-6);
    EXPECT_NEAR (ampModelLevel (info, 5.0, 1.0e9), 0.5, 1e-6);
    EXPECT_NEAR (ampModelLevel (info, 1.2, 1.0), 0.25, 1e-6) << "half way through the release";
    EXPECT_EQ (ampModelLevel (info, 1.5, 1.0), 0.0);
    // The release starts from the level reached, not from sustain: 0.5 at 0.05 s, then an eighth
    // of the 0.4 s release is gone, 0.5 x 0.875 = 0.4375.
    EXPECT_NEAR (ampModelLevel (info, 0.1, 0.05), 0.4375, 1e-6) << "released during the attack";

    // The entries are in the order attack, decay, release.
    info.ampCurveKind = { 3, 2, 4 };
    info.ampCurveBend = { 1.0f, 0.0f, 0.0f };
    EXPECT_NEAR (ampModelLevel (info, 0.05, 1.0e9), std::pow (0.5, 5.0), 1e-6) << "power attack, exponent 5";
    EXPECT_EQ (ampModelLevel (info, 0.2, 1.0e9), 1.0) << "held decay";
    EXPECT_NEAR (ampModelLevel (info, 1.1, 1.0), 0.5 - 0.5 * 0.103515625, 1e-6) << "S-curve release at a quarter";
}

TEST (AmpEnvResidual, MatchingEnvelopeLeavesNoResidualAndAWrongSustainDoes)
{
    auto e = levels (300);
    const auto info = adsr (0.1f, 0.2f, 0.5f, 0.3f);
    const int releaseFrame = 200;
    const float releaseTime = e.frameSeconds (releaseFrame);
    for (int i = 0; i < 300; ++i)
        e.rms[(size_t) i] = (float) (0.8 * ampModelLevel (info, e.frameSeconds (i), releaseTime));
    // Only the frame grid missing the exact peak is left.
    EXPECT_LT (ampEnvelopeResidual (e, 0, 280, 0.0f, releaseFrame, info), 0.01f);

    // The note sits at 0.6 of its peak, the model at 0.5: most frames miss by 0.1.
    const auto louder = adsr (0.1f, 0.2f, 0.6f, 0.3f);
    for (int i = 0; i < 300; ++i)
        e.rms[(size_t) i] = (float) (0.8 * ampModelLevel (louder, e.frameSeconds (i), releaseTime));
    // The result stays under 0.1 because attack frames agree and the gap shrinks during decay and
    // release.
    const float residual = ampEnvelopeResidual (e, 0, 280, 0.0f, releaseFrame, info);
    EXPECT_GT (residual, 0.07f);
    EXPECT_LT (residual, 0.1f);
}

TEST (AmpEnvResidual, ShortOrSilentRangesAreNotMeasured)
{
    auto e = levels (100);
    const auto info = adsr (0.01f, 0.1f, 1.0f, 0.1f);
    EXPECT_EQ (ampEnvelopeResidual (e, 10, 90, 0.0f, -1, info), -1.0f) << "silent";
    e.rms.assign (100, 0.5f);
    // The end frame is exclusive: 10 to 25 is one frame short of the 16 needed, and -1 marks a
    // range without a measurement.
    EXPECT_EQ (ampEnvelopeResidual (e, 10, 25, 0.0f, -1, info), -1.0f) << "15 frames";
    EXPECT_GE (ampEnvelopeResidual (e, 10, 26, 0.0f, -1, info), 0.0f);
}
