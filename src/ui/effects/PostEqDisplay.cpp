/*
 * Turns mouse gestures into edits of an EQ model, either nodes (mode 0) or 256 pen values, and
 * keeps that model in step with the processor. A gesture maps pixels to frequency and gain,
 * changes the model and sends it as text: liveSend while moving, pushCommit at the end.
 * lastModelText holds the last text sent or read, by which reloadFromProcessorIfChanged tells an
 * outside change from its own. The plot area must be up to date before any mapping, so the
 * gestures that start one refresh it first.
 */
#include "ui/effects/PostEqDisplay.h"

#include "engine/post/EqModule.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskClicks.h"
#include "ui/common/VeskDialogs.h"

#include <cmath>

namespace
{
constexpr float hitRadius = 8.0f;
// Indexed by the node's type number, so the order must not change. Menu ids are this index + 1,
// since 0 means the menu was dismissed.
constexpr const char* typeMenuNames[] = { "PEAK", "LOWSHELF", "HIGHSHELF", "LP", "HP", "NOTCH" };
} // namespace

VeskPostEqDisplay::VeskPostEqDisplay()
{
    model.nodes = veskpost::VeskEqModel::defaultNodes();
    labelFont = veskLettersFont (10.0f, juce::Font::plain);
}

// ---------------------------------------------------------------------------
// Axes

void VeskPostEqDisplay::updatePlotArea() noexcept
{
    plotArea = { 30, 2, juce::jmax (0, getWidth() - 32), juce::jmax (0, getHeight() - 15) };
}

float VeskPostEqDisplay::xOfFreq (double hz) const noexcept
{
    // A log axis over three decades, 1000 being 20000 / 20: 200 Hz lies at one third of the width,
    // 2000 Hz at two thirds.
    const double p = hz < 20.0 ? 0.0 : std::log (juce::jmin (hz, 20000.0) / 20.0) / std::log (1000.0);
    return (float) (plotArea.getX() + plotArea.getWidth() * p);
}

float VeskPostEqDisplay::yOfGain (double db) const noexcept
{
    // 24 dB takes 44 % of the height, leaving 6 % free at each end. With a plot height of 200 the
    // centre is 102 and +12 dB lies at 58.
    const int centre = plotArea.getY() + plotArea.getHeight() / 2;
    return (float) (centre - 0.44 * plotArea.getHeight() * juce::jlimit (-1.0, 1.0, db / 24.0));
}

float VeskPostEqDisplay::freqOfX (float x) const noexcept
{
    const float w = plotArea.getWidth() < 2 ? 1.0f : (float) plotArea.getWidth();
    const float o = (x - (float) plotArea.getX()) / w;
    const float f = o < 0.0f ? 20.0f : 20.0f * std::pow (1000.0f, juce::jmin (o, 1.0f));
    return juce::jlimit (20.0f, 20000.0f, f);
}

float VeskPostEqDisplay::gainOfY (float y) const noexcept
{
    const int centre = plotArea.getY() + plotArea.getHeight() / 2;
    const float span = 0.44f * (float) plotArea.getHeight();
    // The inverse of yOfGain; a plot without height gives 0 dB instead of a division by zero.
    return span > 0.0f ? juce::jlimit (-24.0f, 24.0f, ((float) centre - y) / span * 24.0f) : 0.0f;
}

float VeskPostEqDisplay::curveFreq (int i) noexcept
{
    return 20.0f * std::pow (1000.0f, (float) i / (float) (curvePoints - 1));
}

juce::Point<float> VeskPostEqDisplay::nodePosition (const veskpost::VeskEqNode& node) const
{
    return { xOfFreq (node.freq), yOfGain (node.gain) };
}

int VeskPostEqDisplay::nodeAt (juce::Point<float> at) const
{
    int best = -1;
    float bestDistance = hitRadius;
    for (int i = 0; i < (int) model.nodes.size(); ++i)
    {
        const float d = nodePosition (model.nodes[(size_t) i]).getDistanceFrom (at);
        // With <= a node exactly 8 px away still counts, and of two at equal distance the later
        // one wins.
        if (d <= bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Sending and committing

void VeskPostEqDisplay::liveSend()
{
    // Heard at once, with no undo step: the gesture's end commits.
    if (processor == nullptr)
        return;
    lastModelText = veskpost::veskSerializeEqModel (model);
    processor->setPostEqModel (lastModelText, nullptr);
}

void VeskPostEqDisplay::pushCommit (const char* undoName)
{
    if (processor == nullptr)
        return;
    lastModelText = veskpost::veskSerializeEqModel (model);
    auto& undo = processor->getUndoManager();
    // A fresh transaction keeps this commit from joining the undo step before it.
    undo.beginNewTransaction (undoName);
    processor->setPostEqModel (lastModelText, &undo);
}

void VeskPostEqDisplay::edited()
{
    if (onEdited)
        onEdited();
}

void VeskPostEqDisplay::nodesChanged()
{
    if (onNodesChanged)
        onNodesChanged();
}

void VeskPostEqDisplay::reloadFromProcessorIfChanged()
{
    // During a drag or a pen stroke the model in hand wins; parsing here would overwrite it and
    // could leave dragNode pointing at another node.
    if (processor == nullptr || dragNode >= 0 || penPainting)
        return;
    const auto text = processor->eqModelText;
    if (text == lastModelText)
        return;
    lastModelText = text;
    veskpost::veskParseEqModel (text, model);
    const int count = (int) model.nodes.size();
    // Keeps the selection in range: index 5 with 3 nodes left becomes 2, no selection with nodes
    // present becomes 0, and an empty list gives -1.
    selectedNode = count == 0 ? -1 : juce::jlimit (0, count - 1, selectedNode);
    edited();
    nodesChanged();
    repaint();
}

void VeskPostEqDisplay::updateLiveEq()
{
    updatePlotArea();
    // Cleared first, so that each early return below leaves no old live curve showing.
    live.anyModulated = false;
    live.nodeModulated.fill (false);
    liveCurve = false;
    if (! liveOffsetOf || model.mode != 0 || plotArea.isEmpty())
        return;
    live = veskpost::veskEqLiveModel (model, liveOffsetOf);
    if (! live.anyModulated)
        return;
    std::array<float, curvePoints> freqs;
    for (int i = 0; i < curvePoints; ++i)
        freqs[(size_t) i] = curveFreq (i);
    veskpost::EqModule::renderResponseDbFor (live.model, sampleRate, freqs.data(), liveDb.data(), curvePoints);
    liveCurve = true;
}

// ---------------------------------------------------------------------------
// Gestures

void VeskPostEqDisplay::mouseDown (const juce::MouseEvent& e)
{
    updatePlotArea();
    dragNode = -1;
    const auto at = e.position;
    if (model.mode != 0)
    {
        if (! plotArea.toFloat().contains (at))
            return;
        penPainting = true;
        // Without a last index the first sample stands alone and is not joined to the previous
        // stroke.
        lastPenIndex = -1;
        penPaintAt (at);
        liveSend();
        edited();
        repaint();
        return;
    }
    if (model.nodes.empty())
        return;
    const int hit = nodeAt (at);
    if (hit < 0)
        return;
    // Comes before the selection and dragNode, so a popup click opens the menu without selecting
    // or dragging the node.
    if (veskclick::isPopupClick (e))
    {
        showNodeTypeMenu (hit);
        return;
    }
    if (hit != selectedNode)
    {
        selectedNode = hit;
        nodesChanged();
        repaint();
    }
    dragNode = hit;
}

void VeskPostEqDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (penPainting)
    {
        penPaintAt (e.position);
        liveSend();
    }
    else if (dragNode >= 0 && dragNode < (int) model.nodes.size())
    {
        auto& node = model.nodes[(size_t) dragNode];
        node.freq = freqOfX (e.position.x);
        node.gain = gainOfY (e.position.y);
        liveSend();
    }
    else
    {
        return;
    }
    edited();
    repaint();
}

void VeskPostEqDisplay::mouseUp (const juce::MouseEvent&)
{
    if (penPainting)
    {
        // Commits while penPainting is still set, so a reload during the call cannot replace the
        // model; the node branch keeps the same order.
        pushCommit ("Edit EQ");
        penPainting = false;
        lastPenIndex = -1;
    }
    else if (dragNode >= 0)
    {
        pushCommit ("Edit EQ");
        dragNode = -1;
    }
}

void VeskPostEqDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    updatePlotArea();
    const auto at = e.position;
    if (model.mode != 0)
    {
        if (! plotArea.toFloat().contains (at))
            return;
        model.pen.fill (0.0f);
        pushCommit ("Reset EQ Pen");
        edited();
        repaint();
        return;
    }

    const int hit = nodeAt (at);
    if (hit >= 0)
    {
        // The last node cannot be deleted.
        if (model.nodes.size() <= 1)
            return;
        model.nodes.erase (model.nodes.begin() + hit);
        selectedNode = juce::jmin (juce::jmax (selectedNode, 0), (int) model.nodes.size() - 1);
        pushCommit ("Delete EQ node");
    }
    else
    {
        if ((int) model.nodes.size() >= veskpost::VeskEqModel::maxNodes)
            return;
        // A click outside the plot is pulled to its edge by the two mappings. The new node is of
        // type 0, PEAK, with a Q of 1.
        model.nodes.push_back ({ 0, freqOfX (at.x), gainOfY (at.y), 1.0f, true });
        selectedNode = (int) model.nodes.size() - 1;
        pushCommit ("Add EQ node");
    }
    edited();
    nodesChanged();
    repaint();
}

void VeskPostEqDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    updatePlotArea();
    // Anywhere but over the selected node the wheel goes on to the parent.
    if (model.mode == 0 && selectedNode >= 0 && selectedNode < (int) model.nodes.size() && nodeAt (e.position) == selectedNode)
    {
        auto& node = model.nodes[(size_t) selectedNode];
        // Q changes by a factor rather than a fixed amount: a deltaY of 1 multiplies it by 2^0.5,
        // about 1.41. Each wheel event commits as its own undo step.
        const float step = (wheel.isReversed ? -0.5f : 0.5f) * wheel.deltaY;
        // Limited to the knob's range; a higher Q another editor set is never lowered by turning it up.
        node.q = juce::jlimit (0.05f, juce::jmax (20.0f, node.q), node.q * std::exp2 (step));
        pushCommit ("EQ node Q");
        edited();
        repaint();
        return;
    }
    juce::Component::mouseWheelMove (e, wheel); // on to the parent
}

void VeskPostEqDisplay::showNodeTypeMenu (int nodeIndex)
{
    if (nodeIndex < 0 || nodeIndex >= (int) model.nodes.size())
        return;
    juce::PopupMenu menu;
    for (int t = 0; t < 6; ++t)
        menu.addItem (t + 1, typeMenuNames[t], true, model.nodes[(size_t) nodeIndex].type == t);
    const auto mouse = juce::Desktop::getMousePosition();
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    juce::Component::SafePointer<VeskPostEqDisplay> safe (this);
    VeskDialogs::showMenu (menu, options, [safe, nodeIndex] (int id) {
        // The choice may arrive after the display is gone or the node list has shrunk, hence the
        // safe pointer and the second range test.
        if (safe == nullptr || id < 1 || id > 6 || nodeIndex >= (int) safe->model.nodes.size())
            return;
        safe->model.nodes[(size_t) nodeIndex].type = id - 1;
        safe->pushCommit ("Edit EQ");
        safe->edited();
        safe->repaint();
    });
}

void VeskPostEqDisplay::penPaintAt (juce::Point<float> at)
{
    updatePlotArea();
    if (plotArea.isEmpty())
        return;
    const float f = freqOfX (at.x);
    // The 256 pen values share the log axis: 200 Hz is index 85, 2000 Hz index 170.
    const int i = juce::jlimit (0, 255, (int) std::round (255.0f * std::log (f / 20.0f) / std::log (1000.0f)));
    const float value = gainOfY (at.y);
    if (lastPenIndex < 0 || std::abs (i - lastPenIndex) < 2)
    {
        model.pen[(size_t) i] = value;
    }
    else
    {
        // A straight line from the last sample, so a fast stroke leaves no gap.
        const float from = model.pen[(size_t) lastPenIndex];
        // The indices differ by at least 2 here, so span is never zero. From index 10 at 0 dB to
        // 14 at 8 dB the loop writes 0, 2, 4, 6, 8; it includes i itself and runs in either
        // direction.
        const int span = i - lastPenIndex, dir = span > 0 ? 1 : -1;
        for (int k = lastPenIndex; k != i + dir; k += dir)
            model.pen[(size_t) k] = from + (value - from) * (float) (k - lastPenIndex) / (float) span;
    }
    lastPenIndex = i;
}

// Field 0 is frequency, 1 gain and 2 Q; other numbers, or no valid selection, are ignored. With
// commit false the value is sent without an undo step, so a run of such calls needs a last one
// with commit true.
void VeskPostEqDisplay::setNodeParam (int field, float value, bool commit)
{
    if (selectedNode < 0 || selectedNode >= (int) model.nodes.size() || field < 0 || field > 2)
        return;
    auto& node = model.nodes[(size_t) selectedNode];
    if (field == 0)
        node.freq = juce::jlimit (20.0f, 20000.0f, value);
    else if (field == 1)
        node.gain = juce::jlimit (-24.0f, 24.0f, value);
    else
        node.q = juce::jlimit (0.05f, 20.0f, value);
    if (commit)
        pushCommit ("Edit EQ");
    else
        liveSend();
    edited();
    repaint();
}
