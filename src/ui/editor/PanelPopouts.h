#pragma once

#include "ui/common/VeskDesktopContentWindow.h"
#include "ui/curves/VeskDrawEditor.h"
#include "ui/effects/RezPopout.h"
#include "ui/modulation/SlotPopouts.h"
#include "ui/modulation/VeskModMatrix.h"
#include "ui/pattern/VeskPatternWindow.h"
#include "ui/pattern/VeskSequenceEditor.h"
#include "ui/settings/VeskListenPanel.h"
#include "ui/settings/VeskSampleBrowser.h"

#include <array>
#include <memory>

template <typename T>
using VeskPopoutWindowPtr = std::unique_ptr<VeskDesktopContentWindow<T>>;

/** The main panel's pop-out windows, one owning pointer per window, each
    built on first open and kept for the next. */
struct VeskPanelPopouts
{
    VeskPopoutWindowPtr<VeskDrawEditor> drawEditor, msegEditor, remapEditor, responseEditor, eqEditor;
    VeskPopoutWindowPtr<VeskModMatrix> modMatrix;
    VeskPopoutWindowPtr<VeskPatternWindow> patternWindow;
    VeskPopoutWindowPtr<VeskSequenceEditor> sequenceEditor;
    VeskPopoutWindowPtr<veskrez::RezPopout> rezPopout;
    VeskPopoutWindowPtr<VeskSampleBrowser> sampleBrowser;
    VeskPopoutWindowPtr<VeskXyPopout> xyPopout;
    VeskPopoutWindowPtr<VeskMacroPopout> macroPopout;
    VeskPopoutWindowPtr<VeskListenPanel> listenPanel;

    /** The five curve editor windows (null where not built). */
    std::array<VeskDesktopContentWindow<VeskDrawEditor>*, 5> curveEditors() const
    {
        return { drawEditor.get(), remapEditor.get(), responseEditor.get(), msegEditor.get(), eqEditor.get() };
    }

    /** The window in the slot, built from the window table on first use. */
    template <typename T>
    static VeskDesktopContentWindow<T>& ensure (VeskPopoutWindowPtr<T>& slot, const char* name)
    {
        if (slot == nullptr)
        {
            const auto& spec = veskPopoutWindow (name);
            slot = std::make_unique<VeskDesktopContentWindow<T>> (spec.name, spec.defaultWidth, spec.defaultHeight,
                                                                  spec.minWidth, spec.minHeight);
        }
        return *slot;
    }
};

/** True while the window exists, is on the desktop and is visible. */
template <typename T>
bool veskPopoutShowing (const VeskPopoutWindowPtr<T>& window)
{
    return window != nullptr && window->isOnDesktop() && window->isVisible();
}
