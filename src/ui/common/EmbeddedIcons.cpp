/*
 * Looks up embedded image data by name, parses it and recolours the result.
 */
#include "ui/common/EmbeddedIcons.h"

#include <BinaryData.h>

std::unique_ptr<juce::Drawable> veskEmbeddedDrawable (const char* resourceName,
                                                      std::initializer_list<std::pair<juce::Colour, juce::Colour>> swaps)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    if (data == nullptr)
        return nullptr;
    auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
    // Swaps chain: with red to blue followed by blue to green, parts that were red end up green.
    if (drawable != nullptr)
        for (const auto& [from, to] : swaps)
            drawable->replaceColour (from, to);
    return drawable;
}
