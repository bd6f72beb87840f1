#pragma once

#include "engine/effects/RezModule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <functional>

/** The RERE8R module's parts: its resonance picture with the size, range and
    scale texts, the pop-out triangle and the page selector. */
namespace veskrez
{
/** The nearest equal-tempered note name of a frequency (A4 = 440 Hz), such as
    "A4" or "C-1"; empty at 1 Hz and below. */
juce::String noteNameOfHz (float hz);

/** Calls `fn (hz, amp)` for every partial of every note of a resonator picture
    that has a positive amplitude and lies on the display grid (30 Hz to 16 kHz);
    counts beyond the picture's capacity read as the capacity. */
template <typename Fn>
void forEachPartial (const veskfx::RezModule::Picture& snap, Fn&& fn)
{
    const int notes = juce::jlimit (0, veskfx::RezModule::maxPitches, snap.pitchCount);
    const int partials = juce::jlimit (0, veskfx::RezModule::maxPartials, snap.partialCount);
    for (int i = 0; i < notes; ++i)
        for (int k = 0; k < partials; ++k)
        {
            const float amp = snap.partialWeight[(size_t) k];
            if (! (amp > 0.0f))
                continue;
            const float hz = snap.pitchHz[(size_t) i] * snap.shiftRatio * std::pow ((float) (k + 1), snap.stretchExp);
            if (hz >= 30.0f && hz <= 16000.0f)
                fn (hz, amp);
        }
}

/** A small text that can be clicked and wheeled. */
class TextItem : public juce::Component
{
public:
    TextItem();

    juce::String text;
    int style = 0; // 0 normal, 1 on, 2 dim
    float fontHeight = 9.0f;
    std::function<void()> onClick;
    std::function<void (int)> onWheel;
    juce::Font font;

    /** Changes the text and style, repainting only on a change. */
    void setTextAndStyle (const juce::String& newText, int newStyle);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};

/** The page selector: a lit button with a chevron at each end; the half that
    was pressed says which way it steps. */
class PageButton : public juce::TextButton
{
public:
    PageButton() : juce::TextButton ("RESONATE") {}

    std::function<void (int)> onStep;
    std::function<bool()> wantsContrastText;
    juce::Colour contrastTextColour { juce::Colours::black };
    int pressX = -1;
    int hoverSide = 0;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

/** The corner triangle that opens the resonator analyser window. */
class PopoutTriangle : public juce::Component
{
public:
    bool active = false;
    std::function<void()> onClick;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
};

/** The resonance picture of the RERE8R page: input fill, output line, the
    partials of every ringing note with their names, and the clickable texts. */
class Display : public juce::Component
{
public:
    static constexpr int bins = veskfx::RezModule::coarsePoints;

    Display();

    std::array<TextItem, 3> sizeItems;
    std::array<TextItem, 2> sizeSlashes;
    TextItem rangeItem, scaleItem;
    PopoutTriangle popoutTriangle;
    veskfx::RezModule::Picture snap;
    bool snapLive = false;
    int ticksSinceSnap = 99;
    juce::String centreText, footText;
    std::array<float, bins> inSpectrum {}, outSpectrum {};
    juce::Font font;
    juce::Colour textColour { 0xFFA8A8A8 };

    /** A fresh picture: kept whole; the spectra rise to it at once and fall
        2.5 dB a tick towards it (to -90 dB); a picture without signal only
        lets them fall and clears its notes. Repaints. */
    void takePicture (const veskfx::RezModule::Picture& picture);
    /** A tick without a fresh picture: the spectra fall and after seven such
        ticks the notes go. Repaints when something changed; returns whether it did. */
    bool tickWithoutPicture();

    /** The seven text items in their order (sizes, slashes, range, scale). */
    std::array<TextItem*, 7> items();

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void paintPartials (juce::Graphics& g, float plotWidth, float baseline) const;
    void paintSpectra (juce::Graphics& g, float plotWidth, float baseline, float plotHeight) const;
    void paintNoteLabels (juce::Graphics& g, float plotWidth) const;
};
} // namespace veskrez
