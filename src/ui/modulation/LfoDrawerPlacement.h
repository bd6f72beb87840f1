#pragma once

#include "ui/editor/VeskEditorContent.h"

#include <initializer_list>
#include <vector>

// Where the MOD drawer puts the shown slot's widgets. The drawer layout
// decides what shows first; these place it, column by column, so a source
// with fewer controls spreads them over the same band.

namespace vesklfo
{
/** Left edges of columns of the given widths spread over left..right with
    equal gaps before, between and after them; the gap never shrinks below
    4 px, so columns that do not fit run past the right end. */
std::vector<int> evenGroupX (int left, int right, std::initializer_list<int> widths);

/** The drawer's width, the left edge of the display column (where the main
    band's columns end) and the room the INPUT B meter takes on the right. */
struct DrawerBand
{
    int width = 0, displayLeft = 0, meterReserve = 0;
};

/** Places the main band of a module whose visibility is already decided. */
void placeMainBand (VeskEditorContent::LfoModuleUI& m, const tarvol::SlotConfig& c, DrawerBand band,
                    juce::Component& macrosPopOut);

/** Places the FUNC + PROC band (IN B, FUNC, the condition row and the two processor stages). */
void placeSecondBand (VeskEditorContent::LfoModuleUI& m, const tarvol::SlotConfig& c, int width);

/** Gives every placed button, combo and step slider of the module the skin
    drawing its width calls for. */
void applySkinClasses (VeskEditorContent::LfoModuleUI& m);
} // namespace vesklfo
