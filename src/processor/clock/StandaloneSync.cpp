/*
 * Carries an external MIDI clock from the input callback to the audio thread and derives each
 * block's transport from it. The callback classifies and timestamps messages and pushes them into
 * the ring; runClockStep() drains the ring into the follower, smooths the block's start time and
 * extrapolates the position to it. select() changes the device but leaves the follower alone: it
 * raises resetRequested, and the next clock step with sync on does the reset.
 */
#include "processor/clock/StandaloneSync.h"

#include <cmath>

VeskStandaloneSync::~VeskStandaloneSync()
{
    syncEnabled = false;
    clockActive = false;
    closeInput();
    sourceName.clear();
    sourceId.clear();
}

void VeskStandaloneSync::closeInput()
{
    if (input != nullptr)
    {
        // Stopping switches the callback off before the device goes away.
        input->stop();
        input.reset();
    }
    deviceOpen = false;
}

std::function<juce::Array<juce::MidiDeviceInfo>()>& VeskStandaloneSync::inputSource()
{
    static std::function<juce::Array<juce::MidiDeviceInfo>()> source;
    return source;
}

juce::Array<juce::MidiDeviceInfo> VeskStandaloneSync::availableInputs()
{
    const auto& source = inputSource();
    return source ? source() : juce::MidiInput::getAvailableDevices();
}

const juce::MidiDeviceInfo* VeskStandaloneSync::findDevice (const juce::Array<juce::MidiDeviceInfo>& devices,
                                                            const juce::String& identifier, const juce::String& name)
{
    // The whole list is searched by identifier before names are tried, so an earlier device that
    // merely shares the name cannot win over an exact match.
    for (auto& d : devices)
        if (d.identifier == identifier)
            return &d;
    if (name.isNotEmpty())
        for (auto& d : devices)
            if (d.name == name)
                return &d;
    return nullptr;
}

bool VeskStandaloneSync::select (const juce::String& identifier, const juce::String& name)
{
    // Sync goes off and the old device closes before the source fields change. The early returns
    // below, for an empty identifier and for a missing device, therefore leave sync off.
    syncEnabled = false;
    clockActive = false;
    closeInput();
    sourceId = identifier;
    sourceName = name;
    sourceMissing = false;
    if (identifier.isEmpty())
        return true;

    const auto devices = availableInputs();
    const auto* device = findDevice (devices, identifier, name);
    if (device == nullptr)
    {
        sourceMissing = true;
        return false;
    }

    // After a match by name this replaces the requested identifier with the one the device has
    // now.
    sourceId = device->identifier;
    input = juce::MidiInput::openDevice (device->identifier, this);
    if (input != nullptr)
        input->start();
    // A device that would not open still enables sync: the clock step then
    // reads clock messages from the block's own MIDI.
    deviceOpen = input != nullptr;
    resetRequested = true;
    syncEnabled = true;
    return true;
}

bool VeskStandaloneSync::classify (const juce::MidiMessage& message, Event& event) noexcept
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (data == nullptr || size < 1)
        return false;
    event.value = 0;
    switch (data[0])
    {
        case 0xF8: event.type = Event::clock; return true;
        case 0xFA: event.type = Event::start; return true;
        case 0xFB: event.type = Event::continuePlay; return true;
        case 0xFC: event.type = Event::stop; return true;
        case 0xF2:
            if (size < 3)
                return false;
            event.type = Event::songPosition;
            // Two 7-bit halves, low one first: data bytes 0x10 and 0x02 give 16 + 256 = 272
            // sixteenths, which the follower turns into quarter note 68.
            event.value = (data[1] & 0x7F) + 128 * (data[2] & 0x7F);
            return true;
        default: return false;
    }
}

bool VeskStandaloneSync::push (const Event& event) noexcept
{
    if (fifo.getFreeSpace() < 1)
        return false;
    const auto scope = fifo.write (1);
    // A reservation of one slot lies in either the first or the second block, depending on where
    // the ring wraps. The slot is published when scope is destroyed, after the event has been
    // copied in.
    events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = event;
    return true;
}

void VeskStandaloneSync::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    Event e;
    if (! classify (message, e))
        return;
    const double now = nowSeconds();
    const double stamp = message.getTimeStamp();
    // The message's own stamp is kept when it lies within 0.25 s of now, since it is closer to the
    // real arrival than the callback's time. At now = 10.0 a stamp of 9.9 is kept and one of 9.5
    // is replaced by 10.0.
    e.time = stamp > 0.0 && std::abs (stamp - now) <= 0.25 ? stamp : now;
    push (e); // a full ring drops the event; the follower recovers from the next ticks
}

void VeskStandaloneSync::apply (const Event& event) noexcept
{
    switch (event.type)
    {
        case Event::clock: follower.onTick (event.time); break;
        case Event::start: follower.onStart (event.time); break;
        case Event::continuePlay: follower.onContinue (event.time); break;
        case Event::stop: follower.onStop (event.time); break;
        case Event::songPosition: follower.onSongPosition (event.value, event.time); break;
        default: break;
    }
}

VeskStandaloneSync::BlockTransport VeskStandaloneSync::runClockStep (double now, const juce::MidiBuffer& blockMidi,
                                                                     int numSamples, double sampleRate,
                                                                     double standaloneTempo) noexcept
{
    BlockTransport result;
    if (! syncEnabled.load (std::memory_order_relaxed))
    {
        // Makes the next step with sync on start from a fresh follower, even if no reset was
        // requested.
        followerReady = false;
        result.bpm = standaloneTempo;
        return result;
    }

    if (resetRequested.exchange (false) || ! followerReady)
    {
        follower.reset();
        hasBlockTime = false;
        followerReady = true;
        fifo.read (fifo.getNumReady()); // discards: only the consumer side moves
    }

    // The scope's destructor publishes the read position after the events are applied.
    {
        const auto scope = fifo.read (fifo.getNumReady());
        scope.forEach ([this] (int index) { apply (events[(size_t) index]); });
    }

    const double rate = juce::jmax (1.0, sampleRate);
    // With a device open, clock messages come through the ring; reading the block's MIDI as well
    // would count a clock arriving by both paths twice.
    if (! deviceOpen.load())
        for (const auto meta : blockMidi)
        {
            Event e;
            if (classify (meta.getMessage(), e))
            {
                // The sample offset becomes seconds: sample 480 at 48 kHz is 0.01 s after now.
                e.time = now + meta.samplePosition / rate;
                apply (e);
            }
        }

    // Callback times jitter, so the block start follows the sample count and takes up 5% of the
    // difference. From 1.000 s and 480 samples at 48 kHz the prediction is 1.010; with now = 1.014
    // the result is 1.0102. A jump of more than 0.1 s starts again from now.
    if (hasBlockTime && std::abs (now - blockTime) <= 0.1)
    {
        // This block starts where the previous one ended.
        const double predicted = blockTime + lastBlockSamples / rate;
        blockTime = predicted + 0.05 * (now - predicted);
    }
    else
    {
        blockTime = now;
        hasBlockTime = true;
    }

    lastBlockSamples = juce::jmax (0, numSamples);

    const double bpm = follower.tempoInUse();
    double position = follower.position;
    bool alive = false;
    if (follower.running)
    {
        // A clock that falls silent for a second reports playing as false, while follower.running
        // stays set, so returning ticks bring playback back without a new start message.
        alive = blockTime - follower.lastTickTime < 1.0;
        // The estimate never runs more than one second past the last tick.
        const double until = juce::jmin (follower.lastTickTime + 1.0, blockTime);
        position += bpm * juce::jmax (0.0, until - follower.positionTime) / 60.0;
    }

    displayTempo.store (bpm, std::memory_order_relaxed);
    // This depends on ticks and not on running, so a clock that ticks while stopped still counts
    // as active.
    clockActive.store (follower.ticking && blockTime - follower.lastTickTime < 1.0, std::memory_order_relaxed);

    result.followed = true;
    result.bpm = bpm;
    result.playing = alive;
    result.ppqPosition = position;
    // Bars are taken as four quarter notes long: position 9.5 gives 8.0.
    result.barStartPpq = std::floor (position / 4.0) * 4.0;
    return result;
}
