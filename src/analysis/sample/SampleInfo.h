#pragma once

#include "analysis/sample/SustainFall.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** Everything the analysis of one audio file finds, apart from the two single
    cycles written into the caller's buffers. The start values below are what
    a stage that does not run leaves behind; a record whose `ok` is false
    carries no result and is ignored whole. Moved, never copied, by the import. */
struct Info
{
    /** One periodic modulation found on a track (level, pitch or brightness). */
    struct ModDetect
    {
        bool found = false;
        float rateHz = 0.0f;
        float depth = 0.0f;           // unit of the member holding the record
        int shape = 0;                // LFO shape 0..3, 0 the sine
        bool inverted = false;
        bool retrigger = false;
        float phase = 0.0f;           // 0..1 at the start of the analysed span
        float residualFirst = 0.0f;
        float residualChosen = 0.0f;
        std::array<float, 4> residuals {};
        float delaySeconds = 0.0f;    // the movement sets in this long after the onset; 0 from the start
        float crest = 0.0f;           // the crest curve the shape is played through (crestCurve); 0 none
    };

    bool ok = false;                  // the analysis ran to its end; set last
    bool pitched = false;
    double sampleRate = 0.0;          // of the decoded file
    float fundamentalHz = 0.0f;
    int harmonicsA = 256;
    int analysisCenter = 0;
    int onsetSample = 0;              // the note's first sounding sample
    int analysisLength = 0;
    float nhrDbA = -200.0f;
    float noiseA = 0.0f;
    float ampAttack = 0.01f;
    float ampDecay = 0.1f;
    float ampSustain = 1.0f;
    float ampRelease = 0.1f;
    bool ampAttackFromTransient = false;
    float drawnCycleAttack = 0.0f;    // the attack a drawn cycle plays in place of ampAttack; 0 when ampAttack serves it
    bool ampReleaseAtNoteOff = false; // the release was read on the samples where the fall turns steeper
    long long ringNoteOffSample = -1; // where a note left ringing was let go, read on the samples; -1 none
    float filterAttack = 0.01f;
    float filterDecay = 0.1f;
    float filterSustain = 1.0f;
    float filterRelease = 0.1f;
    float filterEnvBase = 1.0f;
    float noiseLowpassHz = 0.0f;      // filter 1's low-pass cutoff the noise is played through; 0 to leave it open
    float filterEnvAmount = 0.0f;
    bool filterEnvValid = false;
    float bodyAmount = 0.0f;
    std::array<float, 3> bodyFreq { 500.0f, 1500.0f, 2800.0f };
    std::array<float, 3> bodyGain { 0.0f, 0.0f, 0.0f };
    float bodyQ = 6.0f;
    bool bodyFound = false;
    float resonance = 0.1f;
    ModDetect gainMod;                // depth in dB
    ModDetect pitchMod;               // depth in semitones peak to peak
    ModDetect cutoffMod;              // depth 0..1 of the normalised log cutoff
    bool unisonFound = false;
    float unisonDetuneCents = 0.0f;
    int unisonVoices = 1;
    float unisonOuterLevel = 1.0f;    // the outermost copies' level over the middle one's
    bool unisonInPhase = false;       // the copies start in phase (loudest at the onset)
    float unisonPhaseStep = -1.0f;    // periods between neighbouring copies at the onset, -1 not read
    bool widthFound = false;
    float width = 0.5f;
    int channelCount = 1;
    bool stereoSource = false;
    float rightLeftDb = 0.0f;
    float pan = 0.5f;
    bool stereoEngines = false;
    float lrSpreadDb = 0.0f;
    float lrSlopeDb = 0.0f;
    float positionSpread = 0.0f;
    float position = 0.5f;
    float sideMidDb = -200.0f;
    float sideDecorrelated = 0.0f;
    float sideOverMid = 0.0f;
    float imageWidth = 0.0f;
    float lrCorrelation = 1.0f;
    int harmonicsB = 256;
    /** The harmonics of the band each engine's cycle was read over (0 not
        read): those between the cycle's last and these the tone lacks. */
    int harmonicsBandA = 0, harmonicsBandB = 0;
    /** The gain the response the cycles were built against plays each
        harmonic at (harmonic j at [j - 1]), as the patch plays it over the
        engines; empty where they were built against none
        (heardHarmonicGains). */
    std::vector<double> heardHarmonicGains;
    /** Where the read moment stands in the note's level against where the
        amp plays it (heardMomentDb); 0 where no response is heard. */
    double heardMomentDb = 0.0;
    float nhrDbB = -200.0f;
    float noiseB = 0.0f;
    /** The engine noise level the floor between the partials was read at,
        before it is held under the floor at the top of the band: how much
        breath or bow the note carries, whatever share of it is played. */
    float noiseHeard = 0.0f;
    float subOctaveA = 0.0f;
    float subOctaveB = 0.0f;
    bool octaveUpApplied = false;
    float noiseToneA = 0.5f;
    float noiseToneB = 0.5f;
    bool noiseToneValid = false;
    float noiseToneFitDb = 0.0f;
    std::array<int, 3> ampCurveKind { 1, 1, 1 };
    std::array<float, 3> ampCurveBend { 0.0f, 0.0f, 0.0f };
    std::array<int, 3> filterCurveKind { 1, 1, 1 };
    std::array<float, 3> filterCurveBend { 0.0f, 0.0f, 0.0f };
    float ampHold = 0.0f;
    /** Where the held level falls fast and then rings slowly on: the decay
        onto a sustain that falls away itself, played in place of the one
        decay above wherever the patch can play a sustain that moves. */
    SustainFall sustainFall;
    float filterHold = 0.0f;
    float holdTime = -1.0f;           // file start to the release frame's centre, s; -1 without a release
    bool inharmonic = false;
    float inharmonicityB = 0.0f;
    float stretchCents = 0.0f;
    float stiffRmsCents = 0.0f;
    float harmonicRmsCents = 0.0f;
    float stretchExponent = 0.0f;
    int partialCount = 0;
    int highestPartial = 0;
    bool tailRefined = false;
    std::array<float, 2> tailErrorDb { 0.0f, 0.0f };
    float tailLength = 0.0f;
    bool noiseCoherenceValid = false;
    float skirtRatioDb = 0.0f;
    float noiseCoherence = 0.0f;
    float noiseCharacterA = 0.0f;
    float noiseCharacterB = 0.0f;
    bool burstFound = false;
    float burstPeak = 0.0f;
    float burstTail = 0.0f;
    float burstAmount = 0.0f;
    float burstTau = 0.0f;
    float burstTime = 0.0f;
    std::vector<float> burstTimes;
    std::vector<float> burstAmounts;
    float noiseFloorFitDb = 0.0f;
    float noisePeakinessDb = 0.0f;
    bool pitchEnvValid = false;
    float pitchEnvAmount = 0.0f;
    float pitchEnvDecay = 0.0f;
    float pitchEnvDecayBend = -1.0f;
    float pitchEnvFitR2 = 0.0f;
    float pitchEnvTailRms = 0.0f;
    float pitchEnvSettleCents = 0.0f;
    int pitchEnvDecayShape = 3;
    int pitchEnvPointCount = 0;
    std::vector<float> pitchEnvTimes;
    std::vector<float> pitchEnvCents;
    float brightMsegError = -1.0f;
    float ampEnvResidual = -1.0f;
    int brightMsegReversals = 0;
    bool filterModelFound = false;
    bool filterMoving = false;
    int filterKind = 0;               // 0 low-pass, 1 band-pass, 2 high-pass, 7 notch
    int filterFourPole = 0;
    bool filterTwoSections = false;   // a four-pole low-pass played as two resonant 12 dB sections in series
    int filterFrameCount = 0;
    float filterModelResonance = 0.1f;
    float filterFlatErrorDb = 0.0f;
    float filterMinCutoffHz = 0.0f;
    float filterMaxCutoffHz = 0.0f;
    std::array<float, 8> filterCandidateErrorDb {}; // LP12, LP24, BP12, BP24, HP12, HP24, N12, N24
    std::vector<float> filterCutoffCurve;
    std::vector<int> filterFrames;
    std::array<std::vector<float>, 8> filterCandidatePaths;
    bool brightMsegValid = false;
    juce::String brightMseg;
    std::array<float, 2> brightMsegRange { 0.0f, 0.0f };
    float brightMsegDepth = 0.0f;
    int brightMsegNodes = 0;
    float fineTuneCents = 0.0f;
    float pitchEnvAttack = 0.001f;
    float pitchEnvAttackBend = 0.0f;
    int pitchEnvAttackShape = 1;
    bool pitchEnvHasAttack = false;
    bool pitchEnvRefined = false;
    std::vector<float> pitchRidgeTimes;
    std::vector<float> pitchRidgeCents;
    float pitchSpreadCents = 0.0f;
    bool filterTwoPolePreferred = false;
    bool pitchEnvOffsetInTune = false;
    bool chordDetected = false;
    float chordRootHz = 0.0f;
    int chordNoteCount = 0;
    float rawFundamentalHz = 0.0f;
    int subharmonicDivisor = 1;
    bool sweepDetected = false;
    float sweepStartHz = 0.0f;
    bool structureShortHold = false;
    bool brightMapUsed = false;
    float resonancePeakDb = 0.0f;
    bool resonancePeakRejected = false;
    bool upperNoiseUsed = false;
    bool upperNhrValid = false;
    float upperNhrDb = -200.0f;
    bool resoFitAccepted = false;
    bool resoAnalysed = false;
    int resoMaterial = 0;
    int resoModes = 16;
    int resoPartials = 0;
    int resoMatched = 0;
    float resoDecay = 0.0f;
    float resoDampTilt = 0.0f;
    float resoPosition = 0.37f;
    float resoTone = 1.0f;
    float resoGainDb = 0.0f;
    float resoFundamentalHz = 0.0f;
    float resoT60 = 0.0f;
    float resoHarmonicError = 0.0f;
    float resoMaterialError = 0.0f;
    float resoCoverage = 0.0f;
    float resoMedianT60 = 0.0f;
    float resoLevelError = 0.0f;
    float resoLevelErrorFitted = 0.0f;
    float resoDriftCents = 0.0f;
    bool resoTuneSet = false;
    float resoFineTuneCents = 0.0f;

    Info() = default;
    Info (Info&&) = default;
    Info& operator= (Info&&) = default;
    Info (const Info&) = delete;
    Info& operator= (const Info&) = delete;
};
} // namespace VeskSampleImport
