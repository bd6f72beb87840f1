#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

// The panel's keyboard shortcuts. Nothing is taken while one of the editor
// windows is open; Escape always works; the rest only while the
// "keyShortcuts" setting is on.

bool VeskEditorContent::keyPressed (const juce::KeyPress& key)
{
    if (editorWindowOpen)
        return false;

    const auto mods = key.getModifiers();
    const bool bare = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
    if (key.getKeyCode() == juce::KeyPress::escapeKey && bare)
    {
        // Escape backs out of the innermost thing under way: an armed MIDI
        // learn, then the AIR COLOR popup, then assign mode.
        if (midiArmedId.isNotEmpty())
        {
            midiDisarm();
            return true;
        }
        if (airColorPopup.isOpen)
        {
            airColorPopup.dismiss();
            return true;
        }
        if (assignSlot >= 0)
        {
            toggleAssignMode (assignSlot);
            return true;
        }
    }

    if (! keyShortcuts)
        return false;

    const auto typed = key.getTextCharacter();
    if (typed >= '0' && typed <= '9')
    {
        // The digits follow the sections as they stand on screen: "1" is the top one, "0" the tenth.
        const int position = typed == '0' ? 9 : (int) (typed - '1');
        const int section = stackOrder()[(size_t) position];
        setSectionCollapsed (section, ! sectionCollapsed[(size_t) section]);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::endKey)
    {
        processor.panicRequested = true;
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::deleteKey && mods.isShiftDown())
    {
        resetToDefaults();
        return true;
    }

    const auto letter = juce::CharacterFunctions::toLowerCase (typed != 0 ? typed : (juce::juce_wchar) key.getKeyCode());
    if (mods.isShiftDown())
    {
        const int position = juce::String ("qwertyu").indexOfChar (letter);
        if (position >= 0)
        {
            const int module = processor.getFxRack().slotOrder[(size_t) position];
            toggleFxBypassUi (module);
            return true;
        }
    }
    if (letter == 'm')
    {
        if (veskPopoutShowing (popouts.modMatrix))
            popouts.modMatrix->forceClose();
        else
            openModMatrix();
        return true;
    }
    if (letter == 'p')
    {
        if (veskPopoutShowing (popouts.patternWindow))
            popouts.patternWindow->forceClose();
        else
            openPatternWindow();
        return true;
    }
    if (typed == '~')
    {
        helpEnabled = ! helpEnabled;
        helpButton.setToggleState (helpEnabled, juce::dontSendNotification);
        clearHelpBox();
        return true;
    }
    return false;
}
