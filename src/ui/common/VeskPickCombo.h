#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The house choice box of the main panel, the MOD modules and the pattern
    and sequence windows. Its popup follows the house rules (see
    veskcombo::showPopup); a pick is applied with a synchronous change
    notification, so listeners have run when the menu's answer returns. Owners
    may extend the menu and take picks first, and can see whether the popup is
    open or the user touched the box lately (to leave it alone when re-syncing
    it from their model). */
class VeskPickCombo : public juce::ComboBox
{
public:
    VeskPickCombo();
    ~VeskPickCombo() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void showPopup() override;

    /** Sees the popup's copy of the menu just before it is shown; may add items. */
    std::function<void (juce::PopupMenu&)> extendMenu;
    /** Sees every non-zero pick first; true means the owner handled it and the
        selection stays as it is. */
    std::function<bool (int itemId)> interceptPick;
    /** From showing the popup until its answer arrives. */
    bool popupOpen = false;
    /** True when a plain wheel event or key press reached the box less than
        holdMs ago. */
    bool userTouchedWithin (juce::uint32 holdMs) const;

private:
    void applyPick (int itemId);
    void noteUserTouch();

    bool userTouched = false;
    juce::uint32 lastUserMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskPickCombo)
};
