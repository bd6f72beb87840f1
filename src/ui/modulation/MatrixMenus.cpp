#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/MatrixRowNames.h"
#include "ui/modulation/TargetTreeMenu.h"

// The menus the MOD MATRIX opens on its tiles, chips, rows and empty graph,
// and the target menu at the end of a wire pulled from an output.

void VeskModMatrix::openAddMenu (int slot, int axis, juce::Point<int> screenPoint, int onlySlot)
{
    const auto endPull = [this] {
        pinSlot = pinAxis = -1;
        repaint();
    };
    if (proc == nullptr)
    {
        endPull();
        return;
    }
    std::map<int, int> ids;
    const auto menu = veskmm::buildTargetTreeMenu (proc, slot, "+ " + veskmm::modSlotDisplayName (proc, slot) + " TO",
                                                   ids, onlySlot);
    // Over a tile that offers nothing, the pull just ends.
    if (onlySlot >= 0 && ids.empty())
    {
        endPull();
        return;
    }
    addMenuOpen = true;
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 });
    juce::Component::SafePointer<VeskModMatrix> self (this);
    VeskDialogs::showMenu (menu, options, [self, slot, axis, ids] (int result) {
        if (self == nullptr)
            return;
        self->addMenuOpen = false;
        self->pinSlot = self->pinAxis = -1;
        if (const auto it = ids.find (result); result != 0 && it != ids.end())
            self->connectDrag (slot, axis, it->second);
        else
            self->repaint();
    });
}

// Menus that still open nothing.
void VeskModMatrix::showNodeMenu (int) {}
void VeskModMatrix::showAddModMenu (juce::Point<float>) {}
void VeskModMatrix::showSettingMenu (int, MmChipKind, juce::Rectangle<float>) {}
void VeskModMatrix::showTargetMenu (int, int) {}
