/*
 * Computes the numbers and texts the module graph shows, without any state: a result depends on
 * the arguments alone. For a curve, the caller takes a point from shapeValue and can pass it
 * through functionOf with input B and the gate; envelope segments and CONTEXT readings are
 * separate paths. Selections arrive as plain ints, and an unknown one gives a neutral result
 * instead of failing.
 */
#include "ui/modulation/ModGraphMath.h"

#include "engine/modulation/EnvAdvance.h"
#include "engine/modulation/SlotShapes.h"
#include "processor/params/NoteNames.h"

#include <cmath>

float veskEnvSegmentValue (int curveType, float bend, float from, float to, float x) noexcept
{
    return tarvol::envCurve (from, to, x, curveType, bend);
}

namespace veskmodgraph
{
namespace
{
// Quintic ease from 0 to 1 whose slope and curvature are 0 at both ends; 0.5 maps to 0.5.
float smoother (float t) noexcept { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

/** Whole numbers round half away from zero. */
int rounded (float v) noexcept { return (int) std::round (v); }

juce::String signedText (float v, int decimals)
{
    // A negative number brings its own minus, so just the plus is added here.
    return (v >= 0.0f ? "+" : "") + juce::String (v, decimals);
}
} // namespace

float functionOf (int func, float a, float inputB, float gate) noexcept
{
    switch (func)
    {
        // The comparison is already settled in gate, so the four compare functions share one
        // product: gate 0 silences a, gate 1 passes it whole.
        case 1: case 2: case 3: case 4: return a * gate;
        case 5: return juce::jlimit (-1.0f, 1.0f, a + inputB);
        case 6: return juce::jlimit (-1.0f, 1.0f, a - inputB);
        case 7: return juce::jlimit (-1.0f, 1.0f, a * inputB);
        case 8: return juce::jmin (a, inputB);
        case 9: return juce::jmax (a, inputB);
        // Input B is also the fader: -1 leaves a, +1 gives B. With a = 0.8 and B = 0 the weight is
        // 0.5 and the result 0.4.
        case 10: return a + (inputB - a) * juce::jlimit (0.0f, 1.0f, 0.5f * inputB + 0.5f);
        default: return a;
    }
}

float shapeValue (int shape, float x, float randomNow, float randomNext) noexcept
{
    namespace s = tarvol::lfoshape;
    const float r0 = randomNow, span = randomNext - randomNow;
    switch (shape)
    {
        case s::sine: return std::sin (juce::MathConstants<float>::twoPi * x);
        case s::tri: return x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x;
        case s::saw: return 2.0f * x - 1.0f;
        case s::square: return x < 0.5f ? 1.0f : -1.0f;
        case s::steppy: return r0;
        case s::curvy: return r0 + span * x * x * (3.0f - 2.0f * x);
        case s::brown: return r0 + span * x;
        case s::perlin:
        {
            const float f = 2.0f * x - std::floor (2.0f * x);
            // Two layers, the double-rate one at half weight; dividing by 1.5, the sum of the
            // weights, keeps the result between the two random values.
            return ((r0 + span * smoother (f)) * 0.5f + r0 + span * smoother (x)) / 1.5f;
        }
        default: return 0.0f;
    }
}

juce::String contextValueText (int selection, float v, int ccNumber)
{
    // Caps the top end alone; selections that cannot go negative handle that themselves.
    const float c = juce::jmin (v, 1.0f);
    const auto midiLevel = [v, c] { return juce::String (v < 0.0f ? 0 : rounded (c * 127.0f)); };
    switch (selection)
    {
        case 0: case 3: case 4: case 6: case 16: case 17: return midiLevel();     // VELOCITY .. SUSTAIN
        case 1: case 12: return veskMidiNoteName (rounded (v * 36.0f + 60.0f));  // KEYTRACK, LAST NT
        case 2: case 5: case 14: return signedText (v, 2);                       // NOTE RANDOM, PITCH BEND, UNI #
        case 7: case 13: return juce::String (rounded (v * 16.0f));              // POLY, VOICE #
        case 8:                                                                   // NOTE CT
        {
            const int n = rounded (v * 7.0f);
            // The steps 0..7 stand for 1 to 8: v = 0.3 gives 2.1, n = 2 and "3/8". A negative v
            // reads "1/8".
            return juce::String (n < 0 ? 1 : juce::jmin (n, 7) + 1) + "/8";
        }
        case 9: return v >= 0.0f ? "+1" : "-1";                                    // ALT
        case 10: return juce::String (rounded (v * 48.0f)) + " st";               // CHORD
        case 11: return juce::String (v * 15.0f, 1) + "/s";                       // DENSITY
        case 15:                                                                  // INTERVAL
        {
            const int n = rounded (v * 24.0f);
            return (n >= 0 ? "+" : "") + juce::String (n) + " st";
        }
        case 18: return v >= 0.5f ? "ON" : "OFF";                                 // GATE
        case 19: return juce::String (v < 0.0f ? 0.0f : c * 4.0f, 1) + " s";      // DURATION
        // A negative ccNumber drops the CC prefix and leaves the bare level.
        case 20: return ccNumber < 0 ? midiLevel() : "CC" + juce::String (ccNumber) + " " + midiLevel();
        case 21: case 23: return juce::String (v < 0.0f ? 0.0f : c, 2);           // CHORD RANK, SLIDE
        case 22: return signedText (juce::jmax (c, -1.0f), 2);                    // NOTE BEND
        default: return {};
    }
}
} // namespace veskmodgraph
