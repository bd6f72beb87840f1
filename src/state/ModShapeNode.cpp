/*
 * Stores three curve types and bends as numbered properties of a tree node and reads them back,
 * with both directions building the same keys.
 */
#include "state/ModShapeNode.h"

#include "state/TreeValues.h"

namespace
{
juce::Identifier keyed (const char* stem, int k) { return stem + juce::String (k); }
}

juce::ValueTree makeModShapeNode (const juce::String& type, const int* types, const float* bends)
{
    juce::ValueTree node (type);
    for (int k = 0; k < 3; ++k)
    {
        node.setProperty (keyed ("t", k), types[k], nullptr);
        node.setProperty (keyed ("b", k), (double) bends[k], nullptr);
    }
    return node;
}

void readModShapeNode (const juce::ValueTree& node, int* types, float* bends, int defaultType, float defaultBend)
{
    for (int k = 0; k < 3; ++k)
    {
        types[k] = veskstate::intOr (node, keyed ("t", k), defaultType);
        // The clamp applies on reading, to the default as well; makeModShapeNode stores bends as
        // given, so a stored 3 comes back as 1.
        bends[k] = juce::jlimit (-1.0f, 1.0f, (float) veskstate::finiteOr (node, keyed ("b", k), (double) defaultBend));
    }
}
