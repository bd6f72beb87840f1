/*
 * Runs the save form: it builds the fields, lays them out in unscaled pixels and, on saving,
 * gathers them into a VeskPresetMeta for `onSave`. The fields scroll inside a viewport, while the
 * title and the two footer buttons stay put around it. Whoever opens the form fills the combos and
 * chips first and calls layoutFields() afterwards, because the chips decide `formHeight`. Tag
 * chips mirror the text of the tags field, and the text is what gets saved. Prompts report through
 * callbacks, which check that the form still exists before using it.
 */
#include "ui/presets/VeskPresetSaveDialogContent.h"

#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "state/PresetVocabulary.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/presets/FacetNamePrompt.h"
#include "ui/presets/PresetNameRules.h"

#include <cmath>

namespace
{
// The row and a margin of 20 on either side make up the form's width.
constexpr int formWidth = 560, left = 20, rowWidth = 520;
// The dialog's open() selects this entry by the same number. The listed types use ids 2 to size +
// 1, so the list may hold at most 98 types before they collide.
constexpr int extraTypeItemId = 100;

void styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, vkDim);
}

void styleField (juce::TextEditor& field, const juce::String& tooltip)
{
    field.setColour (juce::TextEditor::backgroundColourId, vkBgMid);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF444444));
    field.setColour (juce::TextEditor::textColourId, vkText);
    // Lets Escape travel on from a focused field to keyPressed(), which cancels the dialog.
    field.setEscapeAndReturnKeysConsumed (false);
    field.setTooltip (tooltip);
}

void styleCombo (juce::ComboBox& combo, const juce::String& tooltip)
{
    combo.setColour (juce::ComboBox::backgroundColourId, vkBgMid);
    combo.setColour (juce::ComboBox::textColourId, vkText);
    combo.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF333333));
    combo.setTooltip (tooltip);
}

void styleChip (juce::TextButton& chip)
{
    chip.setColour (juce::TextButton::buttonColourId, vkBgMid);
    chip.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0x4C));
    chip.setColour (juce::TextButton::textColourOffId, vkDim);
    chip.setColour (juce::TextButton::textColourOnId, vkAcid);
}

void styleButton (juce::TextButton& button, juce::Colour background, juce::Colour text, const juce::String& tooltip)
{
    button.setColour (juce::TextButton::buttonColourId, background);
    button.setColour (juce::TextButton::textColourOffId, text);
    button.setTooltip (tooltip);
}

int captionWidth (const juce::Button& button) { return VeskPresetSaveDialogContent::chipWidth (button.getButtonText().length()); }

juce::StringArray toArray (const std::vector<juce::String>& list)
{
    juce::StringArray out;
    for (const auto& s : list)
        out.add (s);
    return out;
}
} // namespace

// Width is estimated from the number of characters, so measuring and placing agree without asking
// a font. Four characters give 32 + 20 = 52, one gives the minimum of 20 + 20 = 40, and 70 would
// give 580 but are held to a full row of 520.
int VeskPresetSaveDialogContent::chipWidth (int numChars)
{
    const int w = juce::jmax (20, 8 * numChars);
    return juce::jmin (w + 20, rowWidth);
}

VeskPresetSaveDialogContent::VeskPresetSaveDialogContent()
{
    setWantsKeyboardFocus (true);
    setOpaque (true);

    addAndMakeVisible (viewport);
    // false leaves ownership of `form` here; it is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&form, false);
    viewport.setScrollBarsShown (true, false);

    const std::pair<juce::Label*, const char*> captions[] = {
        { &nameCaption, "NAME" },   { &authorCaption, "AUTHOR" },       { &packCaption, "PACK" },
        { &typeCaption, "TYPE" },   { &genreCaption, "GENRE" },         { &characterCaption, "CHARACTER" },
        { &tagsCaption, "TAGS" },   { &descriptionCaption, "DESCRIPTION" }, { &familyCaption, "FAMILY" },
        { &previewCaption, "PREVIEW CLIP" },
    };
    for (const auto& [label, text] : captions)
    {
        styleCaption (*label, text);
        form.addAndMakeVisible (label);
    }

    embedToggle.setColour (juce::ToggleButton::textColourId, vkDim);
    embedToggle.setColour (juce::ToggleButton::tickColourId, vkAcid);
    embedToggle.setTooltip ("Store a copy of the SAMPLE/IMPORT source file inside this preset (up to 32 MB) so it "
                            "still works if the original file moves or is deleted.");
    // Added hidden; each opening decides whether it is shown.
    form.addChildComponent (embedToggle);

    familyValue.setJustificationType (juce::Justification::centredLeft);
    familyValue.setColour (juce::Label::textColourId, vkAcid);
    form.addAndMakeVisible (familyValue);

    styleField (nameField, "Display name -- the filename this preset is saved as.");
    nameField.onReturnKey = [this] { attemptSave(); };
    styleField (authorField, "Defaults to your last-used author name and is remembered for next time.");
    styleField (tagsField, "Free-form tags, comma-separated. Click a chip above to add or remove an existing one.");
    tagsField.setTextToShowWhenEmpty ("new tags, comma-separated", vkDim.withAlpha ((juce::uint8) 0x80));
    // Runs for typed changes. rebuildTagChips() and toggleTag() set the text without notification
    // and update the chips themselves.
    tagsField.onTextChange = [this] { syncTagChipsFromText(); };
    styleField (descriptionField, "Notes about this sound -- what it does, which macro controls what, etc.");
    descriptionField.setMultiLine (true, true);
    descriptionField.setReturnKeyStartsNewLine (true);
    for (auto* field : { &nameField, &authorField, &tagsField, &descriptionField })
        form.addAndMakeVisible (field);

    previewStatus.setJustificationType (juce::Justification::centredLeft);
    previewStatus.setColour (juce::Label::textColourId, vkDim);
    form.addAndMakeVisible (previewStatus);
    styleButton (recordButton, vkBgMid, vkDim,
                 "Capture the last ~12 seconds of what you just played (up to 8 beats) as this preset's audition clip.");
    styleButton (playButton, vkBgMid, vkDim, "Play the captured clip (or STOP if it's already playing).");
    styleButton (clearButton, vkBgMid, vkDim,
                 "Remove the captured clip -- the preset falls back to its TYPE's default phrase.");
    recordButton.onClick = [this] { recordLastPlayed(); };
    playButton.onClick = [this] { playOrStopClip(); };
    clearButton.onClick = [this] { clearClip(); };
    for (auto* button : { &recordButton, &playButton, &clearButton })
        form.addAndMakeVisible (button);
    startTimer (125);

    styleCombo (packCombo, "Which pack folder this preset is saved into. \"NEW PACK...\" creates one.");
    // populatePackCombo() selects without notification, so filling the list cannot open the NEW
    // PACK prompt.
    packCombo.onChange = [this] { packComboChanged(); };
    styleCombo (typeCombo, "Single fixed category (Bass, Lead, Pad, etc).");
    rebuildTypeCombo ({});
    form.addAndMakeVisible (packCombo);
    form.addAndMakeVisible (typeCombo);

    for (auto* row : { &genreRow, &characterRow })
    {
        auto& add = row->addButton;
        add.setColour (juce::TextButton::buttonColourId, vkBgMid);
        add.setColour (juce::TextButton::textColourOffId, vkAcid.withAlpha ((juce::uint8) 0xCC));
        add.setTooltip ("Add your own " + VeskPresetFacets::caption (row->facet)
                        + " value to your list and select it (it is also available in the preset browser).");
        // `row` points to a member of this form, so it stays valid for as long as the button can
        // be clicked.
        add.onClick = [this, row] { promptAddChip (*row, {}); };
        form.addAndMakeVisible (add);
    }

    styleButton (saveButton, vkBgPanel, vkAcid, "Write this preset (Enter in NAME does the same).");
    styleButton (cancelButton, vkBgPanel, vkDim, "Close without saving (Esc does the same).");
    saveButton.onClick = [this] { attemptSave(); };
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);
}

VeskPresetSaveDialogContent::~VeskPresetSaveDialogContent() { stopTimer(); }

juce::Component* VeskPresetSaveDialogContent::promptOwner()
{
    // Prompts belong to the window the dialog was opened over while that is showing, and to the
    // form otherwise.
    return anchor != nullptr && anchor->isShowing() ? anchor : this;
}

void VeskPresetSaveDialogContent::setSectionRowsVisible (bool visible)
{
    for (juce::Component* c : { (juce::Component*) &packCaption, (juce::Component*) &packCombo, (juce::Component*) &typeCaption,
                                (juce::Component*) &typeCombo, (juce::Component*) &genreCaption,
                                (juce::Component*) &characterCaption, (juce::Component*) &genreRow.addButton,
                                (juce::Component*) &characterRow.addButton, (juce::Component*) &previewCaption,
                                (juce::Component*) &previewStatus, (juce::Component*) &recordButton,
                                (juce::Component*) &playButton, (juce::Component*) &clearButton })
        c->setVisible (visible);
    // Chips are made at run time, so they are reached through their rows. The family row takes the
    // opposite state, and the embed toggle is left to the code that opens the form.
    for (auto* row : { &genreRow, &characterRow })
        for (auto* chip : row->chips)
            chip->setVisible (visible);
    familyCaption.setVisible (! visible);
    familyValue.setVisible (! visible);
}

void VeskPresetSaveDialogContent::populatePackCombo (const juce::String& packToSelect)
{
    packCombo.clear (juce::dontSendNotification);
    int matchId = 0, userId = 0;
    for (int i = 0; i < packNames.size(); ++i)
    {
        const auto& name = packNames[i];
        // An id is the index in `packNames` plus one. A blank name gets no entry but still uses up
        // its id, so attemptSave() can look up packNames[id - 1] directly.
        if (name.isNotEmpty())
            packCombo.addItem (name.toUpperCase(), i + 1);
        if (name.equalsIgnoreCase (packToSelect))
            matchId = i + 1;
        if (name.equalsIgnoreCase ("User"))
            userId = i + 1;
    }
    // Comes after the last pack: three packs have ids 1 to 3 and this entry has 4. It moves
    // whenever a pack is added.
    newPackItemId = packNames.size() + 1;
    packCombo.addItem ("NEW PACK...", newPackItemId);
    // The preset's own pack comes first, then "User", then the first entry.
    const int selected = matchId != 0 ? matchId : (userId >= 2 ? userId : 1);
    packCombo.setSelectedId (selected, juce::dontSendNotification);
    // Remembered so that a cancelled NEW PACK prompt can return to it.
    lastPackId = selected;
}

void VeskPresetSaveDialogContent::rebuildTypeCombo (const juce::String& extra)
{
    // Kept in its original spelling for attemptSave(), since the entry itself shows it in
    // capitals.
    extraType = extra;
    // This also drops the selection, so the caller has to select an id afterwards.
    typeCombo.clear (juce::dontSendNotification);
    typeCombo.addItem ("(NONE)", 1);
    for (int i = 0; i < kPresetTypes.size(); ++i)
        typeCombo.addItem (kPresetTypes[i].toUpperCase(), i + 2);
    if (extraType.isNotEmpty())
        typeCombo.addItem (extraType.toUpperCase(), extraTypeItemId);
}

void VeskPresetSaveDialogContent::rebuildChipRow (ChipRow& row, const std::vector<juce::String>& selected)
{
    row.chips.clear();
    const auto& builtIn = VeskPresetFacets::builtIns (row.facet);
    auto values = processor != nullptr
                      ? VeskPresetFacets::effectiveList (builtIn, VeskPresetFacets::readPrefs (processor->settings(), row.facet))
                      : builtIn;
    // A value the preset carries but the user's list lacks still gets a chip; otherwise saving
    // would silently drop it. Case is ignored, so "dark" adds nothing beside "Dark".
    for (const auto& s : selected)
        if (const auto t = s.trim(); t.isNotEmpty() && ! values.contains (t, true))
            values.add (t);
    // Holds the same order as `chips`, which is how selectedChips() gets from a button back to its
    // value.
    row.values = values;

    const auto selectedValues = toArray (selected);
    const bool shown = ! sectionMode;
    for (const auto& value : values)
    {
        auto* chip = row.chips.add (new juce::TextButton (value.toUpperCase()));
        styleChip (*chip);
        chip->setClickingTogglesState (true);
        chip->setTooltip (VeskPresetFacets::caption (row.facet) + " -- multi-select. Use + ADD to add your own value.");
        chip->setToggleState (selectedValues.contains (value, true), juce::dontSendNotification);
        chip->setVisible (shown);
        // Unlike addAndMakeVisible(), this leaves the visibility set above alone, so chips built
        // in section mode stay hidden.
        form.addChildComponent (chip);
    }
    row.addButton.toFront (false);
}

void VeskPresetSaveDialogContent::rebuildTagChips (const juce::StringArray& knownTags,
                                                   const std::vector<juce::String>& presetTags)
{
    tagChips.clear();
    tagChipValues.clear();
    for (const auto& tag : knownTags)
    {
        auto* chip = tagChips.add (new juce::TextButton (tag.toUpperCase()));
        styleChip (*chip);
        // These chips do not toggle by themselves when clicked: the click edits the text, and the
        // chip's state is then read back from it.
        chip->onClick = [this, tag] { toggleTag (tag); };
        form.addAndMakeVisible (chip);
        tagChipValues.add (tag);
    }
    // Every tag of the preset goes into the text, including one that has no chip, so none is lost
    // on saving.
    tagsField.setText (toArray (presetTags).joinIntoString (", "), juce::dontSendNotification);
    syncTagChipsFromText();
}

juce::StringArray VeskPresetSaveDialogContent::currentFreeTags() const
{
    juce::StringArray tags;
    // Blank pieces are dropped and the rest trimmed: "warm, , dark " yields "warm" and "dark".
    for (const auto& piece : juce::StringArray::fromTokens (tagsField.getText(), ",", ""))
        if (piece.trim().isNotEmpty())
            tags.add (piece.trim());
    return tags;
}

void VeskPresetSaveDialogContent::syncTagChipsFromText()
{
    const auto tags = currentFreeTags();
    // Case is ignored, so typing "WARM" lights the chip for "warm".
    for (int i = 0; i < tagChips.size(); ++i)
        tagChips[i]->setToggleState (tags.contains (tagChipValues[i], true), juce::dontSendNotification);
}

void VeskPresetSaveDialogContent::toggleTag (const juce::String& tag)
{
    auto tags = currentFreeTags();
    const int before = tags.size();
    // Removes every spelling of the tag; if the count has not changed, the tag was absent and is
    // added. With "Warm, dark" in the field, a click on warm leaves "dark", and a second click
    // gives "dark, warm".
    tags.removeString (tag, true);
    if (tags.size() == before)
        tags.add (tag);
    tagsField.setText (tags.joinIntoString (", "), juce::dontSendNotification);
    syncTagChipsFromText();
}

void VeskPresetSaveDialogContent::updatePreviewStatus()
{
    const bool playing = processor != nullptr && processor->isAuditionActive();
    const bool hasEvents = ! clip.events.empty();
    playButton.setButtonText (playing ? "STOP" : "PLAY");
    playButton.setColour (juce::TextButton::textColourOffId, playing ? vkAcid : vkDim);
    // A running audition can be stopped even when the form holds no clip, so the button stays
    // enabled for it.
    playButton.setEnabled (playing || hasEvents);
    clearButton.setEnabled (hasEvents);

    juce::String status ("none");
    if (hasEvents)
    {
        int end = 0;
        // Takes the latest end over all events, since a long early note can outlast the last one.
        for (const auto& e : clip.events)
            end = juce::jmax (end, e.startTick + e.lengthTicks);
        const int n = (int) clip.events.size();
        // A beat is 480 ticks and a started beat counts as whole: an end at 480 gives 1, at 481
        // gives 2. The minimum of 1 covers an end at 0.
        const int beats = juce::jmax (1, (end + 479) / 480);
        status = juce::String (n) + (n == 1 ? " note, " : " notes, ") + juce::String (beats)
                 + (end <= 480 ? " beat" : " beats");
    }
    previewStatus.setText (status, juce::dontSendNotification);
}

// Places the chips from left to right and the add button after them. A button that would pass 520
// starts a new line, 26 further down (22 of height and a gap of 4): at x = 480 a chip of 52 would
// reach 532 and wraps. layoutFields() repeats this walk to measure it, so a change to the wrapping
// belongs in both.
void VeskPresetSaveDialogContent::flowChips (ChipRow& row, int top)
{
    int x = 0, line = 0;
    auto place = [&] (juce::Button& button) {
        const int w = captionWidth (button);
        // `x > 0` keeps a chip as wide as the row from leaving an empty line above it.
        if (x > 0 && x + w > rowWidth)
        {
            line += 26;
            x = 0;
        }
        button.setBounds (left + x, top + line, w, 22);
        x += w + 4;
    };
    for (auto* chip : row.chips)
        place (*chip);
    place (row.addButton);
}

// Measures the chip rows first, because everything below them shifts by their height, then sets
// the form's size and places each field. With one line in both rows, no tag chips and no embed
// row, the tags start at 216, the clip row at 358, and the form is 404 high.
void VeskPresetSaveDialogContent::layoutFields()
{
    // The wrapping of flowChips() without moving anything. It returns the extra height: 0 for one
    // line, 26 for two.
    auto lineOffset = [] (const ChipRow& row) {
        int x = 0, line = 0;
        auto walk = [&] (const juce::Button& button) {
            const int w = captionWidth (button);
            if (x > 0 && x + w > rowWidth)
            {
                line += 26;
                x = 0;
            }
            x += w + 4;
        };
        for (auto* chip : row.chips)
            walk (*chip);
        walk (row.addButton);
        return line;
    };
    const int g = sectionMode ? 0 : lineOffset (genreRow);
    const int c = sectionMode ? 0 : lineOffset (characterRow);
    const int T = sectionMode ? 120 : 216 + g + c;

    int rows = 1, x = 0;
    for (auto* chip : tagChips)
    {
        const int w = captionWidth (*chip);
        // Counts the lines that the FlexBox below will make. Each item carries a right margin of 4
        // that belongs to its width, so a chip fits while x + w + 4 is at most 520: at x = 400 a
        // width of 116 stays and 117 wraps.
        if (x + w + 4 >= rowWidth + 1)
        {
            ++rows;
            x = 0;
        }
        x += w + 4;
    }
    // Two lines of chips take 62 pixels. Without known tags the block vanishes and the text field
    // moves up.
    const int H = tagChips.isEmpty() ? 0 : 26 * rows + 10;
    const bool embedRow = embedAvailable && ! sectionMode;
    // The embed row pushes the clip row down by 36 pixels.
    const int P = T + H + (embedRow ? 178 : 142);
    formHeight = sectionMode ? T + H + 142 : P + 46;
    form.setSize (formWidth, formHeight);

    nameCaption.setBounds (left, 0, 90, 22);
    nameField.setBounds (110, 0, 430, 26);
    authorCaption.setBounds (left, 40, 90, 22);
    authorField.setBounds (110, 40, 430, 26);
    // The family row and the pack and type captions share the same height; setSectionRowsVisible()
    // shows one set or the other.
    familyCaption.setBounds (left, 80, 90, 22);
    familyValue.setBounds (110, 80, 430, 26);
    packCaption.setBounds (left, 80, 252, 16);
    typeCaption.setBounds (288, 80, 252, 16);
    packCombo.setBounds (left, 96, 252, 24);
    typeCombo.setBounds (288, 96, 252, 24);
    genreCaption.setBounds (left, 120, rowWidth, 14);
    flowChips (genreRow, 136);
    characterCaption.setBounds (left, 168 + g, rowWidth, 14);
    flowChips (characterRow, 184 + g);

    tagsCaption.setBounds (left, T, rowWidth, 14);
    if (! tagChips.isEmpty())
    {
        juce::FlexBox box;
        box.flexDirection = juce::FlexBox::Direction::row;
        box.flexWrap = juce::FlexBox::Wrap::wrap;
        box.alignContent = juce::FlexBox::AlignContent::flexStart;
        box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
        for (auto* chip : tagChips)
            box.items.add (juce::FlexItem (*chip)
                               .withWidth ((float) captionWidth (*chip))
                               .withHeight (22.0f)
                               .withMargin (juce::FlexItem::Margin (0.0f, 4.0f, 4.0f, 0.0f)));
        box.performLayout (juce::Rectangle<int> (left, T + 16, rowWidth, 26 * rows + 4));
    }
    tagsField.setBounds (left, T + 16 + H, rowWidth, 26);
    descriptionCaption.setBounds (left, T + H + 52, rowWidth, 14);
    descriptionField.setBounds (left, T + H + 68, rowWidth, 60);
    embedToggle.setBounds (left, T + H + 142, rowWidth, 26);
    previewCaption.setBounds (left, P, rowWidth, 14);
    previewStatus.setBounds (left, P + 19, 256, 24);
    recordButton.setBounds (284, P + 16, 140, 26);
    playButton.setBounds (430, P + 16, 50, 26);
    clearButton.setBounds (486, P + 16, 54, 26);
}

void VeskPresetSaveDialogContent::resized()
{
    layoutFields();
    const int h = getHeight();
    // The strip and the footer shrink before the viewport's height could turn negative: at a
    // height of 60 they take 46 and 14, and the viewport gets 0.
    const int top = juce::jmin (h, 46);
    const int footer = juce::jmin (h - top, 44);
    viewport.setBounds (0, top, getWidth(), h - top - footer);
    saveButton.setBounds (142, h - footer + 7, 130, 30);
    cancelButton.setBounds (288, h - footer + 7, 130, 30);
}

void VeskPresetSaveDialogContent::paint (juce::Graphics& g)
{
    // Stays at full strength unless a skin background was painted and a skin host supplies its own
    // factor; the frame and the title then fade together.
    float ink = 1.0f;
    if (veskcarapace::paintWindowBackground (g, *this, getLocalBounds()))
    {
        if (auto* host = veskcarapace::nearestSkinHost (*this))
            ink = host->carapaceInkAlpha();
    }
    else
    {
        g.fillAll (vkBgPanel);
    }
    auto inked = [ink] (juce::Colour colour) {
        // The alpha is multiplied and capped at 255, so half ink turns 255 into 128.
        return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * ink)));
    };
    g.setColour (inked (vkAcid));
    g.drawRect (getLocalBounds(), 1);

    auto font = veskLettersFont (14.0f, juce::Font::bold);
    if (dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()) != nullptr)
        font = veskLettersFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.08f).withHeight (14.0f);
    g.setFont (font);
    g.setColour (inked (vkText));
    g.drawText (isUpdate ? "UPDATE PRESET" : "SAVE PRESET", juce::Rectangle<int> (20, 14, juce::jmax (0, getWidth() - 40), 22),
                juce::Justification::centredLeft, true);
}

// The dialog forwards its own key presses here too. Only a bare Escape cancels; for other keys
// false lets them travel on.
bool VeskPresetSaveDialogContent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && ! mods.isCommandDown())
    {
        if (onCancel)
            onCancel();
        return true;
    }
    return false;
}

void VeskPresetSaveDialogContent::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown (e);
}

void VeskPresetSaveDialogContent::mouseDrag (const juce::MouseEvent& e)
{
    if (onMouseDrag)
        onMouseDrag (e);
}

void VeskPresetSaveDialogContent::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp (e);
}

juce::MouseCursor VeskPresetSaveDialogContent::getMouseCursor()
{
    if (! cursorFor)
        return juce::Component::getMouseCursor();
    // Converts from screen coordinates to the form's unscaled ones, which `cursorFor` expects.
    const auto p = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    return cursorFor (p.roundToInt());
}

// Saving ------------------------------------------------------------------------------

std::vector<juce::String> VeskPresetSaveDialogContent::selectedChips (const ChipRow& row) const
{
    std::vector<juce::String> selected;
    for (int i = 0; i < row.chips.size(); ++i)
        if (row.chips[i]->getToggleState())
            selected.push_back (i < row.values.size() ? row.values[i] : juce::String());
    return selected;
}

// Checks the name, collects the fields and hands them to `onSave`; it writes no file and does not
// close the dialog. With an empty or rejected name nothing is handed over and the name field is
// focused again.
void VeskPresetSaveDialogContent::attemptSave()
{
    const auto name = nameField.getText().trim();
    if (name.isEmpty())
    {
        nameField.grabKeyboardFocus();
        return;
    }
    // The name at opening skips the portability rules, so a preset saved
    // under older rules can still be updated under its own name; but it came
    // from the file, so it must still name one file of its folder.
    const auto problem = name != nameAtOpen ? VeskPresetRename::validateName (name).error
                                            : VeskPresetRename::fileNameProblem (name);
    if (problem.isNotEmpty())
    {
        // The form may be gone by the time the message is dismissed, and the pointer then reads as
        // null.
        juce::Component::SafePointer<VeskPresetSaveDialogContent> safe (this);
        VeskDialogs::veskShowMessage (promptOwner(), juce::MessageBoxIconType::WarningIcon, "INVALID NAME", problem,
                                      [safe] {
                                          if (safe != nullptr)
                                              safe->nameField.grabKeyboardFocus();
                                      });
        return;
    }

    VeskPresetMeta meta;
    meta.name = name;
    meta.author = authorField.getText().trim();
    // Id 5 is the type at index 3. "(NONE)" has id 1 and matches neither branch, so the type stays
    // empty.
    if (const int id = typeCombo.getSelectedId(); id == extraTypeItemId)
        meta.type = extraType;
    else if (id >= 2 && id <= kPresetTypes.size() + 1)
        meta.type = kPresetTypes[id - 2];
    meta.description = descriptionField.getText();
    meta.genres = toArray (selectedChips (genreRow));
    meta.character = toArray (selectedChips (characterRow));
    meta.tags = VeskPresetLib::dedupeCaseInsensitive (juce::StringArray::fromTokens (tagsField.getText(), ",", ""));
    meta.preview = clip.events.empty() ? juce::String() : VeskAudition::veskPhraseText (clip);

    // Remembered before `onSave` runs, whatever comes of the save. An empty field leaves the
    // remembered author as it was.
    if (meta.author.isNotEmpty() && processor != nullptr)
        processor->settings().setValue ("presetAuthor", meta.author);

    const int k = packCombo.getSelectedId();
    const auto pack = k >= 1 && k <= packNames.size() ? packNames[k - 1] : packCombo.getText();
    // The toggle counts only while embedding is on offer.
    const bool embed = embedAvailable && embedToggle.getToggleState();
    if (onSave)
        onSave (meta, pack, embed);
}

void VeskPresetSaveDialogContent::promptAddChip (ChipRow& row, const juce::String& initialText)
{
    // The user's own values are kept in the processor's settings, so without one there is nowhere
    // to add them.
    if (processor == nullptr)
        return;
    const auto facet = VeskPresetFacets::caption (row.facet);
    const auto request = facetNamePrompt ("ADD " + facet, "Name for the new " + facet + " value:", promptOwner(), initialText);

    juce::Component::SafePointer<VeskPresetSaveDialogContent> safe (this);
    // The row is a member of the form, so this pointer is good whenever `safe` is not null.
    auto* rowPtr = &row;
    VeskDialogs::showPrompt (request, [safe, rowPtr] (int button, const juce::StringArray& texts) {
        if (safe == nullptr || button != 0 || safe->processor == nullptr)
            return;
        auto& self = *safe;
        auto& r = *rowPtr;
        const auto value = texts[0];
        auto& settings = self.processor->settings();
        // Read after the prompt is answered rather than before, so that changes made to the list
        // in the meantime are not overwritten.
        auto prefs = VeskPresetFacets::readPrefs (settings, r.facet);
        const auto& builtIn = VeskPresetFacets::builtIns (r.facet);
        const auto check = VeskPresetFacets::validateNew (value, builtIn, prefs, {});
        if (check.status >= 2)
        {
            VeskDialogs::veskShowMessage (self.promptOwner(), juce::MessageBoxIconType::WarningIcon, "INVALID NAME",
                                          check.message, [safe, rowPtr, value] {
                                              // Opens the prompt again with the rejected text, so
                                              // the user can correct it instead of retyping.
                                              if (safe != nullptr)
                                                  safe->promptAddChip (*rowPtr, value);
                                          });
            return;
        }
        const auto added = VeskPresetFacets::addValue (builtIn, prefs, check);
        VeskPresetFacets::writePrefs (settings, r.facet, prefs);

        const int heightBefore = self.formHeight;
        // Collected before the row is rebuilt, because rebuilding replaces the buttons that hold
        // the selection.
        auto selected = self.selectedChips (r);
        if (! toArray (selected).contains (added, true))
            selected.push_back (added);
        self.rebuildChipRow (r, selected);
        self.layoutFields();
        // The owner resizes the window only if a line was added or removed. The resized() below
        // runs in either case, since the window's size may stay the same while the form's has
        // changed.
        if (self.formHeight != heightBefore && self.onContentHeightChanged)
            self.onContentHeightChanged();
        self.resized();
    });
}

// Choosing a pack just remembers it; choosing NEW PACK asks for a name. Cancelling, an empty name
// or one already listed in any case returns the combo to the last real choice.
void VeskPresetSaveDialogContent::packComboChanged()
{
    const int k = packCombo.getSelectedId();
    if (k != newPackItemId)
    {
        lastPackId = k;
        return;
    }
    VeskDialogs::AlertRequest request;
    request.title = "NEW PACK";
    request.message = "Pack folder name:";
    request.buttons = { "CREATE", "CANCEL" };
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = promptOwner();
    request.textFieldNames = { "packname" };
    request.textFieldTexts = { juce::String() };

    juce::Component::SafePointer<VeskPresetSaveDialogContent> safe (this);
    VeskDialogs::showPrompt (request, [safe] (int button, const juce::StringArray& texts) {
        if (safe == nullptr)
            return;
        const auto name = texts[0].trim();
        if (button == 0 && name.isNotEmpty() && ! safe->packNames.contains (name, true))
        {
            // No folder is made here; the name joins the list and leaves with `onSave`. After
            // three packs the new one gets id 4 and NEW PACK moves to 5.
            safe->packNames.add (name);
            safe->populatePackCombo (name);
            return;
        }
        // Set without notification, so going back does not run this handler again.
        safe->packCombo.setSelectedId (safe->lastPackId, juce::dontSendNotification);
    });
}

// The audition clip ------------------------------------------------------------------

void VeskPresetSaveDialogContent::recordLastPlayed()
{
    if (processor == nullptr)
        return;
    // Replaces the held clip with whatever comes back, an empty phrase included.
    clip = processor->getLastPlayedPhrase();
    updatePreviewStatus();
}

void VeskPresetSaveDialogContent::playOrStopClip()
{
    if (processor == nullptr)
        return;
    // Stopping comes first, so one button serves as PLAY and STOP, whichever audition is running.
    if (processor->isAuditionActive())
        processor->stopAudition();
    else if (! clip.events.empty())
    {
        // A copy, so the loop setting of the clip to be saved is left as it was.
        auto once = clip;
        once.loop = 0; // the clip plays once
        processor->startAudition (std::move (once));
    }
    updatePreviewStatus();
}

void VeskPresetSaveDialogContent::clearClip()
{
    clip = {};
    // Stops the playback as well, since the clip being heard may be the one just removed.
    if (processor != nullptr)
        processor->stopAudition();
    updatePreviewStatus();
}
