#pragma once

#include "ui/common/VeskDialogs.h"

/** The prompt that asks for a GENRE or CHARACTER value's name: one text field
    "name" holding the initial text, OK on Return (button 0) and CANCEL on
    Escape (button 1). */
inline VeskDialogs::AlertRequest facetNamePrompt (const juce::String& title, const juce::String& message,
                                                  juce::Component* owner, const juce::String& initialName)
{
    VeskDialogs::AlertRequest request;
    request.title = title;
    request.message = message;
    request.buttons = { "OK", "CANCEL" };
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = owner;
    request.textFieldNames = { "name" };
    request.textFieldTexts = { initialName };
    return request;
}
