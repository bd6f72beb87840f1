#include "analysis/resynth/ResynthPlan.h"

#include "analysis/resynth/DrawFit.h"
#include "engine/wavetable/FrameStages.h"

#include "analysis/sample/PlayedFilterLevel.h"
#include "analysis/sample/ResoFit.h"
#include "analysis/sample/Resonance.h"
#include "analysis/sample/StackEnvelope.h"
#include "state/LockGroups.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace VeskSampleResynth
{
namespace
{
/** Breath or bow noise at a note's onset reads, to a pitch tracker, as a
    pitch far above the tone's, falling onto it as the tone takes over: a
    glide of more than an octave on a note that carries such noise is that
    onset, not a pitch the note plays. */
bool breathReadAsGlide (const VeskSampleImport::Info& info)
{
    constexpr float octaveCents = 1200.0f, noisyNote = 0.1f;
    // The noise as heard, not as played: a breath held down under the top
    // of the band is still the breath the tracker read.
    return std::abs (info.pitchEnvAmount) > octaveCents
           && std::max ({ info.noiseHeard, info.noiseA, info.noiseB }) >= noisyNote;
}

void appendEngine (std::vector<Write>& out, const VeskEngineParams& e, const juce::String& suffix, float air,
                   float airColor, float mesh, float weight, float pan)
{
    const std::pair<const char*, float> values[] = {
        { "bright", e.bright },   { "soft", e.soft },       { "full", e.full },         { "jag", e.jag },
        { "warp", e.warp },       { "stretch", e.stretch }, { "drive", e.drive },       { "formant", e.formant },
        { "shape", (float) e.shape }, { "pw", e.pw },       { "crush", e.crush },       { "cycle", e.cycle },
        { "cyclekey", e.cyclekey ? 1.0f : 0.0f },           { "air", air },             { "aircolor", airColor },
        { "mesh", mesh },         { "weight", weight },     { "pan", pan }
    };
    for (const auto& [id, value] : values)
        out.push_back ({ juce::String (id) + suffix, value });
}

/** The sub-octave level an engine plays for one read against the note's
    fundamental. The engine sets the sub-octave on the scale of its cycle's
    harmonics, and a drawn cycle's harmonics are scaled to its largest one:
    where the fundamental is not the largest (an organ's octave over it),
    the sub-octave would play louder than the fundamental by as much. */
float playedSubOctave (float overFundamental, bool drawn, const std::array<float, drawnSize>& cycle)
{
    if (! drawn || ! (overFundamental > 0.0f))
        return overFundamental;
    // The reader takes two periods; harmonic h is its bin 2h.
    std::vector<float> twoPeriods ((size_t) vesktable::frameLength);
    for (size_t i = 0; i < twoPeriods.size(); ++i)
        twoPeriods[i] = cycle[i % (size_t) drawnSize];
    std::array<double, 257> magnitude {};
    harmonicMags (twoPeriods.data(), magnitude);
    const double largest = *std::max_element (magnitude.begin() + 1, magnitude.end());
    return largest > 0.0 ? (float) (overFundamental * magnitude[1] / largest) : overFundamental;
}

/** The unison blend that plays a stack's outermost copies at `outerLevel`
    of its middle one's: the engine lowers each copy by 0.9 x (1 - blend) x
    its distance from the middle, 1 at the edges. */
float unisonBlendFor (float outerLevel)
{
    return std::clamp (1.0f - (1.0f - outerLevel) / 0.9f, 0.0f, 1.0f);
}

bool bit (int mask, vesklocks::Group group) { return (mask & (1 << (int) group)) != 0; }

/** How a stack whose copies start evenly stepped apart is played so that
    its copies line up when the source's do. The engine steps its voices'
    start phases by half a period over the stack (SPREAD) or starts them
    together (FREE); the copies then stand apart by the source's step only
    after their phases have drifted by the difference, which a short swell
    of the detune at the note's start gives them: the detune rises by the
    headroom above it for `seconds`, then comes back at once. */
struct StackLineUp
{
    bool on = false;
    float phaseMode = 1.0f;
    float cents = 0.0f, seconds = 0.0f;
};

/** How closely a stack's phase step is read from the swells of its level,
    which are broad against it: a tenth of a period. */
constexpr double stackStepReadWithin = 0.1;

StackLineUp stackLineUp (const VeskSampleImport::Info& info)
{
    StackLineUp best;
    const int voices = info.unisonVoices;
    const float detune = info.unisonDetuneCents, headroom = 50.0f - detune;
    const double beatSeconds = VeskSampleImport::stackBeatSeconds (info.fundamentalHz, detune, voices);
    if (! info.unisonFound || info.unisonInPhase || ! (info.unisonPhaseStep >= 0.0f) || ! (beatSeconds > 0.0)
        || ! (headroom >= 1.0f))
        return best;
    // The beat's rate grows with the detune, so a swell of A cents held for
    // T seconds adds A x T x (beat rate / detune) to the step.
    const double stepPerCentSecond = 1.0 / (beatSeconds * detune);
    for (const auto [mode, engineStep] : { std::pair { 0.0f, 0.5 / voices }, { 2.0f, 0.0 } })
    {
        // The engine's own start may stand a little past the source's step:
        // the swell, which only adds to the step, would then drift the
        // copies most of a period round to it, spreading them through the
        // onset (the stack rising over 150 ms where its source's copies,
        // started together and read 0.06 of a period off, rise in 10).
        // A step within what its reading tells of the engine's start is
        // played from the start as it stands.
        double missing = std::fmod ((double) info.unisonPhaseStep - engineStep + 2.0, 1.0);
        if (missing > 1.0 - stackStepReadWithin)
            missing = 0.0;
        const double seconds = missing < stackStepReadWithin ? 0.0 : missing / (headroom * stepPerCentSecond);
        // A swell lasting more than half a beat is heard as a wider stack.
        if (seconds > 0.5 * beatSeconds || (best.on && seconds >= best.seconds))
            continue;
        best = { true, mode, seconds > 0.0 ? headroom : 0.0f, (float) seconds };
    }
    return best;
}

/** Filter 1's envelope amount from `base` (the cutoff written) that holds
    the filter at `ceiling` (normalised) where the read envelope holds it
    higher: a filter that opens slowly to fully open keeps its opening and
    settles at the noise's low-pass. */
float amountHeldAt (const VeskSampleImport::Info& info, float base, float ceiling)
{
    const float held = info.filterEnvBase + info.filterEnvAmount * info.filterSustain;
    if (! (info.noiseLowpassHz > 20.0f) || held <= ceiling || info.filterEnvAmount <= 0.0f)
        return info.filterEnvAmount;
    if (held <= base + 1.0e-6f)
        return 0.0f;
    return info.filterEnvAmount * std::max (0.0f, ceiling - base) / (held - base);
}
} // namespace

bool playsTwoSections (const VeskSampleImport::Info& info, bool filterWritable)
{
    return filterWritable && info.filterEnvValid && info.filterMoving && VeskSampleImport::playsTwoFilterSections (info);
}

std::vector<Write> estimates (const Analysis& a, bool msegAllowed, bool filterWritable)
{
    const auto& info = a.info;
    const bool useMseg = msegAllowed && info.brightMsegValid;
    std::vector<Write> out;
    out.reserve (96);
    const auto add = [&out] (const char* id, float value) { out.push_back ({ id, value }); };

    appendEngine (out, a.estimateA, {}, a.airA, info.noiseToneA, info.noiseCharacterA,
                  playedSubOctave (info.subOctaveA, a.useDrawnA, a.drawnA), info.pan);
    appendEngine (out, a.estimateB, "_b", a.airB, info.noiseToneB, info.noiseCharacterB,
                  playedSubOctave (info.subOctaveB, a.useDrawnB, a.drawnB), info.pan);

    add ("engmode", 1.0f);
    add ("position", info.position);
    add ("posspread", info.positionSpread);

    if (info.pitched)
    {
        const bool resoTunes = filterWritable && info.resoTuneSet && info.resoFitAccepted;
        add ("pitch", (resoTunes ? info.resoFineTuneCents : info.fineTuneCents) / 100.0f);
    }

    if (info.filterEnvValid)
    {
        // Two sections in series are each a 12 dB low-pass, and filter 2
        // plays what filter 1 plays.
        const bool series = playsTwoSections (info, filterWritable);
        const auto filterWrite = [&] (const char* id, float value) {
            add (id, value);
            if (series)
                out.push_back ({ "f2_" + juce::String (id), value });
        };
        if (series)
            out.push_back ({ "filt2route", 0.0f }); // SERIAL: the second section after the first
        filterWrite ("filttype", info.filterMoving ? (float) info.filterKind : 0.0f);
        if (info.filterMoving)
            filterWrite ("filtslope", series ? 0.0f : (float) info.filterFourPole);
        const float noiseCutoff = info.noiseLowpassHz > 20.0f ? std::log (info.noiseLowpassHz / 20.0f) / std::log (1000.0f) : 1.0f;
        const float base = std::min (info.filterEnvBase, noiseCutoff);
        filterWrite ("cutoff", useMseg ? info.brightMsegRange[1] : base);
        const float amount = useMseg ? 0.0f : amountHeldAt (info, base, noiseCutoff);
        filterWrite ("filtenv", amount);
        // A still filter written fully open rings its resonance at the top
        // of its range, over whatever harmonics lie there, not where the
        // resonance was read: there it plays no more than a reading of no
        // peak.
        const bool stillOpen = ! useMseg && ! info.filterMoving && base >= 0.999f && amount == 0.0f;
        filterWrite ("resonance", stillOpen ? std::min (info.resonance, VeskSampleImport::unpeakedResonance) : info.resonance);
        filterWrite ("fattack", info.filterAttack);
        filterWrite ("fdecay", info.filterDecay);
        filterWrite ("fsustain", info.filterSustain);
        filterWrite ("frelease", info.filterRelease);
        add ("aattack", info.ampAttack);
        add ("adecay", info.ampDecay);
        add ("asustain", info.ampSustain);
        add ("arelease", info.ampRelease);
    }

    add ("body_mix", info.bodyFound ? info.bodyAmount : 0.0f);
    add ("body_f1", info.bodyFreq[0]);
    add ("body_f2", info.bodyFreq[1]);
    add ("body_f3", info.bodyFreq[2]);
    add ("body_g1", info.bodyGain[0]);
    add ("body_g2", info.bodyGain[1]);
    add ("body_g3", info.bodyGain[2]);
    add ("body_q", info.bodyQ);

    add ("univoices", info.unisonFound ? (float) info.unisonVoices : 1.0f);
    add ("unidetune", info.unisonFound ? info.unisonDetuneCents : 0.0f);
    add ("uniblend", info.unisonFound ? unisonBlendFor (info.unisonOuterLevel) : 1.0f);
    // Copies that start in phase start loudest. Any other stack starts its
    // voices at random phases, so it starts at its average level: spread
    // phases step evenly across the voices, and with evenly spaced detunes
    // they line up only late in the first beat, leaving the note's first
    // half-second quieter than its hold.
    // A stack whose copies step evenly apart gets the phases that line its
    // copies up when the source's do.
    const auto lineUp = stackLineUp (info);
    add ("uniphase", ! info.unisonFound ? 0.0f : (info.unisonInPhase ? 2.0f : (lineUp.on ? lineUp.phaseMode : 1.0f)));
    if (info.widthFound)
        add ("uniwidth", info.width);

    if (info.imageWidth > 0.0f)
    {
        add ("postImg_space", info.imageWidth);
        add ("postImg_width", 1.0f);
    }

    if (filterWritable && info.resoFitAccepted)
    {
        add ("f2_filttype", 9.0f);
        add ("f2_cutoff", info.resoTone);
        add ("f2_resonance", info.resoDecay);
        add ("f2_filtenv", 0.0f);
        add ("f2_fattack", VeskSampleImport::resoStrikeAttackSeconds);
        add ("f2_keytrack", 1.0f);
        add ("f2_filtreso_material", (float) info.resoMaterial);
        add ("f2_filtreso_modes", (float) info.resoModes);
        add ("f2_filtreso_damp", info.resoDampTilt);
        add ("f2_filtreso_pos", info.resoPosition);
        add ("f2_filtreso_autogain", 0.0f);
        add ("f2_filtreso_gain", info.resoGainDb);
        add ("f2_filtreso_excite", VeskSampleImport::resoStrikeExcite);
    }
    return out;
}

Plan buildPlan (const Analysis& a, int lockMask)
{
    using G = vesklocks::Group;
    const auto& info = a.info;
    const bool engines = ! bit (lockMask, G::engines), filter = ! bit (lockMask, G::filter),
               amp = ! bit (lockMask, G::amp), mod = ! bit (lockMask, G::mod), post = ! bit (lockMask, G::post);

    Plan plan;
    plan.lockMask = lockMask;
    std::set<juce::String> taken;
    for (auto& write : estimates (a, (lockMask & 0x14) == 0, filter))
    {
        const int group = vesklocks::groupForParam (write.paramId);
        if (group >= 0 && (lockMask & (1 << group)) != 0)
            continue;
        if (taken.insert (write.paramId).second)
            plan.writes.push_back (std::move (write));
    }

    plan.enginesWritable = engines;
    plan.sourceWritable = engines;
    plan.ampShapesWritable = amp && mod;
    plan.filterShapesWritable = filter && mod;
    plan.ampCurveKind = info.ampCurveKind;
    plan.ampCurveBend = info.ampCurveBend;
    plan.filterCurveKind = info.filterCurveKind;
    plan.filterCurveBend = info.filterCurveBend;
    plan.modWritable = mod;
    plan.useDrawnA = engines && a.useDrawnA;
    plan.useDrawnB = engines && a.useDrawnB;
    plan.drawnA = a.drawnA;
    plan.drawnB = a.drawnB;
    plan.postImage = post && info.imageWidth > 0.0f;
    plan.resonator = filter && info.resoFitAccepted;
    plan.filterSeries = playsTwoSections (info, filter);
    plan.burst = mod && info.burstFound;
    plan.burstAmount = info.burstAmount;
    plan.burstTime = info.burstTime;
    plan.pitchEnv = mod && info.pitchEnvValid && ! (plan.resonator && info.resoTuneSet) && ! breathReadAsGlide (info);
    plan.pitchEnvSemitones = info.pitchEnvAmount / 100.0f;
    plan.pitchEnvDecay = info.pitchEnvDecay;
    plan.pitchEnvDecayBend = info.pitchEnvDecayBend;
    plan.pitchEnvDecayShape = info.pitchEnvDecayShape;
    plan.pitchEnvAttack = info.pitchEnvHasAttack ? info.pitchEnvAttack : 0.001f;
    plan.pitchEnvAttackBend = info.pitchEnvAttackBend;
    plan.pitchEnvAttackShape = info.pitchEnvAttackShape;
    plan.brightMsegOn = filter && mod && info.brightMsegValid;
    plan.brightMseg = info.brightMseg;
    plan.brightMsegSeconds = info.brightMsegRange[0];
    plan.brightMsegDepth = info.brightMsegDepth;

    // The detune swell that lines a stack up needs its phase mode written
    // with it; without the swell the copies start at random phases.
    const auto lineUp = stackLineUp (info);
    const int unisonGroup = vesklocks::groupForParam ("uniphase");
    const bool unisonWritable = unisonGroup < 0 || (lockMask & (1 << unisonGroup)) == 0;
    plan.unisonSweep = mod && unisonWritable && lineUp.on && lineUp.seconds > 0.0f;
    plan.unisonSweepCents = lineUp.cents;
    plan.unisonSweepSeconds = lineUp.seconds;
    if (lineUp.on && lineUp.seconds > 0.0f && ! plan.unisonSweep)
        for (auto& write : plan.writes)
            if (write.paramId == "uniphase")
                write.value = 1.0f;

    // The engines play every frame at one peak. A cycle built against the
    // response the filter or the body then plays over it is the tone before
    // that response, which (and the engine fitted to it) can stand far
    // higher over its power than the wave heard through it, or far under it
    // where a resonant peak lifts the partials: the master gain takes back
    // what that moves. A resonator sets its own level.
    if (engines && filter && ! bit (lockMask, G::master) && ! info.resoFitAccepted)
        plan.levelMoveDb = 0.5f * (a.heardGainDbA + a.heardGainDbB);

    // A note that falls fast and then rings on plays its fast fall onto a
    // sustain that falls away, where the amp, its curves and a slot are free.
    const auto& fall = info.sustainFall;
    plan.sustainFall = plan.ampShapesWritable && fall.found;
    if (plan.sustainFall)
    {
        for (auto& write : plan.writes)
            if (write.paramId == "adecay")
                write.value = fall.decay;
            else if (write.paramId == "asustain")
                write.value = 0.0f;
        plan.ampCurveKind[1] = fall.decayKind;
        plan.ampCurveBend[1] = fall.decayBend;
        plan.sustainFallFrom = fall.from;
        plan.sustainFallHold = fall.hold;
        plan.sustainFallSeconds = fall.time;
        plan.sustainFallKind = fall.kind;
        plan.sustainFallBend = fall.bend;
    }
    return plan;
}

std::vector<int> lockedGroupsTouched (const Analysis& a, int lockMask)
{
    std::vector<int> locked;
    if (lockMask == 0)
        return locked;
    using G = vesklocks::Group;
    const auto open = buildPlan (a, 0);
    std::array<bool, vesklocks::numGroups> touched {};
    for (const auto& write : open.writes)
        if (const int group = vesklocks::groupForParam (write.paramId); group >= 0 && group < vesklocks::numGroups)
            touched[(size_t) group] = true;
    const auto& info = a.info;
    touched[G::engines] = touched[G::engines] || open.enginesWritable || open.useDrawnA || open.useDrawnB;
    touched[G::mod] = touched[G::mod] || open.burst || open.pitchEnv || open.brightMsegOn || open.unisonSweep
                      || open.sustainFall
                      || (open.modWritable && (info.gainMod.found || info.pitchMod.found || info.cutoffMod.found));
    touched[G::post] = touched[G::post] || open.postImage;
    touched[G::master] = touched[G::master] || open.levelMoveDb != 0.0f;
    touched[G::filter] = touched[G::filter] || open.resonator || open.filterSeries;
    for (int g = 0; g < vesklocks::numGroups; ++g)
        if (touched[(size_t) g] && (lockMask & (1 << g)) != 0)
            locked.push_back (g);
    return locked;
}

juce::String lockReport (const std::vector<int>& groups)
{
    if (groups.empty())
        return {};
    juce::StringArray names;
    for (int g : groups)
        names.add (vesklocks::groupShortName ((vesklocks::Group) g));
    return "Locked sections not changed: " + names.joinIntoString (", ");
}

std::vector<float> pitchEnvDepths (float semitones, float range)
{
    std::vector<float> depths;
    const float capacity = 2.0f * range;
    float remaining = std::abs (semitones);
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1 && ! (remaining > 1.0e-6f && range > 1.0e-6f))
            break;
        const float take = std::min (capacity, remaining);
        depths.push_back (range > 1.0e-6f ? std::clamp (take / capacity, 0.0f, 1.0f) : 0.0f);
        if (range > 1.0e-6f)
            remaining -= take;
    }
    return depths;
}
} // namespace VeskSampleResynth
