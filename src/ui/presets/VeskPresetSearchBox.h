#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The browser's search field. Up, Down and Escape go to the browser (which
    moves the keyboard to its table) instead of the text; a small cross at
    the right end empties the field. */
class VeskPresetSearchBox : public juce::TextEditor
{
public:
    /** The cross that clears the search; it shows, and takes clicks, only
        while the field holds text. */
    class ClearButton : public juce::Component,
                        public juce::SettableTooltipClient,
                        public juce::TextEditor::Listener
    {
    public:
        explicit ClearButton (VeskPresetSearchBox* box);
        ~ClearButton() override;

        bool hitTest (int x, int y) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void textEditorTextChanged (juce::TextEditor&) override { repaint(); }

        juce::TextEditor* owner;
        bool hovered = false;
    };

    VeskPresetSearchBox();

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    std::function<void()> onArrowKey;
    std::function<void()> onEscape;
    ClearButton clearButton { this };
};
