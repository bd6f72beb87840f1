#include "ui/pattern/PlayPanelParts.h"

#include "processor/PluginProcessor.h"

float VeskPlaySlotBinder::valueOf (const juce::String& paramId) const
{
    if (auto* value = processor.getParameterState().getRawParameterValue (paramId))
        return value->load();
    return 0.0f;
}
