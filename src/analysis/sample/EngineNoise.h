#pragma once

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/SampleInfo.h"

namespace VeskSampleImport
{
/** The noise settings of one wavetable engine, read from its cycle build. */
struct EngineNoise
{
    float nhrDb = -200.0f;
    float noise = 0.0f;          // amount 0..1
    float noiseTone = 0.5f;      // 0.5 neutral
    float noiseCharacter = 0.0f; // 0, or 0.1..1
    float subOctave = 0.0f;      // 0, or 0.08..1
    bool upperNoiseUsed = false; // the upper-band ratio stood in for the overall one
};

/** True when the sound moves or stacks in a way a single cycle cannot hold
    (detected modulation, unison, a sweep or a chord); its noise is then not
    trusted as an engine setting. */
bool isComplexSound (const Info& info) noexcept;

/** True when other partials fill the gaps between the harmonics (unison, a
    sweep or a chord), so that what lies there is not the sound's noise. A
    tremolo or a vibrato leaves the gaps to the noise. */
bool stacksPartials (const Info& info) noexcept;

/** True when the partials themselves move or stack (a vibrato, unison, a
    sweep or a chord): a single cycle's sub-octave would not follow them. A
    wobble of the level or the brightness leaves them where they are. */
bool movesPartials (const Info& info) noexcept;

/** True when the floor between the partials in the cycle's window is
    peaky: its mean stands well over its median, as the leakage of the
    partials or other partials standing in the gaps leave it. */
bool floorPeaky (const CycleMeasure& measure) noexcept;

/** How a vibrato swings the partials of the sound, or that they are a chord's; none for one steady note. */
PartialSwing partialSwing (const Info& info) noexcept;

/** True when the cycle build heard partials at half the fundamental's odd
    multiples loud enough for the engine's sub-octave to play them (0.08 of
    the fundamental or more). */
bool subOctaveHeard (const CycleMeasure& measure) noexcept;

/** Turns a cycle measure into an engine's noise amount, colour, character
    and sub-octave level. A `stacked` sound gets no noise; one whose
    partials move (`partialsMove`) no sub-octave. A floor too quiet or too
    peaky in the cycle's window to be taken for noise is played where it
    stands clear between the partials over the whole hold
    (`floorHeldClear`); a peaky one in its colour however quiet. */
EngineNoise engineNoise (const CycleMeasure& measure, double sampleRate, bool partialsMove, bool stacked,
                         bool pitched, bool floorHeldClear = false) noexcept;

/** Writes the values to the engine A fields (or B when `engineB`), with the
    harmonics its cycle keeps of the `bandHarmonics` it was read over. */
void storeEngineNoise (const EngineNoise& noise, int harmonics, int bandHarmonics, bool engineB, Info& info) noexcept;
} // namespace VeskSampleImport
