#pragma once

#include "../editor/EditorOnDesktop.h"
#include "support/ui/PeerDriver.h"
#include "ui/pattern/VeskSequenceEditor.h"

#include <memory>
#include <vector>

namespace vesktest::ui
{
/** The stored text of a STEP pattern: count, direction, ROTATE, values, probabilities. */
inline juce::String sequenceStepsText (int count, int direction, int rotate, const std::vector<float>& values,
                                       const std::vector<float>& probabilities = {})
{
    juce::StringArray v, p;
    for (int i = 0; i < 64; ++i)
    {
        v.add (juce::String (i < (int) values.size() ? values[(size_t) i] : 0.0f));
        p.add (juce::String (i < (int) probabilities.size() ? probabilities[(size_t) i] : 1.0f));
    }
    return juce::String (count) + ";" + juce::String (direction) + ";" + juce::String (rotate) + ";"
           + v.joinIntoString (",") + ";" + p.joinIntoString (",") + ";0;0";
}

/** The editor on the desktop with MOD 3 (slot 2) a STEP slot holding the
    given pattern, loaded as a host state, and the SEQUENCE window opened
    through the panel's opener, driven through its own peer. */
struct SequenceRig : EditorOnDesktop
{
    explicit SequenceRig (const juce::String& steps = sequenceStepsText (8, 0, 0, {}))
    {
        processor().setLfoActive (2, true, nullptr);
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Modulation), false, nullptr);
        juce::NamedValueSet props;
        props.set ("lfo3Source", 3);
        props.set ("lfo3Steps", steps);
        host.restoreWith (props);
        auto& p = EditorOnDesktop::open();
        p.setFocusedLfo (2);
        p.layoutLfoDrawer();
        p.setSize (p.getWidth(), p.totalHeight());
        undo().clearUndoHistory();
    }

    VeskSequenceEditor& openWindow()
    {
        panel().openSequenceEditor();
        seqDriver = std::make_unique<PeerDriver> (window());
        return seq();
    }

    VeskSequenceEditor& seq() { return panel().popouts.sequenceEditor->content; }
    VeskDesktopContentWindow<VeskSequenceEditor>& window() { return *panel().popouts.sequenceEditor; }
    bool windowShowing() { return veskPopoutShowing (panel().popouts.sequenceEditor); }
    const tarvol::StepPattern& pattern() { return processor().getModEngine().slots[2].steps; }
    void tickWindow (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            seq().timerCallback();
    }

    /** Window point of a content point (the window holds its content at zoom 1 unless told). */
    juce::Point<int> seqAt (float x, float y) { return window().getLocalPoint (&seq(), juce::Point<float> (x, y)).roundToInt(); }

    /** Content x at the centre of a cell, and y of a value in the value area. */
    float cellX (int cell)
    {
        auto& s = seq();
        const float cw = (float) juce::jmax (s.getWidth() - s.gridLeft - 10, 0) / (float) s.columns();
        return (float) s.gridLeft + (cell + 0.5f) * cw;
    }
    float valueY (float v)
    {
        const float half = (float) juce::jmax (seq().getHeight() - 164, 0) / 2.0f;
        return 90.0f + half - (half - 3.0f) * v;
    }
    juce::Point<int> cellPoint (int cell, float value) { return seqAt (cellX (cell), valueY (value)); }

    std::unique_ptr<PeerDriver> seqDriver;
};
} // namespace vesktest::ui
