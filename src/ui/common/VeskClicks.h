#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's click and wheel meanings, in the framework's native terms:
    a popup click is the platform's popup-menu click (the right button on
    Linux), a command click is a click with the command key (Ctrl on Linux).
    Code asks these instead of testing modifier bits itself. */
namespace veskclick
{
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept { return mods.isPopupMenu(); }
inline bool isPopupClick (const juce::MouseEvent& e) noexcept { return isPopupClick (e.mods); }

inline bool isCommandClick (const juce::ModifierKeys& mods) noexcept { return mods.isCommandDown(); }
inline bool isCommandClick (const juce::MouseEvent& e) noexcept { return isCommandClick (e.mods); }

/** A wheel turned with Ctrl, Alt or the command key never changes a control:
    it belongs to the window (which zooms) or is dropped. Shift does not count. */
inline bool isZoomWheel (const juce::ModifierKeys& mods) noexcept
{
    return mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown();
}
} // namespace veskclick
