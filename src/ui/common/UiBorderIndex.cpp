#include "ui/common/UiBorderIndex.h"

#include "processor/PluginProcessor.h"

namespace veskborder
{
int indexFor (VeskAudioProcessor& processor)
{
    return (int) processor.getParameterState().state.getProperty ("uiBorderColor", -1);
}
} // namespace veskborder
