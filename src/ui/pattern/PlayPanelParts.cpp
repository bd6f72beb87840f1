#include "ui/pattern/PlayPanelParts.h"

#include "processor/PluginProcessor.h"

float VeskPlaySlotBinder::valueOf (const juce::String& paramId) const
{
    float slotValue = 0.0f;
    if (editedSlot >= 0
        && VeskAudioProcessor::playSnapshotParamRaw (processor.getSlotSnapshot (editedSlot).params, paramId, slotValue))
        return slotValue;
    if (auto* value = processor.getParameterState().getRawParameterValue (paramId))
        return value->load();
    return 0.0f;
}
