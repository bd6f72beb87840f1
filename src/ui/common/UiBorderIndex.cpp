/*
 * Forwards to the processor, so callers need only its forward declaration.
 */
#include "ui/common/UiBorderIndex.h"

#include "processor/PluginProcessor.h"

namespace veskborder
{
int indexFor (VeskAudioProcessor& processor)
{
    return processor.getUiBorderColorIndex();
}
} // namespace veskborder
