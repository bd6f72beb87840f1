/*
 * Answers the questions the other editor code shares about length, columns and value grid, and
 * provides the write path for whole cell sets. Menu and keyboard both end in applyTool, which
 * reloads config, lets a veskseq function change a copy and passes both states to writeCells, as
 * the drawing gestures do. engineSteps, writeStateTree and writeCells use processor unchecked, so
 * callers test processor and slot first.
 */
#include "ui/pattern/VeskSequenceEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"

// The SEQUENCE window's TOOLS and their commit. A tool works on a copy of
// the engine's cells and writes back only what changed, through the
// processor's step writers (relaxed stores the audio thread reads; a value
// of the step playing now is taken by the next block), then the node
// configuration into the state tree: one undo step per tool.

namespace
{
constexpr int randomToolDirection = 3;

// Joins two 32-bit draws; the casts to unsigned stop a negative int from filling the upper half
// with ones.
std::uint64_t freshSeed()
{
    auto& random = juce::Random::getSystemRandom();
    const auto high = (std::uint64_t) (juce::uint32) random.nextInt();
    const auto low = (std::uint64_t) (juce::uint32) random.nextInt();
    return (high << 32) | low;
}
} // namespace

const tarvol::StepPattern& VeskSequenceEditor::engineSteps() const
{
    return processor->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)].steps;
}

veskseq::Cells VeskSequenceEditor::cellsOf (const tarvol::StepPattern& pattern) const
{
    veskseq::Cells cells;
    for (size_t i = 0; i < (size_t) veskseq::maxCells; ++i)
    {
        cells.value[i] = pattern.values[i];
        cells.prob[i] = pattern.probabilities[i];
    }
    return cells;
}

void VeskSequenceEditor::writeStateTree()
{
    processor->getModEngine().writeNodeConfigToState (processor->getParameterState().state,
                                                       &processor->getUndoManager());
}

void VeskSequenceEditor::writeCells (const veskseq::Cells& before, const veskseq::Cells& after)
{
    // Only changed cells are written: a rewrite of the playing step's
    // unchanged value would still make it take its value again.
    for (int i = 0; i < veskseq::maxCells; ++i)
    {
        const auto k = (size_t) i;
        if (after.value[k] != before.value[k])
            processor->setStepValue (slot, i, after.value[k]);
        if (after.prob[k] != before.prob[k])
            processor->setStepProbability (slot, i, after.prob[k]);
    }
    writeStateTree();
    // Reloads what the engine now holds, so the next edit and the next paint start from it.
    config = engineSteps();
}

int VeskSequenceEditor::lengthOf() const noexcept
{
    return juce::jlimit (1, 64, (int) config.count);
}

// Rounds the length up to whole groups of 16: 16 stays 16 and 17 shows 32 columns.
int VeskSequenceEditor::columns() const noexcept
{
    return (lengthOf() + 15) / 16 * 16;
}

// Id 8 is the TARGET grid, which has no divisions of its own. The last division grid stands in for
// it, so lines and snapping still work when no target rows exist.
int VeskSequenceEditor::divisionGridId() const noexcept
{
    return valueGrid == 8 ? lastDivisionGrid : valueGrid;
}

// Null unless TARGET is chosen and its grid has rows. The pointer leads into targetGrids, so it
// must not be kept past a refresh, which can replace that vector.
const veskseq::TargetGrid* VeskSequenceEditor::chosenGrid() const
{
    if (valueGrid != 8 || targetIndex < 0 || targetIndex >= (int) targetGrids.size())
        return nullptr;
    const auto& grid = targetGrids[(size_t) targetIndex];
    return grid.rows.empty() ? nullptr : &grid;
}

bool VeskSequenceEditor::targetMode() const
{
    return chosenGrid() != nullptr;
}

// An empty result means values are not to be snapped.
std::vector<float> VeskSequenceEditor::snapLevels (bool free) const
{
    std::vector<float> levels;
    if (free || ! snapOn)
        return levels;
    if (const auto* grid = chosenGrid())
    {
        for (const auto& row : grid->rows)
            levels.push_back (row.value);
        return levels;
    }
    return veskseq::valueGridLines (divisionGridId() - 1);
}

void VeskSequenceEditor::applyTool (int tool)
{
    if (processor == nullptr || slot < 0 || tool < SelectAll || tool > Clear)
        return;
    if (tool == SelectAll)
    {
        selStart = 0;
        // Ends at the last step of the length, not the last column shown.
        selEnd = juce::jlimit (1, 64, (int) engineSteps().count) - 1;
        repaint();
        return;
    }
    if (tool == ClearSelection)
    {
        if (hasSelection())
        {
            selStart = selEnd = -1;
            repaint();
        }
        return;
    }

    config = engineSteps();
    // Values are generated in this direction, so the tools that would change them stop here.
    if (config.direction == randomToolDirection && tool != RandomizeProbability && tool != Copy)
        return;

    // Both ends are inclusive, and a selection dragged leftwards has its start above its end,
    // hence the ordering.
    const veskseq::CellRange range = hasSelection()
                                         ? veskseq::CellRange { juce::jmin (selStart, selEnd), juce::jmin (63, juce::jmax (selStart, selEnd)) }
                                         : veskseq::CellRange { 0, lengthOf() - 1 };
    auto cells = cellsOf (config);
    const auto before = cells;
    const auto seed = freshSeed();

    switch (tool)
    {
        case ShiftLeft: veskseq::shiftCells (cells, range, -1); break;
        case ShiftRight: veskseq::shiftCells (cells, range, 1); break;
        case Reverse: veskseq::reverseCells (cells, range); break;
        case Invert:
        {
            float centre = 0.0f;
            // Target rows need not lie evenly around 0: with outer rows at -1 and 0.5 the centre
            // is -0.25.
            if (const auto* grid = chosenGrid())
                centre = juce::jlimit (-1.0f, 1.0f, (grid->rows.front().value + grid->rows.back().value) / 2.0f);
            veskseq::invertCells (cells, range, centre, snapLevels (false));
            break;
        }
        case RandomizeValues: veskseq::randomizeValues (cells, range, snapLevels (false), seed); break;
        case RandomizeProbability: veskseq::randomizeProb (cells, range, seed); break;
        case Copy:
            clip = veskseq::makeClip (cells, range);
            clipValid = true;
            return;
        case Paste:
        {
            if (! clipValid)
                return;
            const int start = hasSelection() ? juce::jmin (selStart, selEnd) : 0;
            // The paste stops at the pattern's length: 4 cells pasted at 14 into 16 steps get the
            // limit 16, not 18.
            veskseq::pasteClip (cells, clip, start, juce::jmin (lengthOf(), start + clip.count, 64));
            break;
        }
        case Clear: veskseq::clearCells (cells, range); break;
        default: break;
    }

    // A tool without effect opens no undo step.
    if (cells == before)
        return;
    processor->getUndoManager().beginNewTransaction ("Edit MOD " + juce::String (slot + 1) + " Sequence");
    writeCells (before, cells);
    refresh (true);
}

void VeskSequenceEditor::showToolsMenu()
{
    // The entries greyed out must match what applyTool refuses in this direction.
    const bool random = processor != nullptr && slot >= 0 && engineSteps().direction == randomToolDirection;
    juce::PopupMenu menu;
    const auto item = [&menu] (int id, const char* text, const char* keys, bool enabled) {
        juce::PopupMenu::Item entry (text);
        entry.itemID = id;
        entry.isEnabled = enabled;
        entry.shortcutKeyDescription = keys;
        menu.addItem (entry);
    };
    item (SelectAll, "SELECT ALL", "Ctrl+A", true);
    item (ClearSelection, "CLEAR SELECTION", "Esc", hasSelection());
    menu.addSeparator();
    item (ShiftLeft, "SHIFT LEFT", "Left", ! random);
    item (ShiftRight, "SHIFT RIGHT", "Right", ! random);
    item (Reverse, "REVERSE", "", ! random);
    item (Invert, "INVERT", "", ! random);
    menu.addSeparator();
    item (RandomizeValues, "RANDOMIZE VALUES", "", ! random);
    item (RandomizeProbability, "RANDOMIZE PROBABILITY", "", true);
    menu.addSeparator();
    item (Copy, "COPY", "Ctrl+C", true);
    item (Paste, "PASTE", "Ctrl+V", ! random && clipValid);
    menu.addSeparator();
    item (Clear, "CLEAR", "Del", ! random);

    // The result can arrive after the editor is gone, which the weak reference detects. Item ids
    // are the tool numbers, and 0 means the menu was dismissed.
    juce::WeakReference<VeskSequenceEditor> self (this);
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&toolsButton), [self] (int result) {
        if (self != nullptr && result > 0)
            self->applyTool (result);
    });
}
