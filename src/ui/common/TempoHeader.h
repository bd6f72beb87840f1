#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The stand-alone tempo field. It shows the tempo in BPM and changes it by
    the wheel (1 BPM, 0.1 with Shift), by a double click (back to 120) and by
    typing after a single click; every tempo the user sets, also one at a
    limit or unchanged, goes to `onTempoChange`. It stores the tempo nowhere
    else: the owner writes `tempo` (and repaints) to show one from elsewhere. */
class VeskBpmField : public juce::Component, private juce::Timer
{
public:
    VeskBpmField();
    ~VeskBpmField() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** The single click's wait: when it ends with the click still pending, typing starts. */
    void timerCallback() override;

    /** Opens the inline editor on the tempo text, all of it selected. */
    void startEdit();
    /** Commits the typed text when the inline editor is open: a text with a
        digit sets its leading number, held to 20..300, and reports it; a
        text without one changes nothing. */
    void endEdit (bool unused = false);
    /** Closes the inline editor without reading its text. */
    void cancelEdit();

    /** The text the field shows for a tempo: a whole number within 0.05 of
        one, else one decimal. */
    static juce::String tempoText (double bpm);

    static constexpr double minTempo = 20.0, maxTempo = 300.0, defaultTempo = 120.0;
    static constexpr int clickWaitMs = 430;

    std::function<void (double)> onTempoChange;
    juce::Image background;
    juce::TextEditor editor;
    double tempo = defaultTempo;
    /** Set by the owner while the tempo follows an outside clock: all input is ignored. */
    bool dimmed = false;
    bool clickPending = false;

private:
    /** Stores a tempo the user set (repainting when it moved) and reports it. */
    void setByUser (double bpm);
    juce::Font textFont (float height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskBpmField)
};

/** The TAP button beside the tempo field: reports every accepted press to
    `onTap` and answers it with a short acid glow. The tempo estimate is the
    owner's. */
class VeskTapButton : public juce::Component, private juce::Timer
{
public:
    VeskTapButton();
    ~VeskTapButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** One 16 ms step of the glow's fade. */
    void timerCallback() override;

    static constexpr int flashStepMs = 16;

    std::function<void()> onTap;
    juce::Image background;
    float flash = 0.0f;
    /** False while the tempo follows an outside clock: presses are ignored. */
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskTapButton)
};
