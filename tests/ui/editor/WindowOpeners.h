#pragma once

#include "HeaderRig.h"
#include "support/ui/DialogScript.h"

#include <functional>
#include <vector>

namespace vesktest::ui
{
/** Menus scripted, alerts real: the house alerts show as real windows. */
struct RealAlerts : DialogScript
{
    void showAlert (const VeskDialogs::AlertRequest& request, VeskDialogs::AlertDone done) override
    {
        VeskDialogs::Presenter::showAlert (request, std::move (done));
    }
};

/** One window or dialog of the editor and how a user opens it from the panel. */
struct WindowOpener
{
    const char* name;
    /** Sets up the patch (and the sections shown) before the editor opens. */
    std::function<void (HeaderOnDesktop&)> prepare;
    /** Opens the window through the panel's control for it. */
    std::function<void (HeaderOnDesktop&, DialogScript&)> open;
};

/** Every pop-out window, the preset browser, the save dialog and a house alert. */
const std::vector<WindowOpener>& windowOpeners();

/** The window that opened since `before` desktop windows were counted: the
    newest visible one that is not the editor's own. */
juce::Component* newestWindow (const HeaderOnDesktop& rig, int before);
} // namespace vesktest::ui
