/*
 * Brings one typed child in line with a source, passing no undo manager; with neither side
 * present, removeChild gets an invalid tree and changes nothing.
 */
#include "state/ChildReplace.h"

namespace veskstate
{
void replaceChildInPlace (juce::ValueTree& parent, const juce::Identifier& type, const juce::ValueTree& source)
{
    auto existing = parent.getChildWithName (type);
    if (! source.isValid())
        parent.removeChild (existing, nullptr);
    else if (existing.isValid())
        existing.copyPropertiesAndChildrenFrom (source, nullptr);
    else
        parent.appendChild (source.createCopy(), nullptr);
}
} // namespace veskstate
