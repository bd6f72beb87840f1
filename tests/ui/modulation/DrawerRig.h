#pragma once

#include "../editor/PanelRig.h"
#include "state/StateBlock.h"

#include <utility>
#include <vector>

namespace vesktest::ui
{
/** Node settings of a MOD slot, by property suffix. */
using Settings = std::vector<std::pair<const char*, juce::var>>;

/** A processor with MOD 3 on and a panel at its design width showing it, the
    MODULATION section open; `load` gives MOD 3 its settings through a host
    state, as a preset or host load does. */
struct DrawerRig : PanelRig
{
    explicit DrawerRig (bool chainOpen)
    {
        processor().setLfoActive (2, true, nullptr);
        processor().settings().setValue ("modChainOpen", chainOpen ? 1 : 0);
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Modulation),
                                                           false, nullptr);
        base = host.saveState();
        build();
    }

    DrawerRig (const Settings& settings, bool chainOpen) : DrawerRig (chainOpen) { load (settings); }

    void load (const Settings& settings)
    {
        auto tree = juce::ValueTree::fromXml (*veskstate::readStateBlock (base.getData(), (int) base.getSize()));
        for (const auto& [suffix, value] : settings)
            tree.setProperty ("lfo3" + juce::String (suffix), value, nullptr);
        juce::MemoryBlock edited;
        veskstate::writeStateBlock (*tree.createXml(), edited);
        host.restoreState (edited);
        panel->refreshAfterLoadUndoRedo();
        panel->setFocusedLfo (2);
        panel->layoutLfoDrawer();
        // As the callers that change the drawer's height do.
        panel->setSize (panel->getWidth(), panel->totalHeight());
    }

    VeskEditorContent::LfoModuleUI& shownModule() { return panel->lfoModules[2]; }

    juce::MemoryBlock base;
};
} // namespace vesktest::ui
