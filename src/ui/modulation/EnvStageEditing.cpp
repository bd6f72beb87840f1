/*
 * Edits one envelope stage in memory, then writes the shapes to the state tree through the undo
 * manager. A bend changes live during the drag and is stored once at its end, while a curve type
 * is set and stored in one go.
 */
#include "ui/modulation/EnvStageEditing.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"

namespace veskenvedit
{
float draggedBend (float startBend, float startY, float y, float graphHeight) noexcept
{
    // With a height of 200, dragging up 50 px from bend 0 gives 2 * 50 / 200 = 0.5. The height
    // must not be zero.
    return juce::jlimit (-1.0f, 1.0f, startBend + 2.0f * (startY - y) / graphHeight);
}

void finishBendDrag (VeskAudioProcessor& processor, veskmod::Relaxed<float>& bend, float startBend)
{
    bend = juce::jlimit (-1.0f, 1.0f, bend.get());
    if (bend.get() != startBend)
        processor.writeEnvShapesToTree (processor.getParameterState().state, &processor.getUndoManager());
}

void showCurveTypeMenu (juce::Component& owner, juce::Point<int> localPosition, int currentType,
                        std::function<void (int type)> onPick)
{
    // Item ids are the type plus 1, because a dismissed menu returns 0.
    juce::PopupMenu menu;
    const char* names[] = { "CURVE", "LINE", "HOLD (STEP)", "EXP", "S-CURVE" };
    for (int k = 0; k < 5; ++k)
        menu.addItem (k + 1, names[k], true, currentType == k);

    const auto at = owner.localPointToGlobal (localPosition);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&owner)
                             .withTargetScreenArea (juce::Rectangle<int> (at, at));
    juce::Component::SafePointer<juce::Component> self (&owner);
    VeskDialogs::showMenu (menu, options, [self, onPick = std::move (onPick)] (int result) {
        if (self != nullptr && result >= 1 && result <= 5)
            onPick (result - 1);
    });
}

void commitCurveType (VeskAudioProcessor& processor, veskmod::Relaxed<int>& type, int newType, const juce::String& stepName)
{
    if (type.get() == newType)
        return;
    // The transaction opens before the write, so the change does not join the previous undo step.
    processor.getUndoManager().beginNewTransaction (stepName);
    type = newType;
    processor.writeEnvShapesToTree (processor.getParameterState().state, &processor.getUndoManager());
}
} // namespace veskenvedit
