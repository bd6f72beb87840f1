#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

/** The settings menu's MIDI input list for the stand-alone SYNC SOURCE rows:
    the same list the clock follower picks its source from. It asks the
    system by default; tests put a fixed list in its place, since a machine
    may have no MIDI inputs at all. */
namespace vesksettingsmenu
{
std::function<juce::Array<juce::MidiDeviceInfo>()>& midiInputSource();
juce::Array<juce::MidiDeviceInfo> midiInputs();
} // namespace vesksettingsmenu
