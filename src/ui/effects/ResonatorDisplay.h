#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The RERE8R module's parts: its resonance picture with the resolution
    texts, the pop-out triangle and the page selector. */
namespace veskrez
{
/** The resonance picture of the RERE8R detail area. */
class Display : public juce::Component
{
};

/** A clickable text inside the display row ("1024", "/", ...). */
class TextItem : public juce::Label
{
};

/** The small triangle that opens the resonator analyser window. */
class PopoutTriangle : public juce::Component
{
};

/** The RERE8R page selector (RESONATE, MOTION, DYNAMICS). */
class PageButton : public juce::TextButton
{
public:
    PageButton() : juce::TextButton ("RESONATE") {}
};
} // namespace veskrez
