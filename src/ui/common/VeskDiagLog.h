#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The trace file "vesk_diag.txt" in the product data folder: events that are
    hard to reproduce on a user's machine (wheel routing, display fitting,
    editor opening). Appended entry by entry, each process starting with a
    two-line header; a file grown past 256 KiB is deleted at the first entry
    of a process. Never read back. Writers limit themselves. Any thread. */
namespace VeskDiagLog
{
/** Writes one entry: time of day, millisecond digits, two blanks, the text. */
void line (const juce::String& text);

/** Writes "key: text" only when the text differs from the last one written
    under that key in this process. */
void lineIfChanged (const juce::String& key, const juce::String& text);

/** "dX=… dY=… smooth=… inertial=… reversed=… mods=0x… pos=x, y". */
juce::String describeWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

/** Wheel events counted in this process (the editor zeroes them when it opens). */
struct WheelCounters
{
    std::atomic<int> content { 0 }, knob { 0 }, any { 0 };
};
extern WheelCounters wheelCounters;

/** True for the wheel event numbers worth a trace entry: 1 to 20, then every 50th. */
bool wheelEventTraced (int number) noexcept;

/** Traces every wheel event it hears (within the rate above) without
    touching it; the editor listens with one to itself and all children. */
class WheelSpy : public juce::MouseListener
{
public:
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
};

namespace detail
{
/** The one lock around every write. */
juce::CriticalSection& lock();
/** Appends the text unchanged to the trace file; silently drops it when the
    folder or file cannot be opened. */
void rawAppend (const juce::String& text);
/** Starts over as a new process would: the next entry writes a header after
    applying the size rule, and the changed-text memory is empty. */
void startNewSession();
} // namespace detail
} // namespace VeskDiagLog
