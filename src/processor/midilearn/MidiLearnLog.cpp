/*
 * Collects MIDI-learn events in a ring and turns them into lines of a text file. A writer claims
 * an ascending index from written and stores its entry at that index modulo the ring size. The
 * message thread moves flushed up to written, formats the entries in between and appends them to
 * the file.
 */
#include "processor/midilearn/MidiLearnLog.h"

#include <juce_events/juce_events.h>

namespace veskmidi
{
void DebugLog::add (int32_t kind, int32_t cc, float a, float b) noexcept
{
    Entry e;
    e.timeMs = juce::Time::getMillisecondCounter();
    e.kind = kind;
    e.cc = cc;
    e.a = a;
    e.b = b;
    e.onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    add (e);
}

void DebugLog::add (const Entry& entry) noexcept
{
    const int i = written.fetch_add (1, std::memory_order_acq_rel);
    // The unsigned remainder keeps the slot in range even after the counter has wrapped to
    // negative values.
    ring[(size_t) ((unsigned) i % (unsigned) ringSize)] = entry;
}

juce::String DebugLog::kindText (int32_t kind)
{
    switch (kind)
    {
        case apply: return "APPLY  (wrote a, was b)";
        case value: return "VALUE  (param now a)";
        case gestureEnd: return "GEST-END";
        case gestureBegin: return "GEST-BEGIN";
        case reassert: return "REASSERT (wrote a, was b)";
        case ccIn: return "CC-IN (value a)";
        default: return "?";
    }
}

juce::String DebugLog::lineFor (const Entry& e)
{
    return juce::String ((juce::uint32) e.timeMs) + " cc" + juce::String (e.cc) + " " + kindText (e.kind) + " a="
         + juce::String (e.a, 4) + " b=" + juce::String (e.b, 4) + (e.onMessageThread ? " [msg-thread]" : " [OTHER thread]")
         + "\n";
}

juce::String DebugLog::takePending()
{
    const int end = written.load (std::memory_order_acquire);
    // With written at 5000 and flushed at 0, flushed moves to 904: the first 904 entries were
    // overwritten and are skipped.
    if (end - flushed > ringSize)
        flushed = end - ringSize;
    juce::String text;
    for (; flushed != end; ++flushed)
        text << lineFor (ring[(size_t) ((unsigned) flushed % (unsigned) ringSize)]);
    return text;
}

bool DebugLog::flushTo (const juce::File& file)
{
    // This already moves flushed on, so lines whose write fails below are not tried again.
    const auto text = takePending();
    if (text.isEmpty())
        return true;
    // Keep the file from growing without bound: a long session starts it afresh.
    if (file.existsAsFile() && file.getSize() > maxFileBytes)
        file.deleteFile();
    juce::FileOutputStream out (file); // opens at the end of an existing file
    // Lines end in "\n" in memory; the conversion to CR LF happens here, and writeText() is told
    // to add neither a UTF-16 encoding nor a byte-order mark.
    if (! out.openedOk() || ! out.writeText (text.replace ("\n", "\r\n"), false, false, nullptr))
        return false;
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace veskmidi
