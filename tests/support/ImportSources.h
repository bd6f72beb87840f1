#pragma once

#include <array>

#include "analysis/sample/SampleFiles.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Source notes for importing a whole patch from one played note: one per
    family of sound, each made here from its recipe, with the facts of how it
    was made. 48 kHz mono. */
namespace vesktest::sources
{
constexpr double sourceRate = 48000.0;

struct SourceNote
{
    juce::String family;
    samples::Channels channels;
    int midiNote = 60;
    /** The note's own tuning against its key, in cents. */
    double fineCents = 0.0;
    /** Seconds of silence before the note starts (0: it starts at the file's first sample). */
    double onset = 0.0;
    /** The envelope as made, in seconds (decay 0: none; the level holds after the attack). */
    double attack = 0.0, decay = 0.0, release = 0.0;
    /** When the note is let go, in seconds into the file. */
    double noteOff = 0.0;
    /** How often a stack of copies evenly apart in pitch beats (neighbouring
        copies of the fundamental drifting a period apart), in seconds; 0 for
        a note that is no such stack. */
    double beatSeconds = 0.0;

    double keyHz() const;
    double seconds() const { return (double) channels.front().size() / sourceRate; }
    /** How long the key is held: from the note's start to its note-off. */
    double heldSeconds() const { return noteOff - onset; }
    /** What follows the note-off in the file. */
    double tailSeconds() const { return seconds() - noteOff; }
};

/** Every family, first after a short silence, then each again starting at
    the file's first sample (its name ending in " @0"). */
std::vector<SourceNote> importFamilies();

/** The note of one family (as named in importFamilies, after its silence);
    an empty note when there is no such family. */
SourceNote familyNote (const juce::String& family);

/** The note of one family made at another key and tuning (`fineCents` off
    the key), after its silence, named `name`; an empty note when there is
    no such family. */
SourceNote familyNoteAt (const juce::String& family, const juce::String& name, int midiNote, double fineCents);

/** A saw held for `heldSeconds` at `midiNote` through a resonant 24 dB
    low-pass of `resonance` opening from under its fundamental to 5 kHz over
    the hold, as the "resonant sweep" family is made, tuned `fineCents` off
    the key (its name then ending in the cents); after its silence, or from
    the file's first sample (its name then ending in " @0"). */
SourceNote resonantSweepNote (int midiNote, double heldSeconds, double resonance, bool fromFirstSample,
                              double fineCents = 0.0);

/** A pluck of the suite's kind (saw and square through a low-pass that
    closes as it rings) after the lead silence, with its own key, level
    envelope, drive over full scale (above 1: clipped) and room (seconds
    to 60 dB; 0: dry). */
struct PluckSpec
{
    juce::String family;
    int midiNote = 52;
    double held = 1.2, decay = 0.6, sustain = 0.3, release = 0.15;
    double clipDrive = 0.0, roomSeconds = 0.0;
    /** The linear rise to the peak, in seconds. */
    double attack = 0.005;
    /** Whether the note starts at the file's first sample (no lead silence). */
    bool fromFirstSample = false;
    /** Whether the note is a struck stiff string (its partials ringing out,
        the higher shorter) in place of the pluck. */
    bool struck = false;    /** The time constant (seconds) of the pluck's closing low-pass. */
    double filterClose = 0.3;
};
SourceNote pluckNote (const PluckSpec& spec);

/** A low plucked string: its harmonic series (harmonic k at
    1/k^`partialSlope`, ringing out at `partialFall` x (k - 1) per second on
    top of the whole note's fall), over its body's low mode at `bodyHz`
    (standing `bodyDb` over the fundamental at the strike and dying away
    with `bodyFall` seconds; none at -200 dB), held `held` seconds after a
    short silence, then let go over 0.15 s. Under it a dark floor riding its
    level: white noise peaking at `floorLevel` times the fundamental's
    amplitude (0 none) through `floorPoles` one-pole low-passes at
    `floorHz`; and a steady white hiss that does not ride it, peaking
    `hissDb` under the note's peak (none at -200 dB), as a recording's
    quietest bits leave one. */
struct LowStringSpec
{
    juce::String family;
    int midiNote = 28;
    double partialFall = 0.25, held = 1.2, bodyHz = 0.0, bodyDb = -200.0, bodyFall = 0.07;
    float floorLevel = 0.0f;
    double floorHz = 600.0, hissDb = -200.0;
    int seed = 1;
    double partialSlope = 1.0;
    int floorPoles = 2;
};
SourceNote lowStringNote (const LowStringSpec& spec);

/** A struck stiff string made as the "stiff string sharp" family is (its
    strike, partials and release), at its own key and tuning, with its own
    stiffness B and every partial's ring time `ringScale` times the
    family's (its level falling to 10 % in about `ringScale` seconds). */
struct StiffStringSpec
{
    juce::String family;
    int midiNote = 50;
    double fineCents = 15.0, stiffness = 4.0e-4, ringScale = 1.0, held = 1.4;
    bool fromFirstSample = false;
};
SourceNote stiffStringNote (const StiffStringSpec& spec);

/** An ensemble made as the "ensemble" family is (its swell, hold and
    release), of one copy at each of `detuneCents` from the key, each with
    a vibrato of its own `vibratoCents` deep. */
SourceNote ensembleNote (const juce::String& family, int midiNote, const std::vector<double>& detuneCents,
                         double vibratoCents);

/** A saw bowed with a vibrato of `vibratoCents` peak to peak at `vibratoHz`
    from its start, through the "bowed vibrato" family's body of sharp
    resonances (or none), its level swung by a tremolo of `tremoloDb` peak to
    peak at `tremoloHz`, and falling over `decay` seconds (0: none; an
    exponential fall, 10 % of the way left then) onto `sustain`. */
struct SwingSpec
{
    juce::String family;
    int midiNote = 55;
    double held = 1.8, vibratoHz = 5.6, vibratoCents = 26.0;
    bool throughBody = true;
    /** Where the body's narrow high resonance stands and how strong it is. */
    double highResonanceHz = 6150.0, highResonancePeak = 40.0;
    double tremoloHz = 0.0, tremoloDb = 0.0;
    double decay = 0.0, sustain = 1.0;
    bool fromFirstSample = false;
};
SourceNote swingingNote (const SwingSpec& spec);

/** A stack of copies of one level of a tone whose harmonic k stands at
    k^-`slope` (a saw at 1; a softer tone above), `copies` of them spread
    evenly over +-`detuneCents` around the key, each from its own phase,
    rising in 5 ms, held for `held` seconds and let go over `release` (20 dB
    down then). */
struct EvenStack
{
    juce::String family;
    int midiNote = 60;
    int copies = 5;
    double detuneCents = 10.0;
    double held = 1.6, release = 0.4;
    double slope = 1.0;
};
SourceNote evenStackNote (const EvenStack& stack);

/** A stack of saws of one level, `copies` of them spread evenly over
    +-`detuneCents` around the key, each from its own phase, swelling over `swellSeconds` and then held
    for a second: in a straight line from silence, in a straight line in dB
    from 36 dB under its held level, or from 55 % of it at once onto it along
    a smooth crescendo. Held, it sags `sagDb` in a straight line in dB
    until it is let go. */
enum class SwellShape
{
    linear,
    exponential,
    crescendo
};
struct StackSwellSpec
{
    juce::String family;
    int midiNote = 60;
    int copies = 3;
    double detuneCents = 10.0;
    double swellSeconds = 1.0;
    SwellShape shape = SwellShape::linear;
    double sagDb = 0.0;
};
SourceNote stackSwellNote (const StackSwellSpec& spec);

/** A bowed or blown tone whose level swells from silence to its peak over
    `peakSeconds`, as a straight ramp, and then sags `sagDb` in a straight
    line in decibels until it is let go `sagSeconds` later (0.3 s release),
    its level wandering on the way by about `wanderDb`, slowly and never
    repeating (three sines of unrelated rates under 2 Hz), as a player's
    bow or breath does. */
struct SaggingSwellSpec
{
    juce::String family;
    int midiNote = 55;
    double peakSeconds = 1.0, sagDb = 5.0, sagSeconds = 0.5, wanderDb = 0.5;
    int seed = 1;
};
SourceNote saggingSwellNote (const SaggingSwellSpec& spec);

/** A saw that falls from its strike over `decay` seconds (to 10 % of the
    way, exponentially) onto `sustain` of its peak, held `held` seconds,
    whose vibrato of `vibratoCents` peak to peak at `vibratoHz` sets in at
    `vibratoFrom` and grows to its full swing 0.3 s later: a note whose
    level still settles when its vibrato sets in. */
struct SettlingVibratoSpec
{
    juce::String family;
    int midiNote = 64;
    double decay = 0.6, sustain = 0.5, held = 1.8, vibratoFrom = 0.3, vibratoCents = 50.0, vibratoHz = 5.5;
};
SourceNote settlingVibratoNote (const SettlingVibratoSpec& spec);

/** A breathy tone made as the "breathy tone" family is (its envelope and
    hold): harmonics falling as k^-slope over white noise of `breathLevel`
    through a fixed low-pass at `breathHz`. */
struct BreathySpec
{
    juce::String family;
    int midiNote = 67;
    double slope = 2.0;
    float breathLevel = 0.25f;
    double breathHz = 4000.0;
    int seed = 7;
};
SourceNote breathyNote (const BreathySpec& spec);

/** A sung vowel at `midiNote`: a saw's harmonics and white breath of
    `breathLevel` through the same throat, three formant peaks and a steep
    fall above `topHz`, so the floor between the partials rises under the
    formants and sinks far under them above the last one. Sung by `voices`
    singers, they stand evenly over `spreadCents` about the key, each
    drifting slowly a few cents on its own, as a choir's do. */
struct SungSpec
{
    juce::String family;
    int midiNote = 60;
    std::array<double, 3> formantHz { 700.0, 1200.0, 3200.0 };
    float breathLevel = 0.1f;
    double topHz = 4500.0;
    int seed = 7;
    int voices = 1;
    double spreadCents = 0.0;
};
SourceNote sungNote (const SungSpec& spec);

/** A plain saw note 3 s long, for timing the import. */
/** A held harmonic tone (partials as 1/k^`slope`) that falls in two
    rates after its strike (rising in 3 ms and holding `holdSeconds`): its
    level the sum of a fast part, `dropDb` over the slow one at the strike
    and dying away with `fastSeconds` (time constant), and a slow ring falling
    `ringDbPerSecond` from there, as a plucked or struck string whose upper
    modes die first; held `held` seconds after a short silence, then let go
    over 0.15 s. */
struct TwoRateSpec
{
    juce::String family;
    int midiNote = 40;
    double dropDb = 8.0, fastSeconds = 0.08, ringDbPerSecond = 12.0, holdSeconds = 0.0, held = 1.0, slope = 1.0;
};
SourceNote twoRateNote (const TwoRateSpec& spec);

SourceNote threeSecondNote();
} // namespace vesktest::sources
