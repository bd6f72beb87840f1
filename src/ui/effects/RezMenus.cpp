#include "ui/editor/VeskEditorContent.h"

#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/effects/FxModuleMenus.h"

#include <cmath>

// The RERE8R menus: the MODE box's side-chain menu and the display's SCALE menu.

namespace
{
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
    showPanelMenuAtMouse (*this, veskfxmenus::rezSideChainMenu (voices, range, lookahead), [this, lookahead] (int result) {
        if (const auto pick = veskfxmenus::rezSideChainPick (result, lookahead))
            setRezParamIndex (pick->paramId, pick->index, pick->undoName);
    });
}

void VeskEditorContent::showRezScaleMenu() {}
