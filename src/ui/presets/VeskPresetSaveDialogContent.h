#pragma once

#include "processor/audition/AuditionPhrase.h"
#include "state/PresetMeta.h"
#include "ui/common/VeskZoomAwareCombo.h"
#include "ui/presets/PresetFacets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VeskAudioProcessor;

/** The form of the save dialog: what the user names and describes a preset
    with before it is saved. It serves the whole patch (the instrument form)
    and one family of it (the section form, with a read-only FAMILY row and
    no pack, type, chips, embedding or clip). It never closes itself: SAVE
    and CANCEL hand over to the window. Message thread only. */
class VeskPresetSaveDialogContent : public juce::Component, private juce::Timer
{
public:
    /** One row of GENRE or CHARACTER chips and its "+ ADD". */
    struct ChipRow
    {
        explicit ChipRow (VeskPresetFacets::Facet f) : facet (f) {}
        VeskPresetFacets::Facet facet;
        juce::OwnedArray<juce::TextButton> chips;
        juce::StringArray values;
        juce::TextButton addButton { "+ ADD" };
    };

    VeskPresetSaveDialogContent();
    ~VeskPresetSaveDialogContent() override;

    std::function<void (VeskPresetMeta, juce::String, bool)> onSave;
    std::function<void()> onCancel;
    std::function<void()> onContentHeightChanged;
    std::function<void (const juce::MouseEvent&)> onMouseDown, onMouseDrag, onMouseUp;
    std::function<juce::MouseCursor (juce::Point<int>)> cursorFor;

    VeskAudioProcessor* processor = nullptr;
    juce::Component* anchor = nullptr; ///< prompts and messages go over it while it shows
    bool isUpdate = false;
    juce::File targetFile;
    juce::String nameAtOpen;
    bool sectionMode = false;
    bool embedAvailable = false;
    VeskAudition::AuditionPhrase clip;
    int formHeight = 0;
    ChipRow genreRow { VeskPresetFacets::genre };
    ChipRow characterRow { VeskPresetFacets::character };
    juce::OwnedArray<juce::TextButton> tagChips;
    juce::StringArray tagChipValues;
    juce::String extraType;
    juce::StringArray packNames;
    int newPackItemId = -1;
    int lastPackId = 0;

    juce::Viewport viewport;
    juce::Component form;
    juce::TextEditor nameField, authorField, tagsField, descriptionField;
    juce::Label nameCaption, authorCaption, familyCaption, familyValue, packCaption, typeCaption, genreCaption,
        characterCaption, tagsCaption, descriptionCaption, previewCaption, previewStatus;
    VeskZoomAwareCombo packCombo, typeCombo;
    juce::ToggleButton embedToggle { "EMBED SOURCE FILE" };
    juce::TextButton recordButton { "RECORD LAST PLAYED" }, playButton { "PLAY" }, clearButton { "CLEAR" };
    juce::TextButton saveButton { "SAVE" }, cancelButton { "CANCEL" };
    juce::TooltipWindow tooltips { this, 500 };

    void setSectionRowsVisible (bool visible);
    void populatePackCombo (const juce::String& packToSelect);
    void rebuildTypeCombo (const juce::String& extra);
    void rebuildChipRow (ChipRow& row, const std::vector<juce::String>& selected);
    void rebuildTagChips (const juce::StringArray& knownTags, const std::vector<juce::String>& presetTags);
    juce::StringArray currentFreeTags() const;
    void syncTagChipsFromText();
    void updatePreviewStatus();
    void layoutFields();
    void flowChips (ChipRow& row, int top);

    /** Checks the form and hands the record, the pack name and the embed flag to `onSave`. */
    void attemptSave();
    std::vector<juce::String> selectedChips (const ChipRow& row) const;
    /** The "+ ADD" prompt of a row. */
    void promptAddChip (ChipRow& row, const juce::String& initialText);
    void packComboChanged();

    /** The three clip buttons. */
    void recordLastPlayed();
    void playOrStopClip();
    void clearClip();

    /** Width of a chip (or "+ ADD") whose caption has n characters. */
    static int chipWidth (int numChars);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void timerCallback() override { updatePreviewStatus(); }
    void toggleTag (const juce::String& tag);
    /** Where prompts go: the anchor while it shows, else the form itself. */
    juce::Component* promptOwner();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskPresetSaveDialogContent)
};
