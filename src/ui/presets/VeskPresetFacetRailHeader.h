#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The component the facet rail scrolls: the facet toggles of every group
    are its children, between the groups' title lines. */
class VeskPresetFacetRailHeader : public juce::Component
{
public:
    struct Header
    {
        juce::String title;
        int y = 0; ///< the top of its 15-pixel title line
    };

    std::vector<Header> headers;
    /** A pop-up-menu click on a group's title. */
    std::function<void (const juce::String&)> onHeaderMenu;
    /** The tooltip of a group's title. */
    std::function<juce::String (const juce::String&)> headerTooltip;
};
