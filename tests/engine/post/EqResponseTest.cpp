/*
 * Checks the drawn EQ curve twice over: against points known from filter theory, and against the
 * gain measured on real audio. renderResponseDbFor works out decibels from a model, a sample rate
 * and a list of frequencies without needing an EqModule object, and the small helpers here turn a
 * model text into such values. The noise test does need an object: it is prepared, given the model
 * and made to pick it up before the first block, then its output spectrum is compared with the
 * curve.
 */
#include "engine/post/EqModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The curve the editor draws is the EQ's own response: checked at points that
// follow from the filters' definitions, and against white noise run through the EQ.

using namespace veskpost;

namespace
{
constexpr double kRate = 48000.0;

VeskEqModel modelOf (const juce::String& text)
{
    VeskEqModel m;
    veskParseEqModel (text, m);
    return m;
}

std::vector<float> responseDb (const VeskEqModel& m, const std::vector<float>& freqs)
{
    // Starts from 999 dB, a value no expected curve comes near, so an entry the renderer skips
    // fails its check.
    std::vector<float> db (freqs.size(), 999.0f);
    EqModule::renderResponseDbFor (m, kRate, freqs.data(), db.data(), (int) freqs.size());
    return db;
}

float responseDbAt (const juce::String& text, float hz) { return responseDb (modelOf (text), { hz })[0]; }
} // namespace

TEST (EqResponse, NodeCurvesAtTheirDefiningPoints)
{
    struct Case { const char* text; float hz, db, tolerance; };
    // Expected values follow from the filters. Two 6 dB peaks at one frequency add up to 12 dB. A
    // low-pass has gain Q at its cutoff, and 0.7071 is -3.01 dB. A second-order high-pass falls 40
    // dB per decade, so two decades below 1000 Hz it is at -80 dB.
    const Case cases[] = {
        { "E 0 | N PEAK,1000,12,1,1", 1000.0f, 12.0f, 0.01f },
        { "E 0 | N PEAK,1000,12,1,1", 10.0f, 0.0f, 0.05f },   // two decades below
        { "E 0 | N PEAK,1000,12,1,1", 24000.0f, 0.0f, 0.01f }, // unity at Nyquist
        { "E 0 | N PEAK,1000,12,1,0", 1000.0f, 0.0f, 0.0f },   // disabled
        { "E 0 | N PEAK,1000,6,1,1 PEAK,1000,6,1,1", 1000.0f, 12.0f, 0.01f }, // nodes multiply
        { "E 0 | N LOWSHELF,200,9,0.7,1", 20.0f, 9.0f, 0.2f },
        { "E 0 | N HIGHSHELF,3000,-9,0.7,1", 20000.0f, -9.0f, 0.3f },
        { "E 0 | N LP,1000,0,0.7071,1", 1000.0f, -3.01f, 0.05f },
        { "E 0 | N HP,1000,0,0.7071,1", 10.0f, -80.0f, 1.0f },
        { "E 0", 3000.0f, 0.0f, 0.001f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (responseDbAt (c.text, c.hz), c.db, c.tolerance) << c.text << " at " << c.hz;

    // A notch evaluated at its own frequency, several times over: kept at -120 dB.
    EXPECT_EQ (responseDbAt ("E 0 | N NOTCH,1000,0,1,1 NOTCH,1000,0,1,1", 1000.0f), -120.0f);
}

TEST (EqResponse, PenCurveIsReadOnItsLogAxis)
{
    auto m = modelOf ("E 1");
    for (size_t k = 0; k < m.pen.size(); ++k)
        m.pen[k] = (float) k * 0.1f - 12.0f;
    // Without this the last point would be 13.5; the separate value shows that the top end reads
    // this very point.
    m.pen[255] = 7.0f;
    // Point k sits at 20 * 1000^(k / 255) Hz, so k = 10.5 is about 26.6 Hz. The points beside it
    // hold -11.0 and -10.9, so the curve reads -10.95 there. Below 20 Hz and above 20 kHz the end
    // points are held.
    const float between = (float) (20.0 * std::pow (1000.0, 10.5 / 255.0)); // halfway from point 10 to point 11
    const auto db = responseDb (m, { 5.0f, 20.0f, between, 20000.0f, 30000.0f });
    EXPECT_EQ (db[0], m.pen[0]);
    EXPECT_NEAR (db[1], m.pen[0], 1e-5f);
    EXPECT_NEAR (db[2], (m.pen[10] + m.pen[11]) / 2.0f, 1e-3f);
    EXPECT_NEAR (db[3], 7.0f, 1e-4f);
    EXPECT_EQ (db[4], 7.0f);
}

TEST (EqResponse, WritesNothingWithoutPointsOrFrequencies)
{
    const auto m = modelOf ("E 0 | N PEAK,1000,12,1,1");
    const float hz = 1000.0f;
    float out = 999.0f;
    EqModule::renderResponseDbFor (m, kRate, nullptr, &out, 1);
    EqModule::renderResponseDbFor (m, kRate, &hz, nullptr, 1);
    EqModule::renderResponseDbFor (m, kRate, &hz, &out, 0);
    EXPECT_EQ (out, 999.0f);

    // Built directly, not read from text: reading "E 0" would fill in the default nodes. With no
    // node the curve is flat at 0 dB.
    VeskEqModel none; // node mode without a node
    EXPECT_EQ (responseDb (none, { 50.0f, 5000.0f }), (std::vector<float> { 0.0f, 0.0f }));
}

TEST (EqResponse, WhiteNoiseThroughTheEqFollowsTheCurve)
{
    // Hann-windowed power spectra of the noise and of what the EQ made of it,
    // summed over frames after the bands' glide; their ratio around each
    // checked frequency is the EQ's gain there.
    constexpr int order = 12, frame = 1 << order, frames = 40, skip = 2 * frame;
    for (const char* text : { "E 0 | N PEAK,1000,12,1,1", "E 0 | N LOWSHELF,150,-8,0.7,1 PEAK,2500,-10,3,1 HIGHSHELF,9000,6,0.7,1" })
    {
        SCOPED_TRACE (text);
        const auto model = modelOf (text);
        EqModule eq;
        // The blocks below are at most this 256 samples long.
        eq.prepare (kRate, 256);
        eq.setModel (model);
        eq.pickUpModel();

        juce::Random random (1234);
        std::vector<float> in ((size_t) (skip + frames * frame));
        for (auto& x : in)
            x = (random.nextFloat() * 2.0f - 1.0f) * 0.25f;
        // process works in place, so the input is kept apart for the comparison.
        auto out = in;
        PostRackParams params;
        for (size_t from = 0; from < out.size(); from += 256)
            eq.process (out.data() + from, nullptr, (int) std::min<size_t> (256, out.size() - from), params);

        juce::dsp::FFT fft (order);
        juce::dsp::WindowingFunction<float> hann ((size_t) frame, juce::dsp::WindowingFunction<float>::hann, false);
        // Sums of power per bin, since a single noise frame scatters widely and 40 frames even it
        // out.
        std::vector<double> powerIn (frame / 2), powerOut (frame / 2);
        // The frequency-only transform needs room for twice the frame length and overwrites it,
        // hence the refill before each pass.
        std::vector<float> work (2 * frame);
        for (int f = 0; f < frames; ++f)
            for (auto* pass : { &powerIn, &powerOut })
            {
                const auto& signal = pass == &powerIn ? in : out;
                std::fill (work.begin(), work.end(), 0.0f);
                std::copy_n (signal.begin() + skip + f * frame, frame, work.begin());
                hann.multiplyWithWindowingTable (work.data(), (size_t) frame);
                fft.performFrequencyOnlyForwardTransform (work.data());
                for (int k = 0; k < frame / 2; ++k)
                    (*pass)[(size_t) k] += (double) work[(size_t) k] * work[(size_t) k];
            }

        for (float hz : { 60.0f, 150.0f, 400.0f, 1000.0f, 2500.0f, 5000.0f, 9000.0f, 15000.0f })
        {
            // Bins are 48000 / 4096 = 11.7 Hz apart. For 1000 Hz, 85.3 rounds to bin 85 and bins
            // 83 to 87 are summed. At 60 Hz the span is bins 3 to 7, still clear of DC.
            const int centre = juce::roundToInt (hz * frame / kRate);
            double sumIn = 0.0, sumOut = 0.0, curvePower = 0.0;
            std::vector<float> binHz;
            for (int k = centre - 2; k <= centre + 2; ++k)
            {
                sumIn += powerIn[(size_t) k];
                sumOut += powerOut[(size_t) k];
                binHz.push_back ((float) (k * kRate / frame));
            }
            for (float db : responseDb (model, binHz))
                curvePower += std::pow (10.0, db / 10.0) / (double) binHz.size();
            EXPECT_NEAR (10.0 * std::log10 (sumOut / sumIn), 10.0 * std::log10 (curvePower), 0.5) << hz << " Hz";
        }
    }
}
