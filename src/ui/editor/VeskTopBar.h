#pragma once

#include "ui/common/CarapaceSkin.h"
#include "ui/common/CarapaceStretch.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VeskEditorContent;

/** The 52 px strip above the scrolling main panel. It owns no controls: the
    header controls the panel owns are its children, placed here, and it
    paints the strip behind them in the panel's skin. It answers the skin
    queries as the panel does. */
class VeskTopBar : public juce::Component, public veskcarapace::SkinHost
{
public:
    explicit VeskTopBar (VeskEditorContent& panel);
    ~VeskTopBar() override;

    void paint (juce::Graphics&) override;
    /** Places the header controls; in the stand-alone application the tempo
        field and TAP lead the row, and the preset group and the right-hand
        group move over to make room. */
    void resized() override;

    bool carapaceActive() const override;
    float carapaceInkAlpha() const override;
    float carapaceModAlpha() const override;
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int> area) override;

    VeskEditorContent& panel;

private:
    void paintCarapace (juce::Graphics&, float ink);
    void paintImageSkin (juce::Graphics&);

    veskcarapace::StretchedBand fieldBand { true }; // the top rows of the panel's stretched field
};
