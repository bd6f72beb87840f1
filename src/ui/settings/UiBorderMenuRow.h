#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The settings menu's BORDER COLOR row: the caption, then seven round
    swatches (none, then the six border colours). It lines its caption up
    with the rows above by copying a standard item's layout. A click on a
    swatch picks it and closes the whole menu; a click beside them does
    nothing, so the row never triggers itself. */
class VeskUiBorderMenuRow : public juce::PopupMenu::CustomComponent,
                            public juce::SettableTooltipClient
{
public:
    /** `selectedIndex` is the colour in force (-1 none, 0..5). */
    VeskUiBorderMenuRow (int selectedIndex, std::function<void (int index)> picked);
    ~VeskUiBorderMenuRow() override;

    static constexpr const char* caption = "BORDER COLOR";

    int labelWidth() const;
    /** The cell (0..6) whose click band holds the point, or -1. */
    int cellAt (juce::Point<int> position) const;
    /** The square a cell's swatch is drawn in. */
    juce::Rectangle<int> swatchSquare (int cell) const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    int selected = -1;  // -1 none, 0..5 a colour
    int hover = -1;     // cell under the mouse, -1 none
    std::function<void (int index)> onPick;

private:
    int pad() const;
    int icon() const;
    juce::Font rowFont() const;
    int labelLeft() const { return pad() + icon(); }
};
