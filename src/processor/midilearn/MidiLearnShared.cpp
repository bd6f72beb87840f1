#include "processor/midilearn/MidiLearnShared.h"

namespace veskmidi
{
MidiLearnShared& midiLearnShared()
{
    static MidiLearnShared shared;
    return shared;
}
} // namespace veskmidi
