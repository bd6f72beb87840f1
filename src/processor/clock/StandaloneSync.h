#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

/** The stand-alone application's external MIDI clock follower. */
class VeskStandaloneSync : public juce::MidiInputCallback
{
public:
    ~VeskStandaloneSync() override;

    /** Opens the MIDI input with this identifier, else the one with this
        name, closing the previous one; two empty texts close the input. */
    void select (const juce::String& identifier, const juce::String& name);

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}

    bool isConnected() const noexcept { return connected.load(); }

    double tempo = 120.0;

private:
    void close();

    std::unique_ptr<juce::MidiInput> input;
    std::atomic<bool> running { false };
    std::atomic<bool> connected { false };
    juce::String deviceName, deviceId;
};
