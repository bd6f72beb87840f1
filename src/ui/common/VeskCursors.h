#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The cursor over a strip that drags its window. On Linux the framework
    builds its dragging hand from an image its own decoder misreads (it reads
    before the start of a buffer), so the system's move cursor stands in. */
inline juce::MouseCursor veskWindowDragCursor()
{
#if JUCE_LINUX || JUCE_BSD
    return juce::MouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
#else
    return juce::MouseCursor (juce::MouseCursor::DraggingHandCursor);
#endif
}
