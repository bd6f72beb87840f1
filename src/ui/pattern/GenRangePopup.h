#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskLookAndFeel;

namespace veskpat
{
/** A horizontal bar with two handles setting the lowest and highest value a
    lane's generator may produce. Knows nothing of patterns: integers in,
    every change out through `onRangeChange`. */
class GenRangeBar : public juce::Component
{
public:
    void configure (int minValue, int maxValue, int stepValue, int lowValue, int highValue, int gap, int divisor);
    /** Value rows: the scale and read-outs show values with `unit`, "+" on positives when bipolar. */
    void setNumericDisplay (int labelInterval, const juce::String& unitText, bool isBipolar);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The value under x, snapped to the step (not clamped). */
    int valueAt (float x) const;
    float xOf (int value) const;
    /** Moves what the press took hold of to x. */
    void apply (float x);
    /** One value as the numeric display writes it: "+50%", "8". */
    juce::String readout (int value) const;
    /** The read-out of the whole range: "-40% .. +60%", "-3 .. +3 OCT". */
    juce::String rangeText() const;

    std::function<void()> onGestureStart, onRepaint;
    std::function<void (int lo, int hi, bool final)> onRangeChange;

    int min = 0, max = 1, step = 1, minGap = 0, displayDivisor = 1;
    int lo = 0, hi = 1;
    bool numeric = false, bipolar = false;
    int labelEvery = 12;
    juce::String unit;

private:
    enum DragMode
    {
        none = 0,
        lowHandle,
        highHandle,
        wholeRange
    };
    /** Stores a new range and tells the popup and the opener; `final` ends a gesture. */
    void report (int newLo, int newHi, bool final);

    int dragMode = none;
    int anchor = 0, loAtStart = 0, hiAtStart = 0;
    bool changedSincePress = false;
};

/** The panel a right click on GEN opens in a call-out box: the row's title,
    its range bar and the range's read-out, or a message where the row has no
    range in the current mode. */
class GenRangePopup : public juce::Component
{
public:
    /** The call-out box's frame in the house look. */
    class ChromeLnf : public juce::LookAndFeel_V4
    {
    public:
        void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
        int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 2; }
        float getCallOutBoxCornerSize (const juce::CallOutBox&) override { return 3.0f; }
    };

    /** The message variant: "NO RANGE IN ARP MODE. SET MODE TO SEQ." under the title. */
    GenRangePopup (const juce::String& title, VeskLookAndFeel* house);
    /** The bar variant. */
    GenRangePopup (const juce::String& title, VeskLookAndFeel* house, int minValue, int maxValue, int stepValue,
                   int lowValue, int highValue, int gap, int divisor);
    ~GenRangePopup() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    juce::Font lettersFont (float height) const;

    ChromeLnf chrome;
    juce::String title;
    VeskLookAndFeel* houseLook = nullptr;
    bool hasBar = false;
    GenRangeBar bar;
};
} // namespace veskpat
