/*
 * Keeps an optional response curve per parameter and hands it to reading threads without a lock.
 * The message thread fills a free slot's table, then points the parameter's atomic curve at it;
 * effSlow loads that pointer and interpolates between table points. A replaced or removed table is
 * not rewritten until blockCount has moved on. attach must run first, since set and effSlow find
 * parameters through the lists it builds.
 */
#include "engine/modulation/CurveBank.h"
#include "processor/params/CurveParam.h"
#include "processor/params/SettingChanges.h"

#include <algorithm>
#include <cmath>

namespace veskcurve
{
void Bank::attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state)
{
    entryList.clear();
    params.clear();

    for (auto* p : processor.getParameters())
    {
        auto* curved = dynamic_cast<Param*> (p);
        if (curved == nullptr)
            continue;
        const auto id = curved->getParameterID();
        if (auto* value = state.getRawParameterValue (id))
        {
            entryList.push_back ({ value, curved });
            params[id] = curved;
        }
    }

    // effSlow finds its entry by binary search on the value pointer, so the list must stay in this
    // order.
    std::sort (entryList.begin(), entryList.end(), [] (const Entry& a, const Entry& b) { return a.value < b.value; });
    veskparams::raiseSettingChange();
}

Param* Bank::paramOf (const juce::String& id) const
{
    const auto it = params.find (id);
    return it != params.end() ? it->second : nullptr;
}

void Bank::changed() noexcept
{
    active.store ((int) slotOf.size(), std::memory_order_relaxed);
    generationCount.fetch_add (1, std::memory_order_relaxed);
    // After the parameter points at its new table: a reader that sees the raise reads through it.
    veskparams::raiseSettingChange();
}

void Bank::release (int index) noexcept
{
    auto& s = slots[(size_t) index];
    s.on = false;
    s.throughCurve = false;
    s.nodeText = {};
    // The block running now may still hold the table, so a release at block count 10 frees the
    // slot at 11, once blockStarted has run again.
    s.reusableFromBlock = blockCount.load (std::memory_order_acquire) + 1;
}

void Bank::audioStopped() noexcept
{
    const auto now = blockCount.load (std::memory_order_acquire);
    for (auto& s : slots)
        s.reusableFromBlock = std::min (s.reusableFromBlock, now);
}

bool Bank::set (const juce::String& id, const float* table, const juce::String& nodeText, bool enabled,
                bool throughCurve)
{
    auto* param = paramOf (id);
    if (param == nullptr)
    {
        juce::Logger::writeToLog ("Response curve refused: " + id + " takes no curve");
        return false;
    }

    // A table within 0.00002 of the straight line i / 511 changes nothing, so it counts as no
    // curve: an old curve is removed and no slot is used.
    bool realCurve = false;
    if (enabled && nodeText.isNotEmpty() && table != nullptr)
        for (int i = 0; i < curvePoints && ! realCurve; ++i)
            realCurve = std::abs (table[i] - (float) i / (float) (curvePoints - 1)) > 0.00002f;

    if (! realCurve)
    {
        clear (id);
        return true;
    }

    const auto now = blockCount.load (std::memory_order_acquire);
    int found = -1;
    // The search starts after the last slot taken and wraps, so slot 255 is followed by slot 0. A
    // replacement also needs a free slot, as the parameter's present table may still be read.
    for (int k = 0; k < numSlots && found < 0; ++k)
    {
        const int index = (nextSlot + k) % numSlots;
        const auto& s = slots[(size_t) index];
        if (! s.on && s.reusableFromBlock <= now)
            found = index;
    }
    if (found < 0)
    {
        juce::Logger::writeToLog ("Response curve refused: all " + juce::String (numSlots)
                                  + " curve slots are in use (" + id + ")");
        return false;
    }

    nextSlot = (found + 1) % numSlots;
    auto& s = slots[(size_t) found];
    std::copy (table, table + curvePoints, s.table.begin());
    s.nodeText = nodeText;
    s.on = true;
    s.throughCurve = throughCurve;

    const auto previous = slotOf.find (id);
    const int previousIndex = previous != slotOf.end() ? previous->second : -1;
    slotOf[id] = found;

    // The table is complete before the parameter is pointed at it.
    param->curveFlag.store (throughCurve ? 1 : 0, std::memory_order_relaxed);
    param->curve.store (s.table.data(), std::memory_order_release);

    // Only now, with the parameter on the new table, may the old slot start its wait.
    if (previousIndex >= 0)
        release (previousIndex);

    changed();
    return true;
}

void Bank::clear (const juce::String& id)
{
    const auto it = slotOf.find (id);
    if (it == slotOf.end())
        return;

    const int index = it->second;
    slotOf.erase (it);
    if (auto* param = paramOf (id))
    {
        param->curveFlag.store (0, std::memory_order_relaxed);
        param->curve.store (nullptr, std::memory_order_release);
    }
    // slotOf has already lost the id here, so changed stores the lowered count.
    changed();
    release (index);
}

float Bank::effSlow (const std::atomic<float>* value, float raw) const noexcept
{
    const auto it = std::lower_bound (entryList.begin(), entryList.end(), value,
                                      [] (const Entry& e, const std::atomic<float>* v) { return e.value < v; });
    if (it == entryList.end() || it->value != value)
        return raw;

    const float* table = it->param->curve.load (std::memory_order_acquire);
    if (table == nullptr)
        return raw;

    const auto& range = it->param->getNormalisableRange();
    const float p = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (raw));
    const float u = p * (float) (curvePoints - 1);
    // Capping i at 510 keeps i + 1 inside the table: p = 1 gives u = 511, i = 510 and a fraction
    // of 1, which reads table[511]. p = 0.5 gives u = 255.5, halfway between points 255 and 256.
    const int i = std::min ((int) u, curvePoints - 2);
    const float q = table[i] + (table[i + 1] - table[i]) * (u - (float) i);
    return range.convertFrom0to1 (q);
}
} // namespace veskcurve
