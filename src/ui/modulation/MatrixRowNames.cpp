/*
 * Supplies slot names and sorts target rows by a computed key, so that callers show the same names
 * and order.
 */
#include "ui/modulation/MatrixRowNames.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <algorithm>

namespace veskmm
{
juce::String modSlotDisplayName (VeskAudioProcessor* processor, int slot)
{
    const auto number = juce::String (slot + 1);
    if (processor == nullptr)
        return "MOD " + number;
    const auto name = processor->getParameterState().state.getProperty ("lfo" + number + "Name").toString();
    return name.isNotEmpty() ? name : "MOD " + number;
}

int matrixRowKey (int target)
{
    // A mesh knob shapes its engine's air colour, so its row follows that one.
    static const int meshA = vesktargets::modTargetIndex ("mesh");
    static const int meshB = vesktargets::modTargetIndex ("mesh_b");
    // Keys are spaced by 4 to leave gaps for inserted rows: an anchor at index 10 has key 40, its
    // mesh row 41 and the next target 44. A missing anchor gives -3, ahead of all valid rows.
    const auto after = [] (const char* id) {
        const int anchor = vesktargets::modTargetIndex (id);
        return anchor >= 0 ? 4 * anchor + 1 : -3;
    };
    if (target == meshA)
        return after ("aircolor");
    if (target == meshB)
        return after ("aircolor_b");
    return 4 * target;
}

void sortByMatrixRowKey (std::vector<int>& targets)
{
    // Being stable, the sort keeps targets with equal keys in their incoming order.
    std::stable_sort (targets.begin(), targets.end(),
                      [] (int a, int b) { return matrixRowKey (a) < matrixRowKey (b); });
}
} // namespace veskmm
