#include "processor/clock/StandaloneSync.h"

VeskStandaloneSync::~VeskStandaloneSync() { close(); }

void VeskStandaloneSync::close()
{
    running = false;
    if (input != nullptr)
    {
        input->stop();
        input.reset();
    }
    connected = false;
    deviceName.clear();
    deviceId.clear();
}

void VeskStandaloneSync::select (const juce::String& identifier, const juce::String& name)
{
    close();
    if (identifier.isEmpty() && name.isEmpty())
        return;

    const auto devices = juce::MidiInput::getAvailableDevices();
    const juce::MidiDeviceInfo* chosen = nullptr;
    for (auto& d : devices)
        if (identifier.isNotEmpty() && d.identifier == identifier)
            chosen = &d;
    if (chosen == nullptr)
        for (auto& d : devices)
            if (name.isNotEmpty() && d.name == name)
                chosen = &d;
    if (chosen == nullptr)
        return;

    input = juce::MidiInput::openDevice (chosen->identifier, this);
    if (input == nullptr)
        return;
    deviceName = chosen->name;
    deviceId = chosen->identifier;
    running = true;
    input->start();
    connected = true;
}
