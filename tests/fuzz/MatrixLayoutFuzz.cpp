// A stored MOD MATRIX layout ("modMatrixLayout"), as presets, packs and host
// states bring it: whatever the tree holds, the reader gives a zoom the view
// can divide by, finite pans and positions, and only keys that are not empty;
// written back and read again it reads the same.

#include "fuzz/support/FuzzProcessor.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"
#include "ui/modulation/MatrixLayoutStore.h"

#include <cmath>

namespace
{
bool sameLayout (const veskmm::StoredLayout& a, const veskmm::StoredLayout& b)
{
    return a.positions == b.positions && a.moved == b.moved && a.filter == b.filter;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Read as the state readers read outside XML: bytes that are not UTF-8 and
    // documents the framework's parser cannot take safely are refused first.
    const auto text = veskstate::textFromUtf8 (data, size);
    if (! text)
        return 0;
    const auto xml = veskstate::parseCheckedXml (*text);
    const auto tree = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();

    const auto layout = veskmm::readLayout (tree);
    if (layout.zoom)
        veskfuzz::require (*layout.zoom >= veskmm::minZoom && *layout.zoom <= veskmm::maxZoom, "a read zoom is usable");
    veskfuzz::require (! layout.panX || std::isfinite (*layout.panX), "a read pan is finite");
    veskfuzz::require (! layout.panY || std::isfinite (*layout.panY), "a read pan is finite");
    for (const auto& [key, p] : layout.positions)
    {
        veskfuzz::require (key.isNotEmpty(), "every position has a key");
        veskfuzz::require (std::isfinite (p.x) && std::isfinite (p.y), "positions are finite");
    }
    for (const auto& key : layout.moved)
        veskfuzz::require (layout.positions.count (key) == 1, "a moved key has a position");

    juce::ValueTree written ("modMatrixLayout");
    veskmm::writeLayout (written, layout.positions, layout.moved, layout.zoom.value_or (1.0f),
                         { layout.panX.value_or (40.0f), layout.panY.value_or (30.0f) }, layout.filter);
    const auto again = veskmm::readLayout (written);
    veskfuzz::require (sameLayout (layout, again), "a written layout reads back the same");
    veskfuzz::require (again.zoom.has_value() && *again.zoom == layout.zoom.value_or (1.0f), "the zoom reads back");
    return 0;
}
