/*
 * Maps each preset's plane coordinates to pixels and derives from them all that depends on the
 * layout. New points, a resize or another axis mode run the same chain: screen positions,
 * captions, then the heat field. The field must come after the positions because it measures
 * distances to the dots in pixels; a change of field mode redoes the field alone. Mouse handlers
 * search the same screen positions for the nearest dot and report its file through callbacks.
 * Indices into points, such as hoverIndex, hold only until the next setPoints.
 */
#include "ui/presets/VeskPresetMapView.h"

#include "state/PresetVocabulary.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/RowSelection.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/presets/FingerprintSchema.h"
#include "ui/presets/PresetFingerprint.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// The map's geometry: where the dots land, the axis captions, the background
// field, picking and the two mode pickers. Painting is in MapViewPainting.cpp.

namespace
{
constexpr int plotInset = 14;
constexpr int legendBand = 34;
// The row count also appears as the factor 0.0625, one sixteenth, in rebuildHeatField, so a new
// fieldRows needs that factor changed in both places.
constexpr int fieldColumns = 24, fieldRows = 16;
constexpr float pickRadius = 8.0f;

/** Labels joined with ", " while the caption stays within 24 characters; the first label always. */
juce::String joinCaption (const juce::StringArray& labels)
{
    juce::String caption;
    for (const auto& label : labels)
    {
        const auto candidate = caption.isEmpty() ? label : caption + ", " + label;
        // The separator counts: labels of 12 and 10 characters make exactly 24 and still fit. The
        // first label that does not fit ends the caption, even if a shorter one follows.
        if (caption.isNotEmpty() && candidate.length() > 24)
            break;
        caption = candidate;
    }
    return caption;
}

/** The labels of the three largest loadings of one axis: negative ones name its low end, positive ones its high end. */
void describeAxis (const std::vector<float>& loadings, juce::String& low, juce::String& high)
{
    std::vector<int> order ((size_t) loadings.size());
    std::iota (order.begin(), order.end(), 0);
    // Sorting indices rather than values keeps the link to the labels, and the stable sort lets
    // the lower index win a tie. Loadings of 0.5, -0.7, 0.1 and 0.3 give the order 1, 0, 3, 2:
    // label 1 names the low end, labels 0 and 3 the high end.
    std::stable_sort (order.begin(), order.end(), [&loadings] (int a, int b) {
        return std::abs (loadings[(size_t) a]) > std::abs (loadings[(size_t) b]);
    });
    const auto& labels = veskfp::veskFingerprintDimLabels();
    juce::StringArray negative, positive;
    for (size_t k = 0; k < std::min<size_t> (3, order.size()); ++k)
    {
        const int dim = order[k];
        if (dim >= (int) labels.size())
            continue;
        auto& list = loadings[(size_t) dim] >= 0.0f ? positive : negative;
        // Dimensions may share a label. A repeat is dropped without moving on to a fourth loading,
        // so an axis can show fewer than three labels, and one end has none when all signs agree.
        if (! list.contains (labels[(size_t) dim]))
            list.add (labels[(size_t) dim]);
    }
    low = joinCaption (negative);
    high = joinCaption (positive);
}
} // namespace

VeskPresetMapView::VeskPresetMapView()
{
    for (auto* combo : { &fieldCombo, &axisCombo })
    {
        combo->setColour (juce::ComboBox::backgroundColourId, vkBgMid);
        combo->setColour (juce::ComboBox::textColourId, vkText);
        combo->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF333333));
    }
    fieldCombo.addItem ("BRIGHTNESS", 1);
    fieldCombo.addItem ("WEIGHT", 2);
    fieldCombo.addItem ("FX AMOUNT", 3);
    fieldCombo.addItem ("NONE", 4);
    // Item ids are the mode's value plus one, because a combo box uses id 0 for no selection. The
    // handlers subtract the one again, so items and modes must stay in the same order.
    fieldCombo.setSelectedId (fieldMode + 1, juce::dontSendNotification);
    fieldCombo.setTooltip ("Background heat field: which descriptor tints the map's backdrop.");
    fieldCombo.onChange = [this] { fieldComboChanged(); };
    addAndMakeVisible (fieldCombo);

    axisCombo.addItem ("PCA", 1);
    axisCombo.addItem ("SEMANTIC", 2);
    axisCombo.setSelectedId (axisMode + 1, juce::dontSendNotification);
    axisCombo.setTooltip ("Axis layout. PCA: two automatic timbre axes, labeled with the traits that vary most along "
                          "each. SEMANTIC: left to right = darker to brighter (spectral center of the resting sound), "
                          "bottom to top = heavier to lighter (WEIGHT plus BODY), so dark, heavy sounds sit "
                          "bottom-left.");
    axisCombo.onChange = [this] { axisComboChanged(); };
    addAndMakeVisible (axisCombo);
}

VeskPresetMapView::~VeskPresetMapView() = default;

juce::Rectangle<int> VeskPresetMapView::plotBounds() const
{
    // A view of 500 by 300 gives a plot of 472 by 238 at (14, 14): the insets come off both sides,
    // the band off the bottom. Very small views give zero sizes, never negative ones, and the
    // rebuild methods test for that.
    const int band = std::min (getHeight(), legendBand);
    return { plotInset, plotInset, std::max (0, getWidth() - 2 * plotInset),
             std::max (0, getHeight() - band - 2 * plotInset) };
}

void VeskPresetMapView::resized()
{
    auto row = getLocalBounds().reduced (6).withHeight (20).withY (6);
    axisCombo.setBounds (row.removeFromRight (92));
    row.removeFromRight (4);
    fieldCombo.setBounds (row.removeFromRight (92));
    rebuildScreenPositions();
    rebuildCaptions();
    rebuildHeatField();
}

void VeskPresetMapView::fieldComboChanged()
{
    // With nothing selected the id is 0 and the difference -1, which the limit turns into mode 0.
    // The dots do not move, so positions and captions are left alone.
    fieldMode = (FieldMode) juce::jlimit (0, 3, fieldCombo.getSelectedId() - 1);
    rebuildHeatField();
    repaint();
    if (onFieldModeChanged)
        onFieldModeChanged (fieldMode);
}

void VeskPresetMapView::axisComboChanged()
{
    axisMode = (AxisMode) juce::jlimit (0, 1, axisCombo.getSelectedId() - 1);
    // The other axis mode moves every dot, so the heat field has to be computed again although its
    // descriptor is unchanged.
    rebuildScreenPositions();
    rebuildCaptions();
    rebuildHeatField();
    repaint();
    if (onAxisModeChanged)
        onAxisModeChanged (axisMode);
}

void VeskPresetMapView::setPoints (std::vector<MapPoint> newPoints, std::vector<float> axisX, std::vector<float> axisY)
{
    loadingsX = std::move (axisX);
    loadingsY = std::move (axisY);
    points = std::move (newPoints);
    // The old index could lie past the end of the new list or name another preset.
    hoverIndex = -1;
    rebuildScreenPositions();
    rebuildCaptions();
    rebuildHeatField();
    repaint();
}

void VeskPresetMapView::setMarks (const juce::File& current, const juce::File& selected)
{
    // Returning early when neither path has changed spares a repaint, so callers may pass the
    // marks as often as they like.
    if (sameFilePath (current, currentFile) && sameFilePath (selected, selectedFile))
        return;
    currentFile = current;
    selectedFile = selected;
    repaint();
}

void VeskPresetMapView::rebuildScreenPositions()
{
    const auto plot = plotBounds();
    // Without points or room to draw, the earlier positions and centroid stay as they were.
    if (points.empty() || plot.getWidth() <= 0 || plot.getHeight() <= 0)
        return;
    const auto planeOf = [this] (const MapPoint& p) {
        // Weight is negated so that heavy presets get the smallest y of the plane, which toScreen
        // places at the bottom. This matches the HEAVIER caption for the low end.
        return axisMode == semantic ? juce::Point<float> (p.brightness, -p.weight) : p.pca;
    };
    float minX = planeOf (points.front()).x, maxX = minX, minY = planeOf (points.front()).y, maxY = minY;
    double sumX = 0.0, sumY = 0.0;
    for (const auto& p : points)
    {
        const auto q = planeOf (p);
        minX = std::min (minX, q.x);
        maxX = std::max (maxX, q.x);
        minY = std::min (minY, q.y);
        maxY = std::max (maxY, q.y);
        sumX += q.x;
        sumY += q.y;
    }
    // The floor prevents a division by zero when all dots share a coordinate. They then sit at the
    // low end: a single preset lands in the bottom left corner of the plot, not in its middle.
    const float rx = std::max (maxX - minX, 1.0e-6f), ry = std::max (maxY - minY, 1.0e-6f);
    const float w = (float) plot.getWidth(), h = (float) plot.getHeight();
    // Stretches each axis on its own to fill the plot and turns y over, since screen y grows
    // downwards. In a plot 238 high, the smallest y lands at 252 and the largest at 14.
    const auto toScreen = [&] (juce::Point<float> q) {
        return juce::Point<float> ((float) plotInset + w * (q.x - minX) / rx,
                                   (float) plotInset + h - h * (q.y - minY) / ry);
    };
    for (auto& p : points)
        p.screen = toScreen (planeOf (p));
    const double n = (double) points.size();
    // The mean is taken in the plane and mapped afterwards; as the mapping is linear, this equals
    // the mean of the screen positions.
    centroid = toScreen ({ (float) (sumX / n), (float) (sumY / n) });
}

void VeskPresetMapView::rebuildCaptions()
{
    // Cleared first, so that each early return below leaves blank captions and not those of the
    // previous layout.
    xLowCaption = xHighCaption = yLowCaption = yHighCaption = {};
    if (points.empty())
        return;
    if (axisMode == semantic)
    {
        xLowCaption = "DARKER";
        xHighCaption = "BRIGHTER";
        yLowCaption = "HEAVIER";
        yHighCaption = "LIGHTER";
        return;
    }
    const auto dims = veskfp::veskFingerprintWeights().size();
    // Loadings of any other length, including empty ones, cannot be matched to the labels, so the
    // axes stay unnamed.
    if (loadingsX.size() != dims || loadingsY.size() != dims)
        return;
    describeAxis (loadingsX, xLowCaption, xHighCaption);
    describeAxis (loadingsY, yLowCaption, yHighCaption);
    for (auto* caption : { &xLowCaption, &xHighCaption, &yLowCaption, &yHighCaption })
        *caption = caption->toUpperCase();
}

void VeskPresetMapView::rebuildHeatField()
{
    // Emptying the image first makes the early return switch the field off.
    heatImage = {};
    const auto plot = plotBounds();
    if (points.empty() || fieldMode == none || plot.getWidth() <= 1 || plot.getHeight() <= 1)
        return;
    const float w = (float) plot.getWidth(), h = (float) plot.getHeight();
    // The reach of each dot is one and a half cells, taken along the larger cell side so that
    // neighbouring cells blend. A plot of 472 by 238 has cells of about 19.7 by 14.9 pixels, which
    // gives 29.5.
    const float s = 1.5f * std::max (0.0625f * h, w / (float) fieldColumns);
    const double d = std::max (2.0 * (double) s * (double) s, 1.0e-6);
    const auto descriptor = [this] (const MapPoint& p) {
        return fieldMode == brightness ? p.brightness : fieldMode == weight ? p.weight : p.fxAmount;
    };

    std::array<double, (size_t) (fieldColumns * fieldRows)> values {};
    for (int r = 0; r < fieldRows; ++r)
        for (int c = 0; c < fieldColumns; ++c)
        {
            const float x = (float) plotInset + ((float) c + 0.5f) / (float) fieldColumns * w;
            const float y = (float) plotInset + ((float) r + 0.5f) * 0.0625f * h;
            double weightSum = 0.0, valueSum = 0.0;
            for (const auto& p : points)
            {
                const float dx = p.screen.x - x, dy = p.screen.y - y;
                // Each cell holds an average of the descriptor over all presets, weighted by a
                // Gaussian of the distance from the cell's centre. Near dots dominate, and a dense
                // cluster does not score higher merely for its number of dots. The cost is 384
                // cells times the number of points, paid on each rebuild.
                const double wi = std::exp (-(double) (dx * dx + dy * dy) / d);
                weightSum += wi;
                valueSum += wi * (double) descriptor (p);
            }
            // Far from every dot the weights vanish and the quotient would be meaningless, so the
            // cell gets 0. That 0 still takes part in the minimum and maximum below.
            values[(size_t) (r * fieldColumns + c)] = weightSum > 1.0e-9 ? valueSum / weightSum : 0.0;
        }
    const auto [lo, hi] = std::minmax_element (values.begin(), values.end());
    // The tint is relative to this map's own range. If all cells are equal, the floor on the span
    // avoids dividing by zero and the whole field comes out transparent.
    const double low = *lo, span = std::max (*hi - *lo, 1.0e-6);

    heatImage = juce::Image (juce::Image::ARGB, fieldColumns, fieldRows, true);
    for (int r = 0; r < fieldRows; ++r)
        for (int c = 0; c < fieldColumns; ++c)
        {
            const double n = (values[(size_t) (r * fieldColumns + c)] - low) / span;
            // The lowest cell is fully transparent and the highest has an alpha of 0.12; one
            // halfway between gets 0.06.
            const float alpha = n < 0.0 ? 0.0f : 0.12f * (float) std::min (n, 1.0);
            heatImage.setPixelAt (c, r, alpha > 0.0f ? vkAcid.withAlpha (alpha) : juce::Colours::transparentBlack);
        }
}

int VeskPresetMapView::pickAt (juce::Point<float> at) const
{
    int best = -1;
    float bestDistance = pickRadius;
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const float distance = points[(size_t) i].screen.getDistanceFrom (at);
        // The strict comparison means that a dot exactly 8 pixels away is not picked, and that of
        // two equally near dots the earlier one wins.
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void VeskPresetMapView::mouseMove (const juce::MouseEvent& e)
{
    const int picked = pickAt (e.position);
    // Most moves stay on the same dot or on empty ground; leaving here avoids a repaint for each
    // of them.
    if (picked == hoverIndex)
        return;
    hoverIndex = picked;
    setTooltip (picked >= 0 ? points[(size_t) picked].name : juce::String());
    repaint();
}

void VeskPresetMapView::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex == -1)
        return;
    hoverIndex = -1;
    setTooltip ({});
    repaint();
}

void VeskPresetMapView::mouseDown (const juce::MouseEvent& e)
{
    // Picks afresh from the event's position instead of trusting hoverIndex, which setPoints may
    // have reset under a resting mouse.
    const int picked = pickAt (e.position);
    if (picked >= 0 && onPresetClicked)
        onPresetClicked (points[(size_t) picked].file);
}

// Both presses of a double click also arrive in mouseDown, so onPresetClicked has already run when
// this is called.
void VeskPresetMapView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int picked = pickAt (e.position);
    if (picked >= 0 && onPresetDoubleClicked)
        onPresetDoubleClicked (points[(size_t) picked].file);
}

juce::Font VeskPresetMapView::fontOf (float height) const { return vesklook::windowLetters (*this, height); }

juce::Colour VeskPresetMapView::typeColour (const juce::String& type)
{
    const int k = kPresetTypes.indexOf (type, true);
    // An unknown or empty type gets a neutral grey, outside the hue circle used for the known
    // ones. The lookup ignores case.
    if (k < 0 || type.isEmpty())
        return juce::Colour (0xFF808080);
    const int n = std::max (1, kPresetTypes.size() < 2 ? 1 : kPresetTypes.size());
    // Hues are spread evenly by list position: with eight types, index 2 gets 0.25 and the last
    // 0.875, short of 1.0, which would be the red of index 0 again. Adding or reordering types
    // therefore shifts the colours.
    return juce::Colour::fromHSV ((float) k / (float) n, 0.62f, 0.92f, 1.0f);
}
