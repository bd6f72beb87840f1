#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The component the facet rail scrolls: the facet toggles of every group
    are its children, between the groups' title lines, which it paints,
    explains in a tooltip and opens a group's menu from on a pop-up click. */
class VeskPresetFacetRailHeader : public juce::Component, public juce::TooltipClient
{
public:
    ~VeskPresetFacetRailHeader() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;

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

private:
    /** The first header whose 15-pixel line holds y, or null. */
    const Header* headerAt (int y) const;
};
