/*
 * Converts the matrix layout to and from a ValueTree: zoom, pan and filter are properties of the
 * tree, and each position is a child with key, x, y and an optional moved mark. Reading copes with
 * absent or non-finite numbers, while writing replaces every child.
 */
#include "ui/modulation/MatrixLayoutStore.h"

#include <cmath>

namespace veskmm
{
namespace
{
/** A stored number, when the property is there and reads as a finite number. */
std::optional<float> finiteProperty (const juce::ValueTree& tree, const juce::Identifier& name)
{
    if (! tree.hasProperty (name))
        return std::nullopt;
    const auto v = (float) (double) tree.getProperty (name);
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}
} // namespace

StoredLayout readLayout (const juce::ValueTree& tree)
{
    StoredLayout layout;
    if (! tree.isValid())
        return layout;

    for (const auto& child : tree)
    {
        const auto key = child.getProperty ("k").toString();
        if (key.isEmpty())
            continue;
        const auto x = (float) (double) child.getProperty ("x", 0.0);
        const auto y = (float) (double) child.getProperty ("y", 0.0);
        // A coordinate that is NaN or infinite becomes 0 by itself, leaving the other one intact.
        // If a key occurs twice, the later position wins.
        layout.positions[key] = { std::isfinite (x) ? x : 0.0f, std::isfinite (y) ? y : 0.0f };
        if ((bool) child.getProperty ("moved", false))
            layout.moved.insert (key);
    }

    // Zoom is clamped to the permitted range; without a usable number it stays unset, which lets
    // the loader keep its current zoom.
    if (const auto z = finiteProperty (tree, "zoom"))
        layout.zoom = juce::jlimit (minZoom, maxZoom, *z);
    layout.panX = finiteProperty (tree, "panX");
    layout.panY = finiteProperty (tree, "panY");
    layout.filter = tree.getProperty ("filter").toString();
    return layout;
}

void writeLayout (juce::ValueTree tree, const PositionMap& positions, const KeySet& moved, float zoom,
                  juce::Point<float> pan, const juce::String& filter)
{
    // Removes from the end so the remaining indices stay valid. Without this, entries for dropped
    // keys would survive and the others would pile up at every write.
    for (int i = tree.getNumChildren(); --i >= 0;)
        tree.removeChild (i, nullptr);
    tree.setProperty ("zoom", (double) zoom, nullptr);
    tree.setProperty ("panX", (double) pan.x, nullptr);
    tree.setProperty ("panY", (double) pan.y, nullptr);
    tree.setProperty ("filter", filter, nullptr);
    for (const auto& [key, p] : positions)
    {
        juce::ValueTree n ("n");
        n.setProperty ("k", key, nullptr);
        n.setProperty ("x", (double) p.x, nullptr);
        n.setProperty ("y", (double) p.y, nullptr);
        // Written only when true, since reading takes an absent mark as false.
        if (moved.count (key) != 0)
            n.setProperty ("moved", true, nullptr);
        tree.appendChild (n, nullptr);
    }
}
} // namespace veskmm
