// The MOD drawer's INPUT B meter, rendered at the drawer's 22 x 104 from a
// processor that played MIDI into the slot's second input: the level bar on
// a bipolar or unipolar scale as IN B swings, and the THRESH line and WIDTH
// window of the comparing functions.
#include "support/TestHost.h"
#include "support/TempHome.h"
#include "support/ui/Snapshot.h"
#include "state/StateBlock.h"
#include "ui/modulation/VeskInputBMeterUI.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest;
using namespace vesktest::ui;

// Inner area of a 22 x 104 meter: x 2..20, y 6..98; centre 52.
constexpr int meterW = 22, meterH = 104;
constexpr float innerH = 92.0f, centreY = 52.0f;
float bipolarY (float v) { return centreY - 0.46f * innerH * v; }
float unipolarY (float v) { return 6.0f + 0.96f * innerH - 0.92f * innerH * v; }

constexpr int barColumn = 11, edgeColumn = 3; // through the bar; left of it, through lines and window

struct MeterRig
{
    /** MOD 1 on with its IN B, FUNC and the MOD 2 polarity given as a host load gives them. */
    MeterRig (std::initializer_list<std::pair<const char*, juce::var>> settings)
    {
        host.prepare (48000.0, 256);
        host.vesk().setLfoActive (0, true, nullptr);
        auto tree = host.vesk().getParameterState().copyState();
        for (const auto& [key, value] : settings)
            tree.setProperty (juce::String (key), value, nullptr);
        juce::MemoryBlock block;
        veskstate::writeStateBlock (*tree.createXml(), block);
        host.restoreState (block);
        host.vesk().editorPresent = true; // the panel the meter sits in is open
        meter.slot = 0;
        meter.accentColour = juce::Colour (0xFF40E0FF);
        meter.setSize (meterW, meterH);
    }

    void setParam (const juce::String& id, float plain)
    {
        auto* p = host.vesk().getParameterState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    juce::Image render (const juce::String& name)
    {
        host.render (40);
        auto image = renderComponent (meter);
        writeSnapshot (image, "InputBMeter", name);
        return image;
    }

    /** Rows of ink in a column between two rows, against the meter's floor there. */
    static juce::Rectangle<int> ink (const juce::Image& image, int column, int fromY, int toY)
    {
        const auto floor = image.getPixelAt (column, 97);
        return inkBounds (image, { column, fromY, 1, toY - fromY }, floor, 10);
    }

    ScopedTempHome home;
    TestHost host;
    VeskInputBMeterUI meter { host.vesk() };
};

struct BarCase
{
    const char* name;
    int inputBType, inputBCtx, inputBSlot;
    bool sourceBipolar;      // MOD 2's polarity, for a SLOT input
    bool maxInput;           // pitch bend or mod wheel full up, else at rest
    bool bipolarScale;
    float value;             // IN B the bar reaches
};

const BarCase bars[] = {
    { "pitch bend up", 2, 5, 0, true, true, true, 1.0f },
    { "pitch bend at rest", 2, 5, 0, true, false, true, 0.0f },
    { "mod wheel up", 2, 3, 0, true, true, false, 1.0f },
    { "mod wheel at rest", 2, 3, 0, true, false, false, 0.0f },
    { "unipolar slot", 1, 0, 1, false, false, false, 0.0f },
    { "bipolar slot", 1, 0, 1, true, false, true, 0.0f },
};
} // namespace

TEST (InputBMeter, TheBarRunsOnTheScaleOfTheInputsSwing)
{
    for (const auto& c : bars)
    {
        SCOPED_TRACE (c.name);
        MeterRig rig ({ { "lfo1InputBType", c.inputBType }, { "lfo1InputBCtx", c.inputBCtx },
                        { "lfo1InputBSlot", c.inputBSlot }, { "lfo1Func", 5 }, // ADD: no threshold
                        { "lfo2Polarity", c.sourceBipolar ? 1 : 0 } });
        EXPECT_EQ (VeskInputBMeterUI::inputBBipolar (rig.host.vesk(), 0), c.bipolarScale);
        if (c.maxInput)
            rig.host.addMidi (c.inputBCtx == 5 ? juce::MidiMessage::pitchWheel (1, 16383)
                                               : juce::MidiMessage::controllerEvent (1, 1, 127),
                              0);
        const auto image = rig.render (juce::String (c.name).replaceCharacter (' ', '_'));

        const float zero = c.bipolarScale ? centreY : unipolarY (0.0f);
        const float end = c.bipolarScale ? bipolarY (c.value) : unipolarY (c.value);
        const auto bar = MeterRig::ink (image, barColumn, 4, 100);
        if (c.value == 0.0f)
        {
            // At rest the bar is the 2 px mark on the zero line.
            EXPECT_NEAR (bar.getY(), zero, 1.0);
            EXPECT_LE (bar.getHeight(), 3);
        }
        else
        {
            EXPECT_NEAR (bar.getY(), end, 2.0);
            EXPECT_NEAR (bar.getBottom(), zero, 2.0);
        }
        // A bipolar scale has its centre line; a unipolar one has none there.
        EXPECT_EQ (MeterRig::ink (image, edgeColumn, 50, 55).isEmpty(), ! c.bipolarScale);
    }
}

TEST (InputBMeter, ComparingFunctionsShowTheThresholdAndInsideOrOutsideTheirWindow)
{
    struct Case
    {
        const char* name;
        int func;
        float thresh, width;
        bool line, window;
    };
    const Case cases[] = {
        { "ABOVE", 1, 0.5f, 0.4f, true, false },   { "BELOW", 2, 0.5f, 0.4f, true, false },
        { "INSIDE", 3, 0.5f, 0.4f, true, true },   { "OUTSIDE", 4, 0.5f, 0.4f, true, true },
        { "ADD", 5, 0.5f, 0.4f, false, false },    { "INSIDE, no width", 3, 0.5f, 0.0f, true, true },
        { "ABOVE, top", 1, 1.0f, 0.4f, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterRig rig ({ { "lfo1InputBType", 2 }, { "lfo1InputBCtx", 5 }, { "lfo1Func", c.func } });
        rig.setParam ("lfo1_thresh", c.thresh);
        rig.setParam ("lfo1_width", c.width);
        const auto image = rig.render (juce::String (c.name).replace (", ", "_").replaceCharacter (' ', '_'));

        // Above the centre line, left of the bar: only the line and the window draw there.
        const auto marks = MeterRig::ink (image, edgeColumn, 6, 50);
        if (! c.line)
        {
            EXPECT_TRUE (marks.isEmpty()) << marks.toString();
            continue;
        }
        const float lineY = bipolarY (juce::jmin (c.thresh, 1.0f));
        const float top = c.window ? bipolarY (c.thresh + c.width / 2.0f) : lineY - 1.0f;
        const float bottom = c.window ? juce::jmax (bipolarY (c.thresh - c.width / 2.0f), top + 1.0f) : lineY + 1.0f;
        EXPECT_NEAR (marks.getY(), juce::jmin (top, lineY - 0.6f), 1.5) << marks.toString();
        EXPECT_NEAR (marks.getBottom(), juce::jmax (bottom, lineY + 0.6f), 1.5) << marks.toString();
        if (c.window && c.width > 0.0f)
        {
            // The window is the accent, thinly: bluish ink above and below the line.
            const auto inWindow = image.getPixelAt (edgeColumn, (int) (top + 2.0f));
            EXPECT_GT (inWindow.getBlue(), inWindow.getRed()) << inWindow.toDisplayString (true);
        }
    }
}

TEST (InputBMeter, DrawsNothingWithoutAProcessorAndTwoRendersMatch)
{
    VeskInputBMeterUI bare;
    bare.setSize (meterW, meterH);
    const auto empty = renderComponent (bare);
    EXPECT_EQ (countInk (empty, empty.getBounds(), juce::Colours::transparentBlack, 0), 0);
    bool self = true, children = true;
    bare.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self) << "the meter takes no mouse input";

    MeterRig rig ({ { "lfo1InputBType", 2 }, { "lfo1InputBCtx", 5 }, { "lfo1Func", 3 } });
    EXPECT_TRUE (identical (rig.render ("stable_a"), rig.render ("stable_b")));
}
