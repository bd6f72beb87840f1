/*
 * Opens two menus for the resonator and turns a pick into a parameter change through
 * setRezParamIndex, which gives it an undo step. Both read the current values when they open and
 * do their work later, in the menu's callback.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/VeskDialogs.h"
#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/effects/FxModuleMenus.h"

#include <cmath>

// The RERE8R menus: the MODE box's side-chain menu and the display's SCALE menu.

namespace
{
// Gives the value unrounded; an unknown id reads as 0.
float rawValue (VeskAudioProcessor& processor, const char* id)
{
    auto* value = processor.getParameterState().getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}
} // namespace

void VeskEditorContent::showRezSideChainMenu()
{
    // Only the SIDECHAIN mode has side-chain settings to offer.
    if ((int) std::lround (rawValue (processor, "fxRez_mode")) != 4)
        return;
    const int voices = (int) std::lround (rawValue (processor, "fxRez_scvoices"));
    const int range = (int) std::lround (rawValue (processor, "fxRez_scrange"));
    const float lookahead = rawValue (processor, "fxRez_sclook");
    // lookahead is captured so that the pick is read against the same value the menu was built
    // from.
    showPanelMenuAtMouse (*this, veskfxmenus::rezSideChainMenu (voices, range, lookahead), [this, lookahead] (int result) {
        if (const auto pick = veskfxmenus::rezSideChainPick (result, lookahead))
            setRezParamIndex (pick->paramId, pick->index, pick->undoName);
    });
}

void VeskEditorContent::showRezScaleMenu()
{
    auto* scale = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameterState().getParameter ("fxRez_scale"));
    if (scale == nullptr)
        return;
    const int current = (int) std::lround (rawValue (processor, "fxRez_scale"));
    juce::PopupMenu menu;
    // Item ids start at 1 because a dismissed menu returns 0. The callback takes the 1 off again:
    // result 3 sets choice 2.
    for (int i = 0; i < scale->choices.size(); ++i)
        menu.addItem (i + 1, scale->choices[i], true, i == current);

    // Opens at the item, not at the mouse.
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&rezDisplay.scaleItem);
    // The editor may be deleted while the menu is open; the SafePointer is null then and the pick
    // is dropped.
    VeskDialogs::showMenu (menu, options, [safe] (int result) {
        if (safe != nullptr && result > 0)
            safe->setRezParamIndex ("fxRez_scale", result - 1, "RERE8R SCALE");
    });
}
