/*
 * Stores a border colour index as a component property and maps it to one of six fixed colours.
 */
#include "ui/common/VeskBorder.h"

#include <array>

namespace veskborder
{
const juce::Identifier& propId()
{
    static const juce::Identifier id ("veskUiBorderIdx");
    return id;
}

void publish (juce::Component& window, int index) { window.getProperties().set (propId(), index); }

juce::Colour colour (int index)
{
    static constexpr std::array<juce::uint32, 6> colours { 0xFFFF905F, 0xFFFFD23A, 0xFF2AD7FF,
                                                           0xFF4F9BFF, 0xFFFF69D1, 0xFFFF5C82 };
    // Guards the array access: -1 and 6 both give transparent black.
    if (index < 0 || index >= (int) colours.size())
        return juce::Colour (0x00000000);
    return juce::Colour (colours[(size_t) index]);
}
} // namespace veskborder
