// Following the one dominant peak of a wide glide to where it settles.
#include "analysis/sample/Envelopes.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/sample/PitchSweep.h"
#include "analysis/sample/SampleFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;
namespace samples = vesktest::samples;

namespace
{
constexpr double sr = 44100.0;

/** A sine whose frequency and level follow the two curves (seconds ->). */
std::vector<float> glide (double seconds, const std::function<double (double)>& hzAt,
                          const std::function<double (double)>& levelAt)
{
    std::vector<float> x ((size_t) std::llround (seconds * sr));
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / sr;
        x[i] = (float) (levelAt (t) * std::sin (phase));
        phase += 2.0 * 3.14159265358979323846 * hzAt (t) / sr;
    }
    return x;
}

SweepResult track (const std::vector<float>& x)
{
    const auto env = analyzeEnvelopes (x, sr);
    return trackSweep (x, sr, env.activeStart, env.activeEnd, env.rms, env.hop, env.fftSize);
}

/** 400 Hz falling to 50 Hz in 150 ms, then ringing there. */
double kickHz (double t) { return t < 0.15 ? 400.0 * std::pow (50.0 / 400.0, t / 0.15) : 50.0; }
} // namespace

TEST (PitchSweep, FrameConstantsAt44k)
{
    const auto f = sweepFrames (sr);
    EXPECT_EQ (f.length, 1411);
    EXPECT_EQ (f.step, 353);
    EXPECT_EQ (f.fftSize, 8192);
    EXPECT_EQ (f.lowBin, 8);
    EXPECT_EQ (f.lobeHalfWidth, 18);
}

TEST (PitchSweep, KickSettlesAtItsRingingPitch)
{
    const auto sweep = track (glide (0.6, kickHz, [] (double t) { return 0.8 * std::exp (-t / 0.8); }));
    ASSERT_TRUE (sweep.found);
    EXPECT_NEAR (sweep.settledHz, 50.0, 4.0);
    // The first frame is 32 ms long and already hears the fall.
    EXPECT_GT (sweep.startHz, 300.0);
    EXPECT_LT (sweep.startHz, 410.0);
}

TEST (PitchSweep, LateJumpDownIsCutOff)
{
    // Down from 800 to 200 Hz, held, then an octave jump down in the last
    // quarter: without the cut that step would void the whole track.
    auto hz = [] (double t) { return t < 0.2 ? 800.0 * std::pow (0.25, t / 0.2) : (t < 0.45 ? 200.0 : 100.0); };
    const auto sweep = track (glide (0.6, hz, [] (double) { return 0.5; }));
    ASSERT_TRUE (sweep.found);
    EXPECT_NEAR (sweep.settledHz, 200.0, 10.0);
    EXPECT_NEAR (sweep.startHz, 800.0, 100.0);
}

TEST (PitchSweep, NoSweepWithoutAWideTrackedGlide)
{
    EXPECT_FALSE (track (samples::noise (1.0, sr, 0.5f)).found);
    EXPECT_FALSE (track (samples::partials ({ { 300.0, 0.5 } }, 1.0, sr)).found); // no range
    EXPECT_FALSE (track (std::vector<float> (44100, 0.0f)).found);
    EXPECT_FALSE (track (std::vector<float> (2048, 0.1f)).found); // too short
}

TEST (PitchSweep, SettlingAbove1200HzIsNotReported)
{
    // The tracker follows it, the import does not take it as the pitch.
    auto hz = [] (double t) { return t < 0.15 ? 5000.0 * std::pow (0.3, t / 0.15) : 1500.0; };
    const auto x = glide (0.6, hz, [] (double t) { return 0.8 * std::exp (-t / 0.8); });
    const auto sweep = track (x);
    ASSERT_TRUE (sweep.found);
    EXPECT_NEAR (sweep.settledHz, 1500.0, 50.0);

    vesktest::TempFolder folder;
    const auto file = folder.file ("riser.wav");
    ASSERT_TRUE (samples::writeAudio (file, { x }, sr, 32));
    const auto info = loadSample (file, nullptr, nullptr);
    EXPECT_FALSE (info.sweepDetected);
    EXPECT_EQ (info.sweepStartHz, 0.0f);
}
