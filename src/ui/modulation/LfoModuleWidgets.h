#pragma once

#include "ui/editor/VeskEditorContent.h"

#include <array>

namespace vesklfo
{
/** Number of widgets in one MOD module. */
constexpr int widgetCount = 113;

/** Every widget of a MOD module in declaration order, the title first: the
    order they join the drawer in and the set the drawer layout shows or hides. */
std::array<juce::Component*, widgetCount> widgetsOf (VeskEditorContent::LfoModuleUI& module);
} // namespace vesklfo
