// The stored facet selection text: whatever it holds, the selection read
// from it has named groups with non-blank values, and its written text
// reads back to the same selection.

#include "fuzz/support/FuzzProcessor.h"
#include "ui/presets/FacetSelection.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto selection = VeskPresetFacets::parseSelection (veskfuzz::textOf (data, size));
    for (const auto& [group, values] : selection)
    {
        veskfuzz::require (group.isNotEmpty() && ! group.containsAnyOf (";="), "groups are named without separators");
        veskfuzz::require (! values.isEmpty(), "a group stays only with a value");
        for (const auto& v : values)
            veskfuzz::require (v.trim().isNotEmpty(), "blank values are dropped");
    }
    veskfuzz::require (VeskPresetFacets::parseSelection (VeskPresetFacets::selectionText (selection)) == selection,
                       "the written text reads back to the same selection");
    return 0;
}
