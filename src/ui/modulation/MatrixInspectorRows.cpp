/*
 * Formats inspector rows, each a label, a value text, a dimmed flag and a chip kind, from the
 * routes, the nodes and the processor, without changing the matrix. A wire or a tile is picked by
 * index; an index out of range or a null processor gives an empty list or false, so callers can
 * pass a stale pick. syncMultLiveInfo decides whether there is a multiplier to show at all, then
 * hands the step and the slot's base fraction to syncMultLiveTexts, which does the arithmetic
 * alone.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/MatrixRowNames.h"

#include <cmath>
#include <numeric>

// The label/value rows the MOD MATRIX's inspector shows: how a routing's
// TIME remap is clocked and retriggered, a MOD slot's settings, and the live
// tempo multiplier a modulated SYNC MULT asks for. Built afresh from the
// processor at every call.

namespace
{
constexpr int numSlots = 12;

/** A parameter's raw value rounded to a whole number, halves away from zero; 1 without the parameter. */
int roundedParam (VeskAudioProcessor& p, const juce::String& id)
{
    const auto* value = p.getParameterState().getRawParameterValue (id);
    return value != nullptr ? (int) std::lround (value->load()) : 1;
}

// Maps steps -3 to 3 onto indices 0 to 6, so -2 reads names[1], "x1/4"; a step outside that range
// falls back to "x1" instead of reading past the table.
juce::String multiplierName (int step)
{
    static const char* const names[] = { "x1/8", "x1/4", "x1/2", "x1", "x2", "x4", "x8" };
    return step >= -3 && step <= 3 ? names[step + 3] : "x1";
}
} // namespace

juce::String VeskModMatrix::depthPercentText (float depth, bool withPercent)
{
    // Nearest integer with ties to even; the sign follows the depth, not the rounded number.
    const int percent = (int) std::nearbyint (depth * 100.0f);
    // Since the sign comes from the depth, 0.004 gives "+0%" while -0.004 gives "0%". A depth of
    // 0.125 is 12.5 percent and ties to the even 12.
    return (depth >= 0.0f ? "+" : "") + juce::String (percent) + (withPercent ? "%" : "");
}

std::vector<VeskModMatrix::InspInfoRow> VeskModMatrix::wireInfoRows (int route) const
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return {};
    const auto& r = routes[(size_t) route];
    // The flags are tested in order of precedence: both, then time alone, then a value curve.
    const char* mode = r.timeBoth ? "BOTH" : (r.timeOn ? "TIME" : (r.valueCurve ? "VALUE" : "OFF"));
    std::vector<InspInfoRow> rows { { "MODE", mode, false, MmChipKind::none } };
    if (! r.timeBoth && ! r.timeOn)
        return rows;

    // Both indices are checked before the remap table is read; a routing that doesn't fit it shows
    // the settings of a default Cfg.
    const bool inTables = r.slot >= 0 && r.slot < numSlots && r.rowTarget >= 0 && r.rowTarget < vesktargets::numTargets;
    const auto cfg = inTables ? proc->getRemaps().timeCfg (r.slot, r.rowTarget) : veskremaptime::Cfg {};
    juce::String clock;
    // A negative time source means the routing runs on its own clock: num 3 and den 8 show "SYNC
    // 3/8" when synced, and a rate of 0.5 shows "RATE 0.50 S" otherwise.
    if (r.timeSource < 0)
        clock = cfg.sync ? "SYNC " + juce::String (cfg.num) + "/" + juce::String (cfg.den)
                         : "RATE " + juce::String (cfg.rate, 2) + " S";
    else
    {
        const auto name = veskmm::modSlotDisplayName (proc, r.timeSource).toUpperCase();
        clock = r.timeSourceInactive ? name + " (EMPTY) > CLOCK" : "SOURCE " + name;
    }
    rows.push_back ({ "CLOCK", clock, false, MmChipKind::none });
    const char* retrig = cfg.retrig ? (cfg.firstKey ? "FIRST KEY" : "VOICE") : "OFF";
    // The retrigger row is dimmed while an active MOD slot supplies the time, and stays bright
    // when that slot is inactive.
    rows.push_back ({ "RETRIG", retrig, r.timeSource >= 0 && ! r.timeSourceInactive, MmChipKind::none });
    return rows;
}

std::vector<VeskModMatrix::InspInfoRow> VeskModMatrix::nodeSettingRows (int slot) const
{
    if (proc == nullptr || slot < 0 || slot >= (int) nodes.size() || nodes[(size_t) slot].inactive)
        return {};
    // The slot was checked against nodes, not against the engine's array, so it is clamped to
    // 0..11 here as well.
    const auto& c = proc->getModEngine().slots[(size_t) juce::jlimit (0, numSlots - 1, slot)];
    const bool syncOn = slotSyncOn (slot);
    const bool derivedOne = c.derivedDomain() == 1;
    const auto type = c.source.get();
    std::vector<InspInfoRow> rows;
    for (const auto kind : settingKindsFor (slot))
    {
        InspInfoRow row { settingKindName (kind), {}, false, kind };
        switch (kind)
        {
            case MmChipKind::anchor:
            {
                const int v = c.msegAnchor.get();
                row.value = v == 1 ? "NOTE-ON" : (v == 2 ? "SONG POSITION" : (v == 3 ? "FREE" : "AUTO"));
                // AUTO is never dimmed. Any other anchor is dimmed in derived domain 1, and SONG
                // POSITION also when the slot isn't synced.
                row.dimmed = v != 0 && (derivedOne || (v == 2 && ! syncOn));
                break;
            }
            case MmChipKind::trigger:
            {
                const int v = c.msegTrigger.get();
                row.value = v == 1 ? "KEYS" : (v == 2 ? "FIRST KEY" : (v == 3 ? "NEVER" : "VOICES"));
                row.dimmed = v != 0 && (derivedOne || c.envMode.get() == 2);
                break;
            }
            case MmChipKind::envTime:
            {
                const auto* x10 = proc->getParameterState().getRawParameterValue (slotEnvTimeId (slot));
                row.value = x10 != nullptr && x10->load() > 0.5f ? "x10" : "x1";
                break;
            }
            case MmChipKind::syncMultRange:
            {
                const int v = c.syncMultSet.get();
                row.value = v == 1 ? "x1/2..x2" : (v == 2 ? "x1/8..x8" : "x1/4..x4");
                row.dimmed = v != 0 && (! syncOn || derivedOne);
                break;
            }
            case MmChipKind::syncMultSwitch:
            {
                // The default depends on the source type: 1 (STEP) for step and pachinko, 2 (BEAT)
                // for the rest.
                const int d = type == tarvol::SourceType::step || type == tarvol::SourceType::pachinko ? 1 : 2;
                int s = c.syncMultSwitch.get();
                if (s >= 5 || s < 0)
                    s = 0;
                // Stored values 0 and 1, and those outside 0..4, resolve to the default, which
                // keeps s - 1 inside the four names. A stored 3 stays 3 and shows "BAR".
                if (s < 2)
                    s = d;
                const char* const names[] = { "STEP", "BEAT", "BAR", "CYCLE" };
                row.value = names[s - 1];
                row.dimmed = (! syncOn || derivedOne) && s != d;
                break;
            }
            default: break;
        }
        rows.push_back (row);
    }
    return rows;
}

// A faster multiplier shortens the fraction, so positive steps double the denominator and negative
// ones the numerator. Step 2 on 3/4 gives 3/16; step -1 on 1/4 gives 2/4, reduced to 1/2.
void VeskModMatrix::syncMultLiveTexts (int step, int num, int den, juce::String& multiplier, juce::String& fraction)
{
    multiplier = multiplierName (step);
    // Both parts are at least 1, so the divisor is never zero, and 64 bits hold any positive int
    // shifted by up to 30 places.
    juce::int64 n = juce::jmax (1, num), d = juce::jmax (1, den);
    if (step < 0)
        n <<= juce::jmin (-step, 30);
    else
        d <<= juce::jmin (step, 30);
    if (const auto g = std::gcd (n, d); g > 1)
    {
        n /= g;
        d /= g;
    }
    fraction = juce::String (n) + "/" + juce::String (d);
}

// On false the three output arguments are left untouched, so they may be read only after true.
bool VeskModMatrix::syncMultLiveInfo (int slot, juce::String& multiplier, juce::String& fraction, bool& differs) const
{
    if (slot < 0 || slot >= numSlots || proc == nullptr || ! proc->syncMultEligible (slot))
        return false;
    const int target = vesktargets::modTargetIndex ("lfo" + juce::String (slot + 1) + "_syncmult");
    bool modulated = false;
    // One slot with a depth beyond the tiny threshold is enough, so the scan stops there.
    for (int i = 0; i < numSlots && ! modulated; ++i)
        modulated = std::abs (effectiveDepth (i, target)) > 1.0e-6f;
    const auto& sync = proc->getModEngine().state[(size_t) slot].syncMult;
    const int applied = sync.shownApplied.get();
    // A multiplier still applied after its modulation has gone is reported too: the target k is
    // then 0, shown as "x1", and differs is true until the applied step returns to 0.
    if (! modulated && applied == 0)
        return false;
    const int k = modulated ? sync.shownTarget.get() : 0;
    differs = applied != k;
    const auto prefix = "lfo" + juce::String (slot + 1) + "_";
    syncMultLiveTexts (k, roundedParam (*proc, prefix + "syncnum"), roundedParam (*proc, prefix + "syncden"), multiplier,
                       fraction);
    return true;
}
