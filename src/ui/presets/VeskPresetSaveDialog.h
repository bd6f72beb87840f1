#pragma once

#include "ui/common/CarapaceWindowSkin.h"
#include "ui/common/VeskDesktopPanel.h"
#include "ui/presets/VeskPresetSaveDialogContent.h"

/** The save dialog: a borderless desktop window around the save form, built
    once by the editor and reused for every save. It opens over the editor,
    scales the form by a zoom (0.6 to 2.0) that a resize of its border
    changes and that it remembers, keeps the form's proportions, is dragged
    by its top strip and follows the editor. Message thread. */
class VeskPresetSaveDialog : public juce::Component, public VeskDesktopPanel, public veskcarapace::WindowSkin
{
public:
    explicit VeskPresetSaveDialog (VeskAudioProcessor* processor);
    ~VeskPresetSaveDialog() override;

    std::function<void (VeskPresetMeta, juce::String, bool)> onSave;
    std::function<void()> onClosed;
    VeskAudioProcessor* processor = nullptr;
    double zoom = 1.0;
    int baseWidth = 560;
    VeskPresetSaveDialogContent content;
    juce::ComponentBoundsConstrainer constrainer;
    /** Paints nothing: the form's own frame marks the window's edge. */
    struct ResizeBorder : VeskDesktopWindowResizeBorder
    {
        using VeskDesktopWindowResizeBorder::VeskDesktopWindowResizeBorder;
        void paint (juce::Graphics&) override {}
    };
    ResizeBorder resizeBorder { this, &constrainer };

    /** The zoom it opens at: "presetSaveDialogZoom", else "presetBrowserZoom", else 1, within 0.6..2. */
    double initialZoom() const;
    /** Fills the form for an instrument preset and shows the window centred on `area` (screen coordinates). */
    void open (bool isUpdate, const VeskPresetMeta& meta, const juce::File& file, const juce::StringArray& packNames,
               const juce::StringArray& knownTags, juce::Rectangle<int> area, juce::Component* owner);
    /** Fills the section form (no pack, type, genre or character chips, embedding or clip) for a new
        section preset or an update of `file`, and shows the window. */
    void openSection (bool isUpdate, const VeskPresetMeta& meta, const juce::File& file, const juce::String& familyName,
                      const juce::StringArray& knownTags, juce::Rectangle<int> area, juce::Component* owner);
    void close();

    juce::Rectangle<int> getDragHandleBounds() const override { return { 0, 0, 1000000, 46 }; }
    void mouseDown (const juce::MouseEvent& e) override { dragPress (e); }
    void mouseDrag (const juce::MouseEvent& e) override { dragMove (e); }
    void mouseUp (const juce::MouseEvent&) override { dragRelease(); }
    /** Keys that reach the window while no field holds the focus act as on the form. */
    bool keyPressed (const juce::KeyPress& key) override { return content.keyPressed (key); }
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    /** The form's fields every opening sets alike. */
    void fillCommon (const VeskPresetMeta& meta);
    void show (juce::Rectangle<int> area, juce::Component* owner);
    void setConstraints (int formTotalHeight, juce::Rectangle<int> userArea);
    void refit();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskPresetSaveDialog)
};
