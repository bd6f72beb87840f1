#pragma once

#include "ui/common/VeskZoomAwareSlider.h"
#include "ui/presets/GlyphData.h"
#include "ui/presets/PatchMutation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class VeskAudioProcessor;
class VeskFrameRenderer;

/** The MUTATE overlay over the whole browser: eight random variations of a
    base patch as glyph cells, each to audition (PLAY), apply as one undo
    step (LOAD) or apply and save as a new preset (KEEP); AMOUNT sizes the
    variations, RE-ROLL draws eight new ones and MUTATE FROM THIS makes the
    selected cell the new base. The editor does the applying through the
    four callbacks. Message thread only; the glyphs are rendered in place. */
class VeskPresetMutateOverlay : public juce::Component
{
public:
    using Variation = veskmutate::ParamMap;

    /** One variation cell: its thumbnail and its three buttons. */
    struct CellUi
    {
        juce::TextButton playButton { "PLAY" };
        juce::TextButton loadButton { "LOAD" };
        juce::TextButton keepButton { "KEEP" };
        juce::Rectangle<int> cellBounds, thumbBounds;
    };

    static constexpr int numCells = 8;

    VeskPresetMutateOverlay();
    ~VeskPresetMutateOverlay() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** Shows eight fresh variations of `baseValues` drawn from `newSeed`:
        the selection cleared, the overlay in front with the keyboard focus. */
    void openWith (VeskAudioProcessor& p, Variation baseValues, int64_t newSeed);

    /** Eight variations of the base at the amount from the seed, under the
        processor's lock mask, with their glyphs; none without a processor. */
    void regenerate();

    /** Ends a running variation audition (nothing when none runs). */
    void stopCellAudition();

    /** The next seed of the process-wide random generator. */
    static int64_t nextSeed();

    std::function<void (const Variation&)> onApplyVariation;
    std::function<void (const Variation&)> onAuditionVariation;
    std::function<void()> onStopAudition;
    std::function<void (const Variation&)> onKeepVariation;

    VeskAudioProcessor* processor = nullptr;
    juce::Label titleLabel, amountLabel;
    juce::TextButton closeButton { "CLOSE" };
    juce::TextButton rerollButton { "RE-ROLL" };
    juce::TextButton rebaseButton { "MUTATE FROM THIS" };
    VeskZoomAwareSlider amountSlider;
    std::array<CellUi, numCells> cells;
    juce::Rectangle<int> panelBounds;
    Variation base;
    float amount = 0.25f;
    int64_t seed = 0;
    /** The selected cell, or -1. */
    int selectedCell = -1;
    /** The cell whose variation plays, or -1. */
    int auditionCell = -1;
    std::vector<Variation> variations;
    std::vector<VeskGlyphData> glyphs;

private:
    void playClicked (int cell);
    /** LOAD and KEEP: the audition ends, the variation goes to the action, the overlay hides. */
    void takeClicked (int cell, const std::function<void (const Variation&)>& action);
    void rerollClicked();
    void rebaseClicked();
    void close();
    /** The playing cell's PLAY reads STOP in the accent. */
    void showAuditionCell();
    bool hasVariation (int cell) const { return juce::isPositiveAndBelow (cell, (int) variations.size()); }

    std::unique_ptr<VeskFrameRenderer> renderer;
    std::unique_ptr<VeskGlyphSpectrum> spectrum;
};
