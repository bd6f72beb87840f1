#pragma once

class VeskAudioProcessor;

namespace veskborder
{
/** The border colour index the user chose for this instance (the root
    property "uiBorderColor") as 0..5; -1 when none is set. */
int indexFor (VeskAudioProcessor& processor);
} // namespace veskborder
