/*
 * Edits the EQ bands under the mouse. A band is spread over four lists, nodes, eqTypes, eqQs and
 * eqEnabled, matched by index and kept in rising x, so adding, erasing and reordering must touch
 * them together. A drag relies on the undo step pushed at the press and adds none of its own,
 * while adding, removing and retyping a band push theirs just before the change. The edits finish
 * with rasterize(), which also marks the live update as due.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "ui/common/VeskDialogs.h"

#include <algorithm>
#include <cmath>

// The mouse gestures of the post-EQ kind: band moves with frequency and gain
// snapping, Q, the band type menu, adding and removing bands and the gain
// shift of the whole curve.

namespace
{
// The wheel in mouseWheelMove holds Q to the same range, so both limits have to change together.
constexpr float minQ = 0.1f, maxQ = 30.0f;

float limited (float v, float low, float high) { return std::max (low, std::min (v, high)); }

/** Band types whose gain the shift moves: PEAK, LOWSHELF and HIGHSHELF. */
bool hasGain (const std::vector<int>& types, size_t band) { return band < types.size() && types[band] >= 0 && types[band] <= 2; }
} // namespace

// Distance is measured between logarithms, so it is the ratio that counts and not the difference
// in hertz. 75 Hz goes to 100 (ratio 1.33) rather than 50 (ratio 1.5).
float VeskDrawEditor::snapBandFrequency (float hz)
{
    static constexpr double candidates[] = { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 };
    // A frequency halfway between two candidates (as near as a float holds
    // it) counts as a tie, which the lower one wins.
    constexpr double tie = 1.0e-5;
    // The floor keeps the division and the logarithm below finite for a frequency of zero or less.
    const double f = std::max ((double) hz, 1.0e-6);
    double best = candidates[0];
    double bestDistance = std::abs (std::log (best / f));
    for (double c : candidates)
    {
        const double d = std::abs (std::log (c / f));
        // The candidates rise, so asking a later one to be nearer by more than the tie leaves the
        // lower one in place.
        if (d < bestDistance - tie)
        {
            best = c;
            bestDistance = d;
        }
    }
    return (float) best;
}

// Places the dragged band at the pointer. x runs from 0 to 1 over 20 Hz to 20 kHz as 20 * 1000^x,
// so with snapping on x = 0.5 is 632 Hz, snaps to 500 Hz and returns as x = 0.466.
void VeskDrawEditor::moveEqNode (juce::Point<float> p)
{
    if (dragIndex < 0 || (size_t) dragIndex >= nodes.size())
        return;
    float x = pxToX (p.x);
    float gain = pyToAmp (p.y);
    if (snapOn)
    {
        const float hz = snapBandFrequency (20.0f * std::pow (1000.0f, x));
        x = std::log (hz / 20.0f) / std::log (1000.0f);
        gain = snapValue (gain);
    }
    nodes[(size_t) dragIndex].x = limited (x, 0.0f, 1.0f);
    nodes[(size_t) dragIndex].y = gain;
    // dragIndex goes in by reference and follows the band past its neighbours, so the next drag
    // event still moves the same band.
    eqReorderNode (dragIndex);
    rasterize();
    repaint();
}

// Works from the movement since the last drag event: 50 pixels upwards give 2^1 and double Q, 50
// downwards halve it.
void VeskDrawEditor::altQDrag (juce::Point<float> p)
{
    if (dragIndex < 0 || (size_t) dragIndex >= eqQs.size())
        return;
    auto& q = eqQs[(size_t) dragIndex];
    q = limited (q * std::pow (2.0f, (lastDragPos.y - p.y) * 0.02f), minQ, maxQ);
    rasterize();
    repaint();
}

// Moves one band to its sorted place by swapping neighbours, which is enough because the others
// are already in order. The strict comparisons leave bands of equal x where they are. The caller's
// index is updated along the way.
void VeskDrawEditor::eqReorderNode (int& index)
{
    const auto swapBands = [this] (size_t a, size_t b) {
        std::swap (nodes[a], nodes[b]);
        if (a < eqTypes.size() && b < eqTypes.size())
            std::swap (eqTypes[a], eqTypes[b]);
        if (a < eqQs.size() && b < eqQs.size())
            std::swap (eqQs[a], eqQs[b]);
        // The POST panel's on switch belongs to the band, not to its place in the list.
        if (a < eqEnabled.size() && b < eqEnabled.size())
        {
            // The elements of a std::vector<bool> are proxies, not bool references, so the swap
            // goes through a plain bool.
            const bool on = eqEnabled[a];
            eqEnabled[a] = eqEnabled[b];
            eqEnabled[b] = on;
        }
    };
    if (index < 0 || (size_t) index >= nodes.size())
        return;
    while (index > 0 && nodes[(size_t) index - 1].x > nodes[(size_t) index].x)
    {
        swapBands ((size_t) index - 1, (size_t) index);
        --index;
    }
    while ((size_t) index + 1 < nodes.size() && nodes[(size_t) index + 1].x < nodes[(size_t) index].x)
    {
        swapBands ((size_t) index, (size_t) index + 1);
        ++index;
    }
}

void VeskDrawEditor::showEqTypeMenuFor (int band)
{
    if (band < 0 || (size_t) band >= eqTypes.size())
        return;
    juce::PopupMenu menu;
    const char* const captions[] = { "PEAK", "LOWSHELF", "HIGHSHELF", "LP", "HP", "NOTCH" };
    // Item ids are the band type plus one, because a menu result of 0 means that nothing was
    // chosen.
    for (int id = 1; id <= 6; ++id)
        menu.addItem (id, captions[id - 1], true, eqTypes[(size_t) band] == id - 1);

    const auto mouse = juce::Desktop::getMousePosition();
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    // The callback may run after the editor is gone or the band list has shrunk, so it holds a
    // safe pointer and checks the index again.
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showMenu (menu, options, [self, band] (int id) {
        if (self == nullptr || id <= 0 || id > 6 || (size_t) band >= self->eqTypes.size())
            return;
        self->pushUndo();
        self->eqTypes[(size_t) band] = id - 1;
        self->rasterize();
        self->repaint();
    });
}

void VeskDrawEditor::addEqBandAt (juce::Point<float> p)
{
    const auto count = nodes.size();
    // A full list returns before pushUndo(), so a refused band leaves no empty undo step.
    if (count >= (size_t) maxBands)
        return;
    pushUndo();
    // Brings the side lists to the length of nodes first; otherwise the values pushed below would
    // land at another index than the new band.
    eqTypes.resize (count, 0);
    eqQs.resize (count, 1.0f);
    eqEnabled.resize (count, true);
    nodes.push_back ({ pxToX (p.x), pyToAmp (p.y), false });
    eqTypes.push_back (0);
    eqQs.push_back (1.0f);
    eqEnabled.push_back (true);
    // The new band starts at the end of the lists and is then moved to its place by frequency.
    int index = (int) count;
    eqReorderNode (index);
    rasterize();
    repaint();
}

// Takes no undo step and does not redraw; the callers do both. A list too short to hold the band
// is left alone.
void VeskDrawEditor::eraseBand (int band)
{
    const auto eraseAt = [band] (auto& list) {
        if ((size_t) band < list.size())
            list.erase (list.begin() + band);
    };
    eraseAt (nodes);
    eraseAt (eqTypes);
    eraseAt (eqQs);
    eraseAt (eqEnabled);
}

void VeskDrawEditor::removeEqBand (int band)
{
    // The last remaining band cannot be removed.
    if (nodes.size() < 2 || band < 0 || (size_t) band >= nodes.size())
        return;
    pushUndo();
    eraseBand (band);
    rasterize();
    repaint();
}

// Stores the gains as they are at the press, from the raster in pen mode and from the bands
// otherwise. escapeOneLevel() puts these values back.
void VeskDrawEditor::beginGainShift (juce::Point<float> p)
{
    pushUndo();
    gainShiftActive = true;
    gainShiftStart = pyToAmp (p.y);
    gainShiftDelta = 0.0f;
    gainShiftBase.clear();
    if (mode == penMode)
        gainShiftBase = penCurve;
    else
        for (const auto& band : nodes)
            gainShiftBase.push_back (band.y);
    repaint();
}

void VeskDrawEditor::followGainShift (juce::Point<float> p)
{
    float delta = pyToAmp (p.y) - gainShiftStart;
    if (snapOn)
    {
        const auto step = (float) std::max (1, eqGridDb);
        // The shift is rounded, not the resulting gains, so bands keep their distances: with a
        // step of 3 a shift of 4 dB becomes 3, and a band at 1.5 dB goes to 4.5.
        delta = std::round (delta / step) * step;
    }
    gainShiftDelta = delta;
    if (mode == penMode)
    {
        // Counting from the stored base keeps the limit from eating into the shape. A value of 20
        // shifted by 10 stops at 24 and is 20 again once the pointer returns.
        for (size_t i = 0; i < penCurve.size() && i < gainShiftBase.size(); ++i)
            penCurve[i] = limited (gainShiftBase[i] + delta, -24.0f, 24.0f);
    }
    else
    {
        // LP, HP and NOTCH have no gain of their own and stay as they are.
        for (size_t i = 0; i < nodes.size() && i < gainShiftBase.size(); ++i)
            if (hasGain (eqTypes, i))
                nodes[i].y = limited (gainShiftBase[i] + delta, -24.0f, 24.0f);
    }
    rasterize();
    repaint();
}
