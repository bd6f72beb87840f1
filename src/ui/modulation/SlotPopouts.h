#pragma once

#include "engine/modulation/ModEngine.h"
#include "ui/common/VeskPopoutBase.h"

#include <vector>

/** A pop-out with one pane per active MOD slot of one source kind; its
    signature is the list of those slots. The panes themselves are the
    derived window's. */
class VeskSlotKindPopout : public VeskPopoutBase
{
public:
    VeskSlotKindPopout (tarvol::SourceType kind, const juce::String& title, const juce::String& closeTooltip,
                        const juce::String& emptyText);

    juce::String slotSignature() override;
    void rebuildPanes() override;
    void layoutBody() override {}
    void refresh() override {}
    int numPanes() const override { return (int) paneSlots.size(); }

    /** The MOD slots shown, one pane each, in slot order. */
    std::vector<int> paneSlots;

private:
    std::vector<int> slotsOfKind() const;

    tarvol::SourceType kind;
};

/** The X/Y PADS window's content: one pad per X/Y slot. */
class VeskXyPopout : public VeskSlotKindPopout
{
public:
    VeskXyPopout();
    static juce::Point<int> fitLogicalSize (int panes, double zoom, int requestedWidth, int areaWidth)
    {
        return veskpanefit::xyPads (panes, zoom, requestedWidth, areaWidth);
    }
};

/** The MACROS window's content: one knob per MACRO slot. */
class VeskMacroPopout : public VeskSlotKindPopout
{
public:
    VeskMacroPopout();
    static juce::Point<int> fitLogicalSize (int panes, double zoom, int requestedWidth, int areaWidth)
    {
        return veskpanefit::macros (panes, zoom, requestedWidth, areaWidth);
    }
};
