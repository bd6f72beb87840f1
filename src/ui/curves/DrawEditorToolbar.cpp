/*
 * Connects the toolbar buttons to edits of the curve, which lives in one of three forms depending
 * on the mode: nodes with bends and segment types, the sampled penCurve, or harmonic amplitudes.
 * Curve edits such as INVERT and NORM push an undo step first, change the form in use, and then
 * rasterize or set liveDirty. INVERT, REVERSE and NORM do not work on harmonics directly, so
 * leaveHarmForPen turns them into a pen curve beforehand. Menu choices come back through callbacks
 * that check a SafePointer, since the editor may be gone by then.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "ui/common/VeskDialogs.h"

#include <algorithm>
#include <cmath>

// What the toolbar buttons do to the curve: the mode switch, SMOOTH, the grid
// and brush settings, the SEED shapes, INVERT, REVERSE, NORM, the spectral
// tools, the simplify strength and CLEAR.

namespace
{
const char* const brushMenuNames[] = { "OFF", "SINE", "TRI", "SAW", "RAMP", "SQUARE", "PULSE" };

/** The raster resampled to one cycle of 2048 points with its mean removed. */
void centredCycleOf (const std::vector<float>& raster, float* out)
{
    const int n = (int) raster.size();
    double sum = 0.0;
    for (int i = 0; i < VeskDrawEditor::cycleLength; ++i)
    {
        // The first and last samples land on the ends of the raster. With 512 raster points, i =
        // 2047 gives position 511, where lower and upper are both 511 and the interpolation adds
        // nothing. Callers make sure there are at least two points.
        const float position = (float) i * (float) (n - 1) / (float) (VeskDrawEditor::cycleLength - 1);
        const int lower = juce::jlimit (0, n - 1, (int) position);
        const int upper = std::min (lower + 1, n - 1);
        out[i] = raster[(size_t) lower] + (raster[(size_t) upper] - raster[(size_t) lower]) * (position - (float) lower);
        sum += out[i];
    }
    const auto mean = (float) (sum * (1.0 / VeskDrawEditor::cycleLength));
    for (int i = 0; i < VeskDrawEditor::cycleLength; ++i)
        out[i] -= mean;
}

/** The gain of harmonic h of a spectral tool. */
float spectralGain (int tool, int h)
{
    // The tilts leave harmonic 1 alone and grow with h: harmonic 8 is multiplied by about 2.07 for
    // tool 1 and 0.48 for tool 2. Tool 4 is the default branch, so the caller must reject other
    // ids first.
    switch (tool)
    {
        case 1: return std::pow ((float) h, 0.35f);
        case 2: return std::pow ((float) h, -0.35f);
        case 3: return h % 2 == 1 ? 1.0f : 0.0f;
        default: return h % 2 == 0 ? 1.0f : 0.0f;
    }
}

juce::PopupMenu::Options under (juce::Component& button)
{
    return juce::PopupMenu::Options().withTargetComponent (&button).withMinimumWidth (button.getWidth());
}
} // namespace

void VeskDrawEditor::wireToolbar()
{
    modeButton.onClick = [this] { switchMode(); };
    smoothButton.onClick = [this] { smoothPen(); };
    gridButton.onClick = [this] {
        if (isEqKind())
            cycleEqGrid();
        else
            cycleGrid();
        syncButtons();
        repaint();
    };
    splitGridButton.onClick = [this] {
        splitGrid = splitGridButton.getToggleState();
        syncButtons();
        repaint();
    };
    snapButton.onClick = [this] { snapOn = snapButton.getToggleState(); };
    brushButton.onClick = [this] { showBrushMenu(); };
    bandLimitButton.onClick = [this] {
        bandLimitPreview = bandLimitButton.getToggleState();
        repaint();
    };
    liveButton.onClick = [this] {
        livePreview = liveButton.getToggleState();
        if (livePreview)
        {
            liveDirty = true;
            startLiveUpdates();
        }
        else
        {
            stopTimer();
        }
    };
    seedButton.onClick = [this] { showSeedMenu(); };
    presetsButton.onClick = [this] {
        if (isEqKind())
            showEqPresetsMenu();
        else
            showPresetsMenu();
    };
    mirrorButton.onClick = [this] { mirrorCurve(); };
    invertButton.onClick = [this] { invertCurve(); };
    reverseButton.onClick = [this] { reverseCurve(); };
    normButton.onClick = [this] { normaliseCurve(); };
    specButton.onClick = [this] { showSpecMenu(); };
    simplifyButton.onRightClick = [this] { showSimplifyMenu(); };
    clearButton.onClick = [this] { clearCurve(); };
}

// Follows one of three routes. Where strokes become nodes, only the pen tool flips. An EQ toggles
// between nodes and pen. Other curves go round from nodes to pen to harmonics and back, converting
// the data on the way.
void VeskDrawEditor::switchMode()
{
    if (strokesBecomeNodes())
    {
        if (strokeActive)
            return;
        penTool = ! penTool;
        deselectAllNodes();
        dragKind = 0;
        dragIndex = -1;
        rubberActive = false;
        rasterize();
    }
    else if (isEqKind())
    {
        pushUndo();
        mode = mode == nodesMode ? penMode : nodesMode;
        rasterizeEq();
    }
    else
    {
        pushUndo();
        // penCurve has to match the outgoing form before the switch, as both the harmonics and the
        // new nodes are read from it.
        if (mode == harmMode)
            synthHarm();
        else
            rasterize();

        if (mode == nodesMode)
        {
            mode = penMode;
            rasterize();
        }
        else if (mode == penMode)
        {
            harmonics.assign (harmonicCount, 0.0f);
            if (penCurve.size() >= 2)
            {
                // JUCE's real-only transform needs a buffer of twice the cycle length and leaves
                // harmonic k as a real and imaginary pair at 2k and 2k + 1.
                std::vector<float> work ((size_t) cycleLength * 2, 0.0f);
                centredCycleOf (penCurve, work.data());
                cycleFft.performRealOnlyForwardTransform (work.data());
                // The tiny starting value keeps the division below defined for a silent curve.
                float largest = 0.000000001f;
                for (int k = 1; k <= harmonicCount; ++k)
                {
                    const float re = work[(size_t) (2 * k)], im = work[(size_t) (2 * k + 1)];
                    // Only the magnitude is kept. The phase is lost, so the resynthesised wave can
                    // look different from the pen curve it came from.
                    harmonics[(size_t) k - 1] = std::sqrt (re * re + im * im);
                    largest = std::max (largest, harmonics[(size_t) k - 1]);
                }
                for (auto& h : harmonics)
                    h /= largest;
            }
            mode = harmMode;
            synthHarm();
        }
        else
        {
            const int n = (int) penCurve.size();
            nodes.clear();
            // Nine nodes at steps of one eighth pick up the pen curve. With 512 samples, x = 0.125
            // reads index 64 (63.875 rounded), and detail between the nodes is lost.
            for (int i = 0; i <= 8; ++i)
            {
                const float x = (float) i * 0.125f;
                const int index = juce::jlimit (0, std::max (0, n - 1), (int) std::round (x * (float) (n - 1)));
                nodes.push_back ({ x, n > 0 ? penCurve[(size_t) index] : 0.0f, false });
            }
            bends.assign (8, 0.0f);
            segTypes.assign (8, (int) veskcurvetext::curve);
            mode = nodesMode;
            rasterize();
        }
    }
    syncButtons();
    repaint();
}

void VeskDrawEditor::smoothPen()
{
    pushUndo();
    const int n = (int) penCurve.size();
    if (mode == penMode && n >= 3)
    {
        // The copy lets each point average its old neighbours instead of ones already smoothed: 0,
        // 1, 0 gives 0.5 in the middle. The two end points keep their values.
        const auto old = penCurve;
        for (int i = 1; i < n - 1; ++i)
            penCurve[(size_t) i] = 0.25f * old[(size_t) i - 1] + 0.5f * old[(size_t) i] + 0.25f * old[(size_t) i + 1];
        liveDirty = true;
    }
    repaint();
}

// Steps to the next entry and wraps from 32 back to 0. A division count that is not in the list
// restarts at 4.
void VeskDrawEditor::cycleGrid()
{
    static constexpr int steps[] = { 0, 4, 8, 12, 16, 24, 32 };
    const auto* found = std::find (std::begin (steps), std::end (steps), gridDivisions);
    gridDivisions = found == std::end (steps) ? 4 : steps[(std::distance (std::begin (steps), found) + 1) % 7];
}

void VeskDrawEditor::cycleEqGrid()
{
    eqGridDb = eqGridDb == 6 ? 3 : (eqGridDb == 3 ? 1 : (eqGridDb == 1 ? 6 : 3));
}

void VeskDrawEditor::showBrushMenu()
{
    juce::PopupMenu menu;
    // Menu ids are the brush number plus one, because JUCE reports 0 for a dismissed menu.
    for (int id = 1; id <= 7; ++id)
        menu.addItem (id, brushMenuNames[id - 1], true, brush == id - 1);
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showMenu (menu, under (brushButton), [self] (int id) {
        if (self != nullptr && id >= 1 && id <= 7)
            self->chooseBrush (id - 1);
    });
}

// Numbers the captions from 1 in the order given and hands the chosen number to the action. The
// number is passed on unchecked, so the action must reject values outside its range, as seedShape
// and reshapeSpectrum do.
void VeskDrawEditor::showActionMenu (juce::Component& button, std::initializer_list<const char*> captions,
                                     void (VeskDrawEditor::*action) (int))
{
    juce::PopupMenu menu;
    int id = 1;
    for (const char* caption : captions)
        menu.addItem (id++, caption);
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showMenu (menu, under (button), [self, action] (int chosen) {
        if (self != nullptr)
            ((*self).*action) (chosen);
    });
}

void VeskDrawEditor::showSeedMenu()
{
    showActionMenu (seedButton, { "SINE", "SAW", "TRIANGLE", "SQUARE", "PULSE 20%" }, &VeskDrawEditor::seedShape);
}

void VeskDrawEditor::seedShape (int id)
{
    struct Seed
    {
        std::vector<Node> nodes;
        std::vector<float> bends;
    };
    // The rows follow the order of the captions in showSeedMenu, and each has one bend fewer than
    // nodes. The square drops from 1 to -1 between x = 0.49 and 0.51, not in a vertical step.
    static const Seed seeds[] = {
        { { { 0.0f, 0.0f }, { 0.25f, 1.0f }, { 0.5f, 0.0f }, { 0.75f, -1.0f }, { 1.0f, 0.0f } }, { 0.41f, -0.41f, -0.41f, 0.41f } },
        { { { 0.0f, -1.0f }, { 1.0f, 1.0f } }, { 0.0f } },
        { { { 0.0f, -1.0f }, { 0.5f, 1.0f }, { 1.0f, -1.0f } }, { 0.0f, 0.0f } },
        { { { 0.0f, 1.0f }, { 0.49f, 1.0f }, { 0.51f, -1.0f }, { 1.0f, -1.0f } }, { 0.0f, 0.0f, 0.0f } },
        { { { 0.0f, 1.0f }, { 0.2f, 1.0f }, { 0.22f, -1.0f }, { 1.0f, -1.0f } }, { 0.0f, 0.0f, 0.0f } },
    };
    if (id < 1 || id > 5)
        return;
    pushUndo();
    mode = nodesMode;
    const auto& seed = seeds[id - 1];
    nodes = seed.nodes;
    bends = seed.bends;
    segTypes.assign (bends.size(), (int) veskcurvetext::curve);
    if (id == 1)
    {
        // The sine is drawn exactly; its nodes wait for a switch to NODES.
        mode = penMode;
        const int n = (int) penCurve.size();
        // Dividing by n - 1 makes the last sample a full turn, so the curve ends where it began.
        for (int i = 0; i < n; ++i)
            penCurve[(size_t) i] = std::sin ((float) i * 6.2831855f / (float) std::max (1, n - 1));
        liveDirty = true;
        syncButtons();
    }
    else
    {
        syncButtons();
        rasterize();
    }
    repaint();
}

void VeskDrawEditor::leaveHarmForPen()
{
    if (mode != harmMode)
        return;
    synthHarm();
    mode = penMode;
    syncButtons();
}

void VeskDrawEditor::invertCurve()
{
    pushUndo();
    leaveHarmForPen();
    if (mode == penMode)
    {
        for (auto& v : penCurve)
            v = -v;
        liveDirty = true;
    }
    else
    {
        // Where strokes become nodes, y is mirrored around 0.5, so 0.2 becomes 0.8. Elsewhere y
        // changes sign.
        const float pivot = strokesBecomeNodes() ? 1.0f : 0.0f;
        for (auto& n : nodes)
            n.y = pivot - n.y;
        // Subtracting from zero keeps a straight segment's bend at +0 ("0.0000" in the text, not "-0.0000").
        for (auto& b : bends)
            b = 0.0f - b;
        rasterize();
    }
    repaint();
}

void VeskDrawEditor::reverseCurve()
{
    pushUndo();
    leaveHarmForPen();
    if (mode == penMode)
    {
        std::reverse (penCurve.begin(), penCurve.end());
        liveDirty = true;
    }
    else if (isEqKind())
    {
        for (auto& n : nodes)
            n.x = 1.0f - n.x;
        // Mirroring x also swaps type 1 with 2 and 3 with 4. The chained choice tests the old type
        // throughout, so no swap is undone by a later test.
        for (auto& t : eqTypes)
            t = t == 1 ? 2 : t == 2 ? 1 : t == 3 ? 4 : t == 4 ? 3 : t;
        // The node, type, Q and enabled lists belong together by index, so all four are reversed
        // alike.
        std::reverse (nodes.begin(), nodes.end());
        std::reverse (eqTypes.begin(), eqTypes.end());
        std::reverse (eqQs.begin(), eqQs.end());
        std::reverse (eqEnabled.begin(), eqEnabled.end());
        rasterize();
    }
    else
    {
        // Bends and types must match the segments before the lists are turned round.
        syncSeg();
        std::reverse (nodes.begin(), nodes.end());
        for (auto& n : nodes)
            n.x = 1.0f - n.x;
        std::reverse (bends.begin(), bends.end());
        std::reverse (segTypes.begin(), segTypes.end());
        if (! nodes.empty())
        {
            // The ends are pinned again, since a last node at 0.9999 would otherwise start the
            // reversed curve at 0.0001.
            nodes.front().x = 0.0f;
            nodes.back().x = 1.0f;
        }
        rasterize();
    }
    repaint();
}

void VeskDrawEditor::normaliseCurve()
{
    pushUndo();
    leaveHarmForPen();
    rasterize();
    const int n = (int) penCurve.size();
    double sum = 0.0;
    for (float v : penCurve)
        sum += v;
    const auto mean = (float) (sum / (n < 2 ? 1 : n));
    // This floor keeps the gain finite for a flat curve.
    float peak = 0.000001f;
    for (float v : penCurve)
        peak = std::max (peak, std::abs (v - mean));
    const float gain = 0.9f / peak;
    if (mode == penMode)
    {
        for (auto& v : penCurve)
            v = (v - mean) * gain;
        liveDirty = true;
    }
    else
    {
        for (auto& node : nodes)
            node.y = juce::jlimit (-1.0f, 1.0f, (node.y - mean) * gain);
        for (auto& b : bends)
            b *= gain;
        rasterize();
    }
    repaint();
}

void VeskDrawEditor::showSpecMenu()
{
    showActionMenu (specButton, { "BRIGHTER (TILT UP)", "DARKER (TILT DOWN)", "ODD HARMONICS ONLY", "EVEN HARMONICS ONLY" },
                    &VeskDrawEditor::reshapeSpectrum);
}

// In harmonic mode the amplitudes are scaled in place. In other modes the curve goes through the
// transform and comes back as a pen curve, even if it was made of nodes.
void VeskDrawEditor::reshapeSpectrum (int tool)
{
    if (tool < 1 || tool > 4)
        return;
    pushUndo();
    if (mode == harmMode)
    {
        float largest = 0.000000001f;
        for (int i = 0; i < harmonicCount && i < (int) harmonics.size(); ++i)
        {
            harmonics[(size_t) i] *= spectralGain (tool, i + 1);
            largest = std::max (largest, harmonics[(size_t) i]);
        }
        // If the tool removed everything, such as EVEN on a lone first harmonic, the amplitudes
        // stay at zero and are not divided.
        if (largest > 0.000001f)
            for (auto& h : harmonics)
                h /= largest;
        synthHarm();
        repaint();
        return;
    }

    rasterize();
    const int n = (int) penCurve.size();
    if (n < 2)
    {
        repaint();
        return;
    }
    std::vector<float> work ((size_t) cycleLength * 2, 0.0f);
    centredCycleOf (penCurve, work.data());
    cycleFft.performRealOnlyForwardTransform (work.data());
    work[0] = work[1] = 0.0f;
    for (int k = 1; k <= cycleLength / 2; ++k)
    {
        const float g = spectralGain (tool, k);
        // Each frequency below the middle sits in two mirrored bins, for example 3 and 2045, and
        // both need the same gain to keep the signal real. Bin 1024 is its own mirror, and the
        // break keeps it from being scaled twice.
        for (const int bin : { k, cycleLength - k })
        {
            work[(size_t) (2 * bin)] *= g;
            work[(size_t) (2 * bin + 1)] *= g;
            if (k == cycleLength / 2)
                break;
        }
    }
    cycleFft.performRealOnlyInverseTransform (work.data());
    float peak = 0.000001f;
    for (int i = 0; i < cycleLength; ++i)
        peak = std::max (peak, std::abs (work[(size_t) i]));
    for (int k = 0; k < n; ++k)
    {
        const int index = juce::jlimit (0, cycleLength - 1, (int) std::round ((float) k / (float) (n - 1) * (float) (cycleLength - 1)));
        penCurve[(size_t) k] = juce::jlimit (-1.0f, 1.0f, work[(size_t) index] * 0.9f / peak);
    }
    mode = penMode;
    liveDirty = true;
    syncButtons();
    repaint();
}

void VeskDrawEditor::showSimplifyMenu()
{
    const int strength = userGet ("simplifyStrength", 1);
    juce::PopupMenu menu;
    // Stored strengths outside 0 to 2 tick the nearest entry, matching the clamp in simplifyNodes.
    menu.addItem (1, "LIGHT", true, strength <= 0);
    menu.addItem (2, "MEDIUM", true, strength == 1);
    menu.addItem (3, "STRONG", true, strength >= 2);
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showMenu (menu, under (simplifyButton), [self] (int id) {
        if (self == nullptr || id < 1 || id > 3)
            return;
        self->userSet ("simplifyStrength", id - 1);
        self->repaint();
    });
}

void VeskDrawEditor::clearCurve()
{
    pushUndo();
    if (isMsegKind())
    {
        resetMseg();
    }
    else if (remapKind)
    {
        // A cleared time curve is flat at 1, while value and response curves return to the
        // diagonal from 0 to 1.
        const float start = remapTimeView && ! responseKind ? 1.0f : 0.0f;
        nodes = { { 0.0f, start }, { 1.0f, 1.0f } };
        bends = { 0.0f };
        segTypes = { (int) veskcurvetext::line };
        rasterize();
        liveDirty = true;
    }
    else if (isEqKind())
    {
        veskpost::VeskEqModel model;
        model.mode = 0;
        model.nodes = veskpost::VeskEqModel::defaultNodes();
        model.pen.fill (0.0f);
        loadEqModel (model);
        mode = nodesMode;
        chooseBrush (brushOff);
        dragKind = 0;
        dragIndex = -1;
        hoveredBand = -1;
        stepActive = false;
        stepLastCell = -1;
        rasterizeEq();
        syncButtons();
        if (onLiveText)
        {
            // The cleared EQ is sent right away, so the pending mark is taken off again.
            onLiveText (serializeEqModel());
            liveDirty = false;
        }
    }
    else if (mode == harmMode)
    {
        harmonics.assign (harmonicCount, 0.0f);
        synthHarm();
    }
    else
    {
        nodes = { { 0.0f, 0.0f }, { 1.0f, 0.0f } };
        bends = { 0.0f };
        segTypes = { (int) veskcurvetext::curve };
        std::fill (penCurve.begin(), penCurve.end(), 0.0f);
        liveDirty = true;
    }
    repaint();
}
