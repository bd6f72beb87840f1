// MIDI learn on the processor: binding controllers to parameters and X/Y pad
// axes, sharing the bindings between every instance of the process, and the
// message-thread poller that applies captured controller values.

#include "processor/PluginProcessor.h"
#include "processor/midilearn/MidiLearnShared.h"
#include "platform/MessageClock.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 armTimeoutMs = 15000;
// This time and the hold time both restart with each applied value. Once a controller rests, its
// gesture closes after about 300 ms, while automation is still overridden until 600 ms.
constexpr juce::uint32 gestureIdleMs = 300;
constexpr juce::uint32 holdMs = 600;
const juce::String mapKey ("midiLearnMap");

/** Milliseconds from stamp to now across a wrap of the counter; negative
    when the stamp lies ahead of now. */
juce::int32 msSince (juce::uint32 stamp, juce::uint32 now) noexcept { return (juce::int32) (now - stamp); }

juce::File midiLearnFolder() { return GlobalUiSettings::settingsFile().getParentDirectory(); }
} // namespace

void VeskAudioProcessor::MidiLearnPoller::timerCallback()
{
    // The clock the editor stamps an arm with, so the time-out is measured on it.
    owner.midiLearnPoll (veskclock::nowMs());
    // Read after the poll, so an event that arrived during it still differs from activitySeen and
    // keeps the quick timer going.
    const int activity = owner.learnCapture.ccActivity.load (std::memory_order_relaxed);
    // The quick timer runs while something needs close timing: new controller activity, an armed
    // id, a live hold or an open gesture. Otherwise it stops and polling is left to restingPoll().
    const bool busy = activity != activitySeen || owner.armedId.isNotEmpty() || ! owner.mlHolds.empty()
                   || ! owner.mlGestures.empty();
    activitySeen = activity;
    if (busy && ! isTimerRunning())
        startTimer (quickMs);
    else if (! busy && isTimerRunning())
        stopTimer();
}

void VeskAudioProcessor::MidiLearnPoller::restingPoll()
{
    // While the quick timer runs it does the polling itself, so this call adds nothing.
    if (! isTimerRunning())
        timerCallback();
}

bool VeskAudioProcessor::midiLearnIsPadId (const juce::String& id, int* padIndex, bool* isY)
{
    // The shortest pad id, "mod1_padx", has nine characters.
    if (id.length() < 9 || ! id.startsWith ("mod"))
        return false;
    const bool y = id.endsWith ("_pady");
    if (! y && ! id.endsWith ("_padx"))
        return false;
    const auto number = id.substring (3, id.length() - 5);
    if (number.isEmpty() || number.length() > 2 || ! number.containsOnly ("0123456789"))
        return false;
    const int n = number.getIntValue();
    // Converting back to text rejects leading zeros, so each axis has one spelling: "mod3_pady"
    // gives pad index 2 and isY true, while "mod03_pady" fails. The outputs are written on success
    // only.
    if (n < 1 || n > 12 || juce::String (n) != number)
        return false;
    if (padIndex != nullptr)
        *padIndex = n - 1;
    if (isY != nullptr)
        *isY = y;
    return true;
}

juce::String VeskAudioProcessor::midiLearnPadId (int pad, bool isY)
{
    return "mod" + juce::String (pad + 1) + (isY ? "_pady" : "_padx");
}

void VeskAudioProcessor::midiLearnInit()
{
    auto& shared = veskmidi::midiLearnShared();
    juce::String text;
    {
        std::lock_guard<std::recursive_mutex> guard (shared.lock);
        // The first instance to get here loads the text from its settings; later ones take the
        // shared text, which may be newer than what is stored.
        if (! shared.loaded)
        {
            shared.text = uiSettings.getText (mapKey);
            shared.loaded = true;
        }
        text = shared.text;
        // Read under the same lock as the text, so the two belong together. A generation newer
        // than the copied text would make the next poll miss a change.
        seenGeneration = shared.generation.load();
    }
    learnMap = veskmidi::Map::parse (text);

    midiLearnDebugLog = midiLearnFolder().getChildFile ("Vesk_midilearn_debug.flag").existsAsFile();
    midiLearnRebuildTable();
    midiLearnPoller = std::make_unique<MidiLearnPoller> (*this);
    shared.follow (this, [this] { playSlotSyncPoller->wake(); });
}

void VeskAudioProcessor::midiLearnShutdown()
{
    // The wake callback captures this, so it has to go first. The poller follows, before the
    // gestures are closed, so that its timer cannot open new ones.
    veskmidi::midiLearnShared().unfollow (this);
    midiLearnPoller.reset();

    // The host must see a closed gesture for every parameter a controller opened.
    while (! mlGestures.empty())
    {
        mlGestures.back().param->endChangeGesture();
        mlGestures.pop_back();
    }

    // Listeners are detached before they are destroyed because the parameters keep plain pointers
    // to them.
    for (auto& [param, listener] : mlListeners)
        param->removeListener (listener.get());
    while (! mlListeners.empty())
        mlListeners.pop_back();
}

void VeskAudioProcessor::midiLearnArm (const juce::String& id, juce::uint32 nowMs)
{
    // An id that is neither a pad axis nor a parameter is ignored and leaves an earlier arm in
    // place.
    if (! midiLearnIsPadId (id) && parameterState.getParameter (id) == nullptr)
        return;
    armedId = id;
    // The poll compares against this count, so movement from before the arm does not bind.
    activityAtArm = learnCapture.ccActivity.load (std::memory_order_acquire);
    armTimeMs = nowMs;
    midiLearnChangeCount.fetch_add (1);
}

void VeskAudioProcessor::midiLearnForgetCc (int cc)
{
    if (cc < 0 || cc > 127 || learnMap.ids[(size_t) cc].isEmpty())
        return;
    learnMap.ids[(size_t) cc].clear();
    midiLearnPublish();
}

void VeskAudioProcessor::midiLearnPublish()
{
    const auto text = learnMap.toText();
    // An empty map removes the stored key instead of saving an empty text.
    if (text.isNotEmpty())
        uiSettings.setValue (mapKey, text);
    else if (uiSettings.containsKey (mapKey))
        uiSettings.removeValue (mapKey);

    auto& shared = veskmidi::midiLearnShared();
    {
        std::lock_guard<std::recursive_mutex> guard (shared.lock);
        shared.text = text;
        shared.loaded = true;
        // fetch_add returns the old value, hence the + 1. Recording its own publication as seen
        // keeps this instance from adopting it again at the next poll.
        seenGeneration = shared.generation.fetch_add (1) + 1;
    }
    shared.wakeFollowers (this);
    midiLearnRebuildTable();
}

// Derives all that depends on learnMap: the bound flags the audio thread reads, the holds and the
// debug listeners. Call it after each change of the map.
void VeskAudioProcessor::midiLearnRebuildTable()
{
    auto isBound = [this] (const juce::String& id) {
        return std::find (learnMap.ids.begin(), learnMap.ids.end(), id) != learnMap.ids.end();
    };

    for (size_t cc = 0; cc < 128; ++cc)
        learnCapture.learnedCc[cc].store (learnMap.ids[cc].isNotEmpty(), std::memory_order_relaxed);

    // A hold whose id has lost its controller would otherwise go on overriding automation until it
    // expired.
    mlHolds.erase (std::remove_if (mlHolds.begin(), mlHolds.end(),
                                   [&] (const veskmidi::Hold& h) { return h.id.isEmpty() || ! isBound (h.id); }),
                   mlHolds.end());

    midiLearnChangeCount.fetch_add (1);

    for (auto& [param, listener] : mlListeners)
        param->removeListener (listener.get());
    mlListeners.clear();

    if (! midiLearnDebugLog)
        return;
    for (int cc = 0; cc < 128; ++cc)
        if (auto* param = parameterState.getParameter (learnMap.ids[(size_t) cc]))
        {
            auto listener = std::make_unique<veskmidi::ParamListener> (mlLog, cc);
            param->addListener (listener.get());
            mlListeners.emplace_back (param, std::move (listener));
        }
}

void VeskAudioProcessor::midiLearnCapture (const juce::uint8* data, int size) noexcept
{
    // An unbound controller returns -1 but still updates lastCc and ccActivity, which is how the
    // poll notices a controller to learn.
    const int cc = learnCapture.capture (data, size, mpeOn());
    if (cc >= 0 && midiLearnDebugLog)
        mlLog.add (veskmidi::DebugLog::ccIn, cc, learnCapture.ccValue[(size_t) cc].load (std::memory_order_relaxed), 0.0f);
}

void VeskAudioProcessor::midiLearnSkipCaptured() noexcept
{
    // Marks everything captured so far as applied, so a value meant for a CC's old binding does
    // not reach its new one.
    for (size_t cc = 0; cc < 128; ++cc)
        ccApplied[cc] = learnCapture.ccCounter[cc].load (std::memory_order_acquire);
}

void VeskAudioProcessor::midiLearnWriteParam (juce::RangedAudioParameter& param, const juce::String& id, float normalised,
                                              int logKind, int cc)
{
    if (midiLearnDebugLog)
        mlLog.add (logKind, cc, normalised, param.getValue());
    // The parameter is set first, then its entry in the state tree is brought in line with the
    // value it actually took, converted back to real units. An equal property is left alone.
    param.setValueNotifyingHost (normalised);

    auto child = parameterState.state.getChildWithProperty ("id", id);
    const float real = param.convertFrom0to1 (param.getValue());
    if (child.isValid() && ! (child.hasProperty ("value") && (float) child.getProperty ("value") == real))
        child.setProperty ("value", real, nullptr);
}

void VeskAudioProcessor::midiLearnApply (int cc, float v, juce::uint32 now)
{
    const auto& id = learnMap.ids[(size_t) cc];

    int pad = 0;
    bool y = false;
    if (midiLearnIsPadId (id, &pad, &y))
    {
        // Pad axes are plain atomics, not parameters, so they need no gesture or hold; a real
        // change requests new tables instead.
        auto& axis = y ? xyPadY[(size_t) pad] : xyPadX[(size_t) pad];
        if (std::abs (v - axis.load (std::memory_order_relaxed)) > 1.0e-6f)
        {
            axis.store (juce::jlimit (0.0f, 1.0f, v), std::memory_order_relaxed);
            tableGenerator.request (true);
        }
        return;
    }

    auto* param = parameterState.getParameter (id);
    if (param == nullptr)
        return;
    const auto& range = param->getNormalisableRange();
    // Snapping first gives the hold and the comparison a value the range can represent. For a
    // range of 0 to 10 in steps of 1, CC value 64 is 0.504, then 5.04, then 5, and finally 0.5.
    const float n = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (v)));

    auto gesture = std::find_if (mlGestures.begin(), mlGestures.end(), [param] (auto& g) { return g.param == param; });
    // One gesture stays open across a run of controller values, so the host sees a single movement
    // instead of one per value.
    if (gesture == mlGestures.end())
    {
        param->beginChangeGesture();
        gesture = mlGestures.insert (mlGestures.end(), veskmidi::Gesture { param, now });
    }
    gesture->lastMs = now;

    auto hold = std::find_if (mlHolds.begin(), mlHolds.end(), [param] (auto& h) { return h.param == param; });
    if (hold == mlHolds.end())
        mlHolds.push_back (veskmidi::Hold { param, id, n, now + holdMs });
    else
        hold->value = n, hold->untilMs = now + holdMs;

    // The gesture and hold above are renewed even when the value is unchanged; just the write is
    // skipped.
    if (std::abs (param->getValue() - n) > 1.0e-7f)
        midiLearnWriteParam (*param, id, n, veskmidi::DebugLog::apply, cc);
}

void VeskAudioProcessor::midiLearnPoll (juce::uint32 now)
{
    // Adopt a map another instance published.
    auto& shared = veskmidi::midiLearnShared();
    if (shared.generation.load() != seenGeneration)
    {
        juce::String text;
        {
            // Text and generation are read again together under the lock, since another
            // publication may have come in after the check above.
            std::lock_guard<std::recursive_mutex> guard (shared.lock);
            text = shared.text;
            seenGeneration = shared.generation.load();
        }
        auto parsed = veskmidi::Map::parse (text);
        if (parsed != learnMap)
        {
            learnMap = std::move (parsed);
            // Runs before the rebuild and before the apply loop below, which would otherwise send
            // pending values to the newly adopted bindings.
            midiLearnSkipCaptured();
            midiLearnRebuildTable();
        }
        // Each instance also brings its own stored setting up to date, even when the parsed map
        // was the same.
        if (uiSettings.getText (mapKey) != text)
        {
            if (text.isNotEmpty())
                uiSettings.setValue (mapKey, text);
            else
                uiSettings.removeValue (mapKey);
        }
    }

    // Learn: the first controller that moved since arming takes the armed id.
    if (armedId.isNotEmpty())
    {
        // The count is loaded before lastCc, the reverse of the order in which capture() stores
        // them, so a new count comes with a controller at least as recent.
        const int activity = learnCapture.ccActivity.load (std::memory_order_acquire);
        const int cc = learnCapture.lastCc.load (std::memory_order_relaxed);
        // An arm stamped ahead of this poll counts its time-out from here.
        if (msSince (armTimeMs, now) < 0)
            armTimeMs = now;
        if (msSince (armTimeMs, now) >= (juce::int32) armTimeoutMs)
        {
            armedId.clear();
            midiLearnChangeCount.fetch_add (1);
        }
        else if (activity != activityAtArm && cc >= 0)
        {
            const auto id = armedId;
            armedId.clear();
            // bind() returns false if this CC already moves the id. Nothing is published then, but
            // the learn still completes and lastLearnedId is set.
            if ((midiLearnIsPadId (id) || parameterState.getParameter (id) != nullptr) && learnMap.bind (cc, id))
            {
                midiLearnSkipCaptured();
                midiLearnPublish();
            }
            lastLearnedId = id;
            midiLearnChangeCount.fetch_add (1);
        }
    }

    // Apply captured values.
    for (size_t cc = 0; cc < 128; ++cc)
    {
        if (! learnCapture.learnedCc[cc].load (std::memory_order_relaxed))
            continue;
        // The counter is loaded before the value. A value that arrives in between may be applied
        // now and once more at the next poll, but it is not lost. Several events since the last
        // poll collapse into the latest value.
        const int counter = learnCapture.ccCounter[cc].load (std::memory_order_acquire);
        if (counter == ccApplied[cc])
            continue;
        ccApplied[cc] = counter;
        midiLearnApply ((int) cc, learnCapture.ccValue[cc].load (std::memory_order_relaxed), now);
    }

    // Re-assert recent controller values against automation; drop expired holds.
    for (int i = (int) mlHolds.size(); --i >= 0;)
    {
        auto& h = mlHolds[(size_t) i];
        // Negative means the end still lies ahead: until 1600, a poll at 1500 gives -100 and keeps
        // the hold, and one at 1600 gives 0 and drops it.
        if (msSince (h.untilMs, now) < 0)
        {
            // Re-asserting does not extend untilMs, so automation takes over again once the
            // controller has rested.
            if (std::abs (h.param->getValue() - h.value) > 1.0e-4f)
                midiLearnWriteParam (*h.param, h.id, h.value, veskmidi::DebugLog::reassert, -1);
        }
        else
        {
            // The loop runs from the back, so erasing shifts only entries already visited.
            mlHolds.erase (mlHolds.begin() + i);
        }
    }

    // Close gestures once the controller has rested.
    for (int i = (int) mlGestures.size(); --i >= 0;)
        if (msSince (mlGestures[(size_t) i].lastMs, now) >= (juce::int32) gestureIdleMs)
        {
            // The host is told before the record goes, as the record is what marks the gesture as
            // open.
            mlGestures[(size_t) i].param->endChangeGesture();
            mlGestures.erase (mlGestures.begin() + i);
        }

    // Written at the end of the poll, so the entries this poll logged are included.
    if (midiLearnDebugLog)
        mlLog.flushTo (midiLearnFolder().getChildFile ("Vesk_midilearn.log"));
}
