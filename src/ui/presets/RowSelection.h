#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Whether two files have the same full path, compared ignoring case. */
inline bool sameFilePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) == 0;
}

/** The first row whose file has this full path, compared ignoring case; -1
    when none has (an empty path matches no row). */
template <typename Row>
int rowOfFile (const std::vector<Row>& rows, const juce::String& fullPath)
{
    if (fullPath.isEmpty())
        return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].file.getFullPathName().compareIgnoreCase (fullPath) == 0)
            return (int) i;
    return -1;
}

/** Selects the row alone and scrolls it into view, or deselects every row
    for -1. `quiet` is raised meanwhile so the model's selection handler,
    which checks it, takes this for no choice of the user's. */
void selectOnlyRow (juce::TableListBox& table, int row, bool& quiet);
