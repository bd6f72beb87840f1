#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VeskDialogs
{
/** The release notes of the update dialog: one read-only, scrolling text
    box filling the component. */
class AlertNotesBox : public juce::Component
{
public:
    AlertNotesBox (const juce::String& notes, const juce::Font& font, float scale);
    void resized() override;

    juce::TextEditor editor;
};
} // namespace VeskDialogs

namespace veskupdate
{
/** A download link worth offering: http:// or https:// (any case) followed
    by something, with no control byte, space or DEL anywhere. */
bool isOfferableLink (const juce::String& link);
} // namespace veskupdate
