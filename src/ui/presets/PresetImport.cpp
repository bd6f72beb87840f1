#include "ui/presets/PresetImport.h"

#include "ui/editor/PanelServiceCalls.h"

namespace VeskPresetImport
{
Result importPresetFile (const juce::File&, const juce::File& dropped)
{
    veskservicecalls::report ("importPresetFile " + dropped.getFullPathName());
    return {};
}
} // namespace VeskPresetImport
