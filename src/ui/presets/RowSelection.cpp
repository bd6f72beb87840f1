/*
 * Moves a table's selection to one row or clears it, holding the caller's flag true until return
 * and then restoring its former value.
 */
#include "ui/presets/RowSelection.h"

void selectOnlyRow (juce::TableListBox& table, int row, bool& quiet)
{
    const juce::ScopedValueSetter<bool> hold (quiet, true);
    if (row >= 0)
    {
        table.selectRow (row, false, true);
        table.scrollToEnsureRowIsOnscreen (row);
    }
    else
    {
        table.deselectAllRows();
    }
}
