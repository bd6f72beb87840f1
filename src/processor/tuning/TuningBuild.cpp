/*
 * Builds the 128-note frequency table from the two tuning texts. Each key goes through degreeOf,
 * which turns it into a scale degree, then degreeCents, which turns the degree into cents, and is
 * then placed relative to the reference pitch. Scale degrees run without limit in both directions,
 * so both helpers divide rounding down. The caller's table is assigned only once everything has
 * succeeded.
 */
#include "processor/tuning/ScalaParse.h"
#include "processor/tuning/TuningTable.h"

#include <cmath>

namespace vesktuning
{
namespace
{
// Used when no map is given: key 60 is then degree 0 at this frequency, nine equal semitones below
// 440 Hz.
constexpr double middleCHz = 261.6255653005986;

/** Cents of a scale degree; whole periods below and above repeat the scale. */
double degreeCents (const Scale& scale, long long degree) noexcept
{
    const auto n = (long long) scale.pitches.size();
    // Rounds down where plain integer division would round towards zero. With 12 pitches, degree
    // -1 gives q = -1 and r = 11, so -1200 + 1100 = -100 cents.
    const long long q = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    const long long r = degree - q * n;
    const double period = scale.pitches.back();
    // Degree 0 of a period is 1/1, which is not stored, so degree r sits at index r - 1.
    return (double) q * period + (r == 0 ? 0.0 : scale.pitches[(size_t) (r - 1)]);
}

/** The degree a note plays, or false when the map leaves it out. */
bool degreeOf (int note, const Keymap* map, int periodDegrees, long long& degree) noexcept
{
    if (map == nullptr)
    {
        degree = note - 60;
        return true;
    }
    if (note < map->firstNote || note > map->lastNote)
        return false;
    const long long m = note - map->middleNote;
    if (map->mapSize == 0)
    {
        degree = m;
        return true;
    }
    const long long size = map->mapSize;
    // Rounds down as in degreeCents: with a map size of 7, the key just below the middle note
    // gives q = -1 and entry 6.
    const long long q = m >= 0 ? m / size : -((-m + size - 1) / size);
    const int entry = map->mapping[(size_t) (m - q * size)];
    if (entry < 0)
        return false;
    degree = q * periodDegrees + entry;
    return true;
}
} // namespace

bool buildFromText (const juce::String& sclText, const juce::String& kbmText, Table& out, juce::String& error)
{
    const bool hasScl = sclText.trim().isNotEmpty();
    const bool hasKbm = kbmText.trim().isNotEmpty();
    if (! hasScl && ! hasKbm)
    {
        out.setTwelveTet();
        return true;
    }

    Scale scale;
    if (hasScl)
    {
        if (! parseScl (sclText.trim(), scale, error))
            return false;
    }
    else
    {
        scale.description = "12-TET";
        for (int k = 1; k <= 12; ++k)
            scale.pitches.push_back (100.0 * k);
    }

    Keymap keymap;
    if (hasKbm && ! parseKbm (kbmText.trim(), keymap, error))
        return false;
    const Keymap* map = hasKbm ? &keymap : nullptr;
    const int periodDegrees = map != nullptr && map->octaveDegree > 0 ? map->octaveDegree : (int) scale.pitches.size();

    double refCents = 0.0, refFreq = middleCHz;
    if (map != nullptr)
    {
        long long refDegree = 0;
        // This also fails when the reference note lies outside the first and last note.
        if (! degreeOf (map->referenceNote, map, periodDegrees, refDegree))
        {
            error = "The keyboard map's reference note is itself unmapped.";
            return false;
        }
        refCents = degreeCents (scale, refDegree);
        refFreq = map->referenceFreq;
    }

    Table t;
    t.standard = false;
    t.hasUnmapped = false;
    for (int k = 0; k < 128; ++k)
    {
        long long degree = 0;
        if (degreeOf (k, map, periodDegrees, degree))
        {
            // With a linear map, middle note 60 and note 69 at 440 Hz in 12-TET, refCents is 900,
            // so key 60 gets 440 * 2^(-900/1200), about 261.63 Hz.
            const double f = refFreq * std::pow (2.0, (degreeCents (scale, degree) - refCents) / 1200.0);
            t.hz[(size_t) k] = std::isfinite (f) ? juce::jlimit (1.0, 20000.0, f) : 20000.0;
            t.mapped[(size_t) k] = true;
        }
        else
        {
            t.hz[(size_t) k] = Table::twelveTetHz (k);
            t.mapped[(size_t) k] = false;
            t.hasUnmapped = true;
        }
    }
    out = t;
    return true;
}
} // namespace vesktuning
