/*
 * Rebuilds the resonator's note list for a block and publishes what the side-chain followers are
 * doing. resolveRezParams empties the list, lets one mode fill it through addNote, then attaches
 * the partial weights. The ids come from separate number ranges per mode and mostly name a
 * position rather than a pitch, so a note can change frequency and keep its id. Held keys,
 * followers, the detected chord and the computed weights live in rezNotes between blocks, while
 * rezScStatus carries results out through relaxed atomics.
 */
#include "engine/effects/RezChords.h"
#include "engine/voice/VoicePool.h"
#include "play/ScaleDegrees.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The RERE8R's note list of the block: the pitches its mode rings at (held
// keys, a root, a chord, a scale or the side chain's followed pitches), the
// side-chain status the editor shows, and the timbre weights of its partials.

namespace
{
constexpr int keysMode = 0, rootMode = 1, chordMode = 2, scaleMode = 3, sideChainMode = 4;

const VeskPlay::DegreeList& rezScale (int scale) noexcept
{
    // Choice 0 is CHROMATIC; the others follow the PLAY table from MAJOR on.
    return VeskPlay::scaleDegrees (static_cast<VeskPlay::Scale> (juce::jlimit (0, 13, scale) + 1));
}

// A full list drops further notes without notice, so the order of the calls decides which ones
// stay.
void addNote (veskfx::RezParams& p, float hz, int id, float amp = 0.0f) noexcept
{
    if (p.noteCount >= veskfx::RezParams::maxNotes)
        return;
    const auto i = (size_t) p.noteCount++;
    p.noteHz[i] = hz;
    p.noteId[i] = id;
    p.noteAmp[i] = amp;
}

/** Pitch-class distance of a fractional note to a chord tone, 0..6. */
float toneDistance (float x, int root, int interval) noexcept
{
    // fmod keeps the sign of its input, hence the correction below. A note of 59.7 against root 0
    // and interval 0 leaves 11.7, which the final min turns into 0.3, the shorter way round the
    // octave.
    float y = std::fmod (x - (float) root - (float) (interval % 12), 12.0f);
    if (y < 0.0f)
        y += 12.0f;
    return std::min (y, 12.0f - y);
}

// Adds up how far each note lies from its nearest chord tone, plus 0.35 for each tone no note
// covers; lower is better. Notes 60 and 64 against root 0 and intervals 0, 4, 7 cost 0 for
// distance and 0.35 for the uncovered 7. The array of flags limits a chord to four tones.
float chordCost (const float* notes, int count, int root, int chord) noexcept
{
    const int tones = veskfx::rez::chordSize[(size_t) chord];
    const auto& intervals = veskfx::rez::chordInterval[(size_t) chord];
    std::array<bool, 4> present {};
    float cost = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        int nearestTone = 0;
        float best = toneDistance (notes[i], root, intervals[0]);
        for (int j = 1; j < tones; ++j)
            if (const float d = toneDistance (notes[i], root, intervals[(size_t) j]); d < best)
            {
                best = d;
                nearestTone = j;
            }
        cost += best;
        // A tone counts as covered only by a note less than half a semitone away.
        if (best < 0.5f)
            present[(size_t) nearestTone] = true;
    }
    for (int j = 0; j < tones; ++j)
        cost += present[(size_t) j] ? 0.0f : 0.35f;
    return cost;
}
} // namespace

/** What the followers may snap to this block. */
struct VeskAudioProcessor::RezSnapContext
{
    const VeskAudioProcessor& processor;
    int snapMode = 0;
    float frac = 0.0f;
    int maskRoot = 0;
    // All twelve bits set lets every pitch class through, which is what remains when no scale or
    // chord narrows it.
    unsigned mask = 0xFFFu;

    int mode() const noexcept { return snapMode; }
    float fraction() const noexcept { return frac; }
    float noteHz (float note) const noexcept { return processor.rezNoteHz (note); }
    // The double modulo keeps the shift within 0 to 11 for notes below the root: note 59 with root
    // 62 gives -3, then 9.
    bool allows (int note) const noexcept { return (mask >> (((note - maskRoot) % 12 + 12) % 12)) & 1u; }
};

// Turns a fractional note into Hz by interpolating geometrically between the two neighbouring
// notes of noteHz, so 60.5 lies at equal ratios from 60 and 61. The limit of 125 keeps the upper
// neighbour at 126 or below.
float VeskAudioProcessor::rezNoteHz (float note) const noexcept
{
    const float x = juce::jlimit (1.0f, 125.0f, note);
    const int lo = (int) std::floor (x);
    const float frac = x - (float) lo;
    const double fLo = noteHz (lo), fHi = noteHz (lo + 1);
    // Without two positive frequencies there is no ratio to take, and equal temperament from 440
    // Hz at note 69 is used instead.
    if (fLo > 0.0 && fHi > 0.0)
        return (float) (fLo * std::pow (fHi / fLo, (double) frac));
    return (float) (440.0 * std::exp2 ((lo - 69) / 12.0) * std::exp2 (frac / 12.0));
}

void VeskAudioProcessor::resolveRezParams (veskfx::RezParams& p, int numSamples) noexcept
{
    p.noteCount = 0;
    // The default matching width; resolveRezSideChain may widen it for gliding pitches.
    p.matchCents = 40.0f;
    // A mode number outside 1 to 4 falls back to the held keys.
    const int mode = (p.mode >= rootMode && p.mode <= sideChainMode) ? p.mode : keysMode;

    // Outside the side-chain mode the followers are cleared in every block, so coming back to it
    // does not resume an old pitch.
    if (p.mode != sideChainMode)
    {
        rezNotes.clearFollowing();
        rezNotes.lastConfidence = 0.0f;
        rezScStatus.status.store (0, std::memory_order_relaxed);
        rezScStatus.glidedHz.store (0.0f, std::memory_order_relaxed);
        for (size_t k = 0; k < 4; ++k)
        {
            rezScStatus.voiceGlidedHz[k].store (0.0f, std::memory_order_relaxed);
            rezScStatus.voiceHeldHz[k].store (0.0f, std::memory_order_relaxed);
            rezScStatus.voiceConfidence[k].store (0.0f, std::memory_order_relaxed);
        }
    }

    switch (mode)
    {
        case rootMode: addNote (p, rezNoteHz (p.root), 500); break;
        case chordMode:
        {
            const int c = juce::jlimit (0, veskfx::rez::numChords - 1, p.chord);
            // The id follows the tone's place in the chord, not its pitch, so a new root keeps the
            // same ids.
            for (int j = 0; j < veskfx::rez::chordSize[(size_t) c]; ++j)
                addNote (p, rezNoteHz (p.root + (float) veskfx::rez::chordInterval[(size_t) c][(size_t) j]), 1000 + j);
            break;
        }
        case scaleMode: resolveRezScale (p); break;
        case sideChainMode: resolveRezSideChain (p, numSamples); break;
        default: resolveRezKeys (p); break;
    }

    resolveRezTimbre (p, numSamples);
}

// Gathers the held, live voices into one entry per note, keeping the most recently started notes
// when there are more than maxKeys.
void VeskAudioProcessor::resolveRezKeys (veskfx::RezParams& p) noexcept
{
    struct Entry { juce::uint32 stamp; float hz; int note; };
    std::array<Entry, veskblock::RezNoteState::maxKeys> entries {};
    int count = 0;
    for (int i = 0; i < voicePool->inUse(); ++i)
    {
        const auto& v = voiceAt (i);
        // Written as a negated comparison, the frequency test also rejects NaN.
        if (! v.isLive() || ! v.keyHeld || ! (v.freqTarget > 1.0))
            continue;
        bool known = false;
        // Several voices on one note share an entry: it takes the newest stamp but keeps the
        // frequency of the voice found first.
        for (int e = 0; e < count && ! known; ++e)
            if (entries[(size_t) e].note == v.note)
            {
                entries[(size_t) e].stamp = std::max (entries[(size_t) e].stamp, v.startStamp);
                known = true;
            }
        if (known)
            continue;
        const Entry entry { v.startStamp, (float) v.freqTarget, v.note };
        if (count < veskblock::RezNoteState::maxKeys)
        {
            entries[(size_t) count++] = entry;
            continue;
        }
        int oldest = 0;
        for (int e = 1; e < count; ++e)
            if (entries[(size_t) e].stamp < entries[(size_t) oldest].stamp)
                oldest = e;
        // The oldest entry gives way just to a newer voice. With stamps 5, 8 and 9 in a full list,
        // a voice stamped 7 replaces the 5, and one stamped 3 is ignored.
        if (entries[(size_t) oldest].stamp < v.startStamp)
            entries[(size_t) oldest] = entry;
    }

    // Released keys keep ringing: the list is replaced only by a new set.
    if (count > 0)
    {
        rezNotes.keyCount = count;
        for (int e = 0; e < count; ++e)
        {
            rezNotes.keyHz[(size_t) e] = entries[(size_t) e].hz;
            rezNotes.keyNote[(size_t) e] = entries[(size_t) e].note;
        }
    }
    for (int e = 0; e < rezNotes.keyCount; ++e)
        addNote (p, rezNotes.keyHz[(size_t) e], rezNotes.keyNote[(size_t) e]);
}

// Stacks the scale over one to four octaves and closes with the root above them. Seven degrees
// over two octaves make 15 notes, the last at offset 24 with id 2024, provided the list has room.
void VeskAudioProcessor::resolveRezScale (veskfx::RezParams& p) noexcept
{
    const int octaves = juce::jlimit (1, 4, p.range);
    const auto& degrees = rezScale (p.scale < 1 ? 0 : std::min (p.scale, 13));
    for (int o = 0; o < octaves; ++o)
        for (int d = 0; d < degrees.count; ++d)
        {
            const int offset = degrees.degrees[(size_t) d] + 12 * o;
            addNote (p, rezNoteHz (p.root + (float) offset), 2000 + offset);
        }
    addNote (p, rezNoteHz (p.root + (float) (12 * octaves)), 2000 + 12 * octaves);
}

// Picks the root and chord that cost least for the pitches now heard: the active voices when there
// are two or more to follow, the single estimate otherwise. The result stays in rezNotes for later
// blocks.
void VeskAudioProcessor::detectRezChord (int voices) noexcept
{
    std::array<float, 4> notes {};
    int count = 0;
    const auto& e = rezTracker.estimate;
    auto noteOf = [] (float hz) { return 12.0f * std::log2 (hz / 440.0f) + 69.0f; };
    if (voices >= 2)
    {
        for (int k = 0; k < voices; ++k)
            if (e.voices[(size_t) k].active && e.voices[(size_t) k].hz > 0.0f)
                notes[(size_t) count++] = noteOf (e.voices[(size_t) k].hz);
    }
    else if (e.hz > 0.0f)
    {
        notes[(size_t) count++] = noteOf (e.hz);
    }
    // With nothing heard, the chord found earlier stays in force.
    if (count == 0)
        return;

    float best = 1.0e9f;
    int bestRoot = 0, bestChord = 0;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < veskfx::rez::numChords; ++c)
            if (const float cost = chordCost (notes.data(), count, r, c); cost < best - 1.0e-6f)
            {
                best = cost;
                bestRoot = r;
                bestChord = c;
            }
    // The current chord is kept until another beats it by more than 0.3, so small pitch changes
    // don't make it flicker. With a best cost of 0.35, a current cost of 0.6 stays and 0.7 is
    // replaced.
    if (rezNotes.chordValid && chordCost (notes.data(), count, rezNotes.chordRoot, rezNotes.chordIndex) <= best + 0.3f)
        return;
    rezNotes.chordRoot = bestRoot;
    rezNotes.chordIndex = bestChord;
    rezNotes.chordValid = true;
}

// Steps the pitch followers and turns their smoothed pitches into notes. The snap context has to
// be complete before the first follower step, and the shared status is stored after the last one.
void VeskAudioProcessor::resolveRezSideChain (veskfx::RezParams& p, int n) noexcept
{
    auto& s = rezNotes;
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    const bool valid = sideChain.rezSidechainActive && sideChain.rezSignalHold > 0;
    const int V = juce::jlimit (1, 4, p.scvoices);
    // A new voice count clears the followers before any of them is stepped.
    if (V != s.scVoices)
    {
        s.clearFollowing();
        s.scVoices = V;
    }

    const int onsets = rezTracker.onsetCount();
    if (onsets != s.onsetSeen)
    {
        s.onsetSeen = onsets;
        s.sinceOnset = 0;
    }
    else
    {
        // The cap is applied before n is added, so the counter cannot overflow during a long
        // stretch without onsets.
        s.sinceOnset = std::min (s.sinceOnset, 1 << 28) + n;
    }

    const float cut = std::max (0.0f, p.sccut);
    // Above the threshold the cut replaces the release time: 1.2 falls to about 0.17 at a cut of
    // 0.5 and to 0.025 at 1.
    if (cut > 0.001f)
        p.releaseTime = 1.2f * std::pow (1.0f / 48.0f, cut);
    // Jumps are allowed for 0.3 s after an onset, which is 14400 samples at 48 kHz.
    const bool jumpAllowed = cut > 0.001f && s.sinceOnset < 0.3 * rate;

    RezSnapContext ctx { *this, juce::jlimit (0, 3, p.snap) };
    if (ctx.snapMode == 2)
    {
        // The root splits into the nearest whole note for the mask and a remainder for the tuning:
        // 60.7 becomes 61 and -0.3.
        const int r = (int) std::lround (p.root);
        ctx.maskRoot = r;
        ctx.frac = p.root - (float) r;
        ctx.mask = 0;
        const auto& degrees = rezScale (p.scale < 1 ? 0 : std::min (p.scale, 13));
        for (int d = 0; d < degrees.count; ++d)
            ctx.mask |= 1u << (degrees.degrees[(size_t) d] % 12);
    }
    else if (ctx.snapMode == 3)
    {
        detectRezChord (V);
        // Until a chord has been found the mask stays full and nothing is ruled out.
        if (s.chordValid)
        {
            ctx.maskRoot = s.chordRoot;
            ctx.mask = 0;
            for (int j = 0; j < veskfx::rez::chordSize[(size_t) s.chordIndex]; ++j)
                ctx.mask |= 1u << (veskfx::rez::chordInterval[(size_t) s.chordIndex][(size_t) j] % 12);
        }
    }

    const auto& e = rezTracker.estimate;
    auto follow = [&] (veskpitch::Follower& f, const veskpitch::Reading& reading, int k) {
        f.step (reading, valid, p.scsens, p.scglide, n, rate, ctx);
        auto& last = s.voiceLastHz[(size_t) k];
        // The threshold is 70 cents: from 440 Hz, a held pitch of 466 Hz counts as a new note,
        // while 450 Hz, about 39 cents up, still glides.
        if (jumpAllowed && last > 0.0f && f.heldHz > 0.0f && std::abs (1200.0f * std::log2 (f.heldHz / last)) > 70.0f)
        {
            // A new note starts at its own pitch instead of gliding from the old one.
            if (f.outHz > 0.0f)
            {
                f.smoothedLog2 = std::log2 (std::max (f.outHz, 1.0f));
                f.initialised = true;
            }
            // The serial is part of the note id, so the jump produces a different id instead of
            // moving the old note.
            ++s.voiceSerial[(size_t) k];
        }
        // A gap with no held pitch leaves the last one in place, so the next note is compared with
        // the one before the gap.
        if (f.heldHz > 0.0f)
            last = f.heldHz;
    };

    if (V >= 2)
    {
        for (int k = 0; k < V; ++k)
        {
            const auto ki = (size_t) k;
            const auto& voice = e.voices[ki];
            const bool vValid = voice.active;
            // Comparing with the previous block makes the reset happen once, when the voice is
            // lost.
            if (! vValid && s.voiceWasValid[ki])
            {
                s.voiceFollowers[ki].reset();
                ++s.voiceSerial[ki];
                s.voiceLastHz[ki] = 0.0f;
            }
            s.voiceWasValid[ki] = vValid;

            auto& f = s.voiceFollowers[ki];
            // The voice's confidence is squeezed into 0.55 to 1 before it reaches the follower:
            // 0.5 becomes 0.775.
            follow (f, { voice.hz, 0.55f + 0.45f * voice.confidence, e.levelDb, vValid }, k);
            const float h = f.initialised ? std::exp2 (f.smoothedLog2) : 0.0f;
            // Pitches of 15 Hz or less are left out. In the id, the factor 4 leaves room for the
            // voice number: serial 1 and voice 2 give 3006, and the serial wraps at 1024.
            if (f.initialised && h > 15.0f)
                addNote (p, h, 3000 + 4 * (s.voiceSerial[ki] % 1024) + k, vValid ? voice.confidence : 0.0f);
            rezScStatus.voiceGlidedHz[ki].store (h, std::memory_order_relaxed);
            rezScStatus.voiceHeldHz[ki].store (f.heldHz, std::memory_order_relaxed);
            rezScStatus.voiceConfidence[ki].store (vValid ? voice.confidence : 0.0f, std::memory_order_relaxed);
        }
    }
    else
    {
        auto& f = s.monoFollower;
        follow (f, { e.hz, e.rawConfidence, e.levelDb, e.hasRaw }, 0);
        // Between readings the last confidence is held, so the note keeps its amplitude; in the
        // branch above, an inactive voice drops to 0.
        if (e.hasRaw)
            s.lastConfidence = e.rawConfidence;
        const float h = f.initialised ? std::exp2 (f.smoothedLog2) : 0.0f;
        if (f.initialised && h > 15.0f)
            addNote (p, h, 3000 + 4 * (s.voiceSerial[0] % 1024), s.lastConfidence);
        rezScStatus.voiceGlidedHz[0].store (h, std::memory_order_relaxed);
        rezScStatus.voiceHeldHz[0].store (f.heldHz, std::memory_order_relaxed);
        rezScStatus.voiceConfidence[0].store (s.lastConfidence, std::memory_order_relaxed);
    }
    // Slots beyond the current voice count are zeroed so that they don't show values from a larger
    // count.
    for (int k = V == 1 ? 1 : V; k < 4; ++k)
    {
        rezScStatus.voiceGlidedHz[(size_t) k].store (0.0f, std::memory_order_relaxed);
        rezScStatus.voiceHeldHz[(size_t) k].store (0.0f, std::memory_order_relaxed);
        rezScStatus.voiceConfidence[(size_t) k].store (0.0f, std::memory_order_relaxed);
    }

    if (p.noteCount >= 1)
    {
        // With glide on, the width grows to 4800 cents, four octaves, so a sliding note can still
        // be matched.
        if (p.scglide >= 0.001f)
            p.matchCents = 4800.0f;
        p.slidingPitch = true;
    }

    // The first follower with a usable pitch is the one shown. If there is none, the status code
    // comes from the first follower and the pitches are stored as 0.
    const veskpitch::Follower* shown = nullptr;
    for (int k = 0; k < (V == 1 ? 1 : V) && shown == nullptr; ++k)
    {
        const auto& f = V == 1 ? s.monoFollower : s.voiceFollowers[(size_t) k];
        if (f.initialised && std::exp2 (f.smoothedLog2) > 15.0f)
            shown = &f;
    }
    const auto& first = V == 1 ? s.monoFollower : s.voiceFollowers[0];
    rezScStatus.status.store ((shown != nullptr ? *shown : first).status, std::memory_order_relaxed);
    rezScStatus.glidedHz.store (shown != nullptr ? std::exp2 (shown->smoothedLog2) : 0.0f, std::memory_order_relaxed);
    rezScStatus.heldHz.store (shown != nullptr ? shown->heldHz : 0.0f, std::memory_order_relaxed);
    rezScStatus.confidence.store (e.rawConfidence, std::memory_order_relaxed);
    rezScStatus.levelDb.store (e.levelDb, std::memory_order_relaxed);
    rezScStatus.valid.store (valid, std::memory_order_relaxed);
    rezScStatus.voices.store (V, std::memory_order_relaxed);
    rezScStatus.onsetCount.store (onsets, std::memory_order_relaxed);

    p.lookahead = rezLookaheadInUse;
}

// Points p.timbreTable at 64 weights relative to the strongest partial, or leaves it null when
// timbre is off, no table is loaded or the frame is silent. The weights belong to rezNotes and are
// overwritten by a later recalculation.
void VeskAudioProcessor::resolveRezTimbre (veskfx::RezParams& p, int n) noexcept
{
    p.timbreTable = nullptr;
    const auto* set = tablePickup.current();
    if (p.timbre == 0 || set == nullptr || set->tables.empty())
        return;

    auto& s = rezNotes;
    const int before = s.timbreCountdown;
    s.timbreCountdown -= n;
    // Valid weights are reused until 1024 samples have passed: with blocks of 512, every second
    // block recalculates. A change of partials or of the chosen frame therefore waits for the next
    // recalculation.
    if (n < before && s.timbreValid)
    {
        p.timbreTable = s.timbre.data();
        return;
    }
    s.timbreCountdown = 1024;

    const int P = juce::jlimit (1, 64, p.partials);
    // Fewer partials select a higher level: 64 give level 8, 16 give level 16, and a single one
    // gives 32, held to 31.
    const int level = juce::jlimit (0, 31, (int) std::floor (4.0 * std::log2 (256.0 / P)));
    const int length = VeskTable::mipLength (level);
    const auto& table = set->tables.front();

    // Correlates the frame with one sine and cosine pair per partial and keeps the magnitude, so
    // the work grows with P times the level's length.
    auto magnitudes = [&] (int frame, std::array<double, 64>& out) {
        const float* x = table.mip (frame, level);
        for (int k = 1; k <= P; ++k)
        {
            // A rotating phasor in double precision: 2k cycles over the level.
            const double step = -2.0 * juce::MathConstants<double>::pi * 2.0 * k / length;
            const double cs = std::cos (step), sn = std::sin (step);
            double re = 0.0, im = 0.0, pr = 1.0, pi = 0.0;
            for (int t = 0; t < length; ++t)
            {
                re += x[t] * pr;
                im += x[t] * pi;
                // The new real part is held back because the next line still needs the old one.
                const double nr = pr * cs - pi * sn;
                pi = pr * sn + pi * cs;
                pr = nr;
            }
            out[(size_t) k - 1] = std::sqrt (re * re + im * im);
        }
    };

    std::array<double, 64> a {}, b {};
    if (p.timbre == 3)
    {
        const double pos = juce::jlimit (0.0, 1.0, (double) voiceEngine.position.getCurrentValue()) * 63.0;
        // Position 0.5 becomes 31.5, halfway between frames 31 and 32. At the very end both
        // indices are 63 and the blend has no effect.
        const int fa = (int) std::floor (pos), fb = std::min (fa + 1, 63);
        const double t = pos - fa;
        magnitudes (fa, a);
        magnitudes (fb, b);
        // Magnitudes are blended, not samples, so partials with opposite phases in the two frames
        // don't cancel.
        for (int k = 0; k < P; ++k)
            a[(size_t) k] += (b[(size_t) k] - a[(size_t) k]) * t;
    }
    else
    {
        magnitudes (p.timbre == 1 ? 0 : 63, a);
    }

    double largest = 0.0;
    for (int k = 0; k < P; ++k)
        largest = std::max (largest, a[(size_t) k]);
    // A nearly silent frame is marked invalid, which avoids dividing by almost zero and makes the
    // next block try again.
    s.timbreValid = largest > 1.0e-6;
    // All 64 entries are written, so none above P keeps a weight from a larger partial count.
    for (int k = 0; k < 64; ++k)
        s.timbre[(size_t) k] = (s.timbreValid && k < P) ? (float) (a[(size_t) k] / largest) : 0.0f;
    if (s.timbreValid)
        p.timbreTable = s.timbre.data();
}
