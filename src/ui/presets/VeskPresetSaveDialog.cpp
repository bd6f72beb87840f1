/*
 * Puts the save form in a desktop window and keeps the form's natural height, the zoom and the
 * window's bounds in agreement. Each opening fills the form first and then calls show(), which
 * measures it, sizes and places the window and starts following the owner; close() takes the
 * window down again and reports it. resized() derives the zoom from the window's width, while
 * refit() keeps the zoom and adapts the height when the form grows or shrinks. The form covers the
 * window, so its mouse events are passed back here for dragging.
 */
#include "ui/presets/VeskPresetSaveDialog.h"

#include "ui/common/VeskCursors.h"

#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "state/PresetVocabulary.h"
#include "ui/common/AlwaysOnTop.h"
#include "ui/common/HouseColours.h"
#include "ui/common/UiBorderIndex.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskDisplays.h"

#include <cmath>

namespace
{
// The window's width at zoom 1. It has to equal the form's own `formWidth`, or the fields would no
// longer fill the window.
constexpr int formBaseWidth = 560;
// The 46 pixels above and 44 below the viewport that the form's resized() sets aside; change them
// together.
constexpr int chromeHeight = 90; // title strip and footer around the scrolled form

std::vector<juce::String> toVector (const juce::StringArray& list)
{
    return { list.begin(), list.end() };
}
} // namespace

VeskPresetSaveDialog::VeskPresetSaveDialog (VeskAudioProcessor* p)
    : VeskDesktopPanel (static_cast<juce::Component&> (*this)),
      veskcarapace::WindowSkin (static_cast<juce::Component&> (*this), "presetSaveDialog"), processor (p)
{
    setOpaque (true);
    content.processor = p;
    addAndMakeVisible (content);
    // `onSave` is looked up at the moment of saving, so the owner may assign it after
    // construction. Nothing here closes the window after a save; that is left to the receiver.
    content.onSave = [this] (VeskPresetMeta meta, juce::String pack, bool embed) {
        if (onSave)
            onSave (std::move (meta), std::move (pack), embed);
    };
    content.onCancel = [this] { close(); };
    content.onContentHeightChanged = [this] { refit(); };
    // The event arrives in the form's unscaled coordinates and is converted to the window's, in
    // which the drag strip is given.
    content.onMouseDown = [this] (const juce::MouseEvent& e) { dragPress (e.getEventRelativeTo (this)); };
    content.onMouseDrag = [this] (const juce::MouseEvent& e) { dragMove (e.getEventRelativeTo (this)); };
    content.onMouseUp = [this] (const juce::MouseEvent&) { dragRelease(); };
    // The conversion applies the zoom: at zoom 2 the form's y 20 is the window's y 40, inside the
    // 46-pixel strip, but y 30 is 60 and outside it.
    content.cursorFor = [this] (juce::Point<int> p) {
        const auto windowPos = getLocalPoint (&content, p);
        return getDragHandleBounds().contains (windowPos) ? veskWindowDragCursor()
                                                          : juce::MouseCursor (juce::MouseCursor::NormalCursor);
    };

    resizeBorder.setBorderThickness (juce::BorderSize<int> (6));
    addAndMakeVisible (resizeBorder);
    // Stored only when the user finishes a resize, so a size chosen by show() or refit() does not
    // overwrite the remembered zoom. resized() has already updated `zoom` by then.
    resizeBorder.onResizeEnd = [this] {
        if (processor != nullptr)
            processor->settings().setValue ("presetSaveDialogZoom", zoom);
    };
}

// Takes the window down as close() does, but without calling `onClosed`, so the owner gets no
// callback from a dialog being destroyed.
VeskPresetSaveDialog::~VeskPresetSaveDialog()
{
    VeskDialogs::unregisterAlwaysOnTopWindow (this);
    stopFollowing();
    setVisible (false);
    if (isOnDesktop())
        removeFromDesktop();
}

double VeskPresetSaveDialog::initialZoom() const
{
    if (processor == nullptr)
        return 1.0;
    auto& settings = processor->settings();
    const double browser = settings.getDouble ("presetBrowserZoom", 1.0);
    return juce::jlimit (0.6, 2.0, settings.getDouble ("presetSaveDialogZoom", browser));
}

void VeskPresetSaveDialog::fillCommon (const VeskPresetMeta& meta)
{
    content.nameField.setText (meta.name, juce::dontSendNotification);
    // Trimmed because attemptSave() compares it with the trimmed text of the field.
    content.nameAtOpen = meta.name.trim();
    auto author = meta.author;
    // A preset without an author gets the one remembered from the last save; an author already in
    // the preset wins.
    if (author.isEmpty() && processor != nullptr)
        author = processor->settings().getText ("presetAuthor");
    content.authorField.setText (author, juce::dontSendNotification);
    content.tagsField.setText ({}, juce::dontSendNotification);
    content.descriptionField.setText (meta.description, juce::dontSendNotification);
}

void VeskPresetSaveDialog::open (bool isUpdate, const VeskPresetMeta& meta, const juce::File& file,
                                 const juce::StringArray& packNames, const juce::StringArray& knownTags,
                                 juce::Rectangle<int> area, juce::Component* owner)
{
    zoom = initialZoom();
    content.isUpdate = isUpdate;
    content.targetFile = file;
    // Set before the chip rows are rebuilt, since rebuildChipRow() reads it to decide whether new
    // chips are visible.
    content.sectionMode = false;
    content.setSectionRowsVisible (true);
    fillCommon (meta);
    content.packNames = packNames;
    content.populatePackCombo (meta.pack);
    content.rebuildTagChips (knownTags, toVector (meta.tags));

    // A preset typed Drum or Pluck opens as Percussive or Strings, and saving it writes that name.
    auto type = meta.type;
    if (type.equalsIgnoreCase ("Drum"))
        type = "Percussive";
    else if (type.equalsIgnoreCase ("Pluck"))
        type = "Strings";
    // In the combo, id 1 is "(NONE)", the type at index i has id i + 2, and 100 is an extra entry
    // for a type outside the list, which keeps such a type from being lost on saving. The combo is
    // rebuilt before each selection because rebuilding clears it.
    if (const int i = kPresetTypes.indexOf (type, true); i >= 0)
    {
        content.rebuildTypeCombo ({});
        content.typeCombo.setSelectedId (i + 2, juce::dontSendNotification);
    }
    else if (type.trim().isNotEmpty())
    {
        content.rebuildTypeCombo (type.trim());
        content.typeCombo.setSelectedId (100, juce::dontSendNotification);
    }
    else
    {
        content.rebuildTypeCombo ({});
        content.typeCombo.setSelectedId (1, juce::dontSendNotification);
    }

    content.rebuildChipRow (content.genreRow, toVector (meta.genres));
    content.rebuildChipRow (content.characterRow, toVector (meta.character));
    content.clip = VeskAudition::veskParsePhrase (meta.preview);
    content.updatePreviewStatus();
    // Must be settled before show(), as layoutFields() makes the form 36 pixels taller for this
    // row. The toggle itself is off at every opening.
    content.embedAvailable = processor != nullptr && processor->sourcePath.isNotEmpty();
    content.embedToggle.setToggleState (false, juce::dontSendNotification);
    content.embedToggle.setVisible (content.embedAvailable);
    content.embedToggle.setEnabled (content.embedAvailable);
    show (area, owner);
}

void VeskPresetSaveDialog::openSection (bool isUpdate, const VeskPresetMeta& meta, const juce::File& file,
                                        const juce::String& familyName, const juce::StringArray& knownTags,
                                        juce::Rectangle<int> area, juce::Component* owner)
{
    zoom = initialZoom();
    content.isUpdate = isUpdate;
    content.targetFile = file;
    content.sectionMode = true;
    content.setSectionRowsVisible (false);
    fillCommon (meta);
    content.familyValue.setText (familyName, juce::dontSendNotification);
    content.rebuildTagChips (knownTags, toVector (meta.tags));
    // An empty clip makes attemptSave() write an empty preview.
    content.clip = {};
    content.updatePreviewStatus();
    content.embedAvailable = false;
    content.embedToggle.setToggleState (false, juce::dontSendNotification);
    content.embedToggle.setVisible (false);
    show (area, owner);
}

void VeskPresetSaveDialog::setConstraints (int totalHeight, juce::Rectangle<int> userArea)
{
    baseWidth = formBaseWidth;
    constrainer.setFixedAspectRatio ((double) formBaseWidth / juce::jmax (1, totalHeight));
    // 336 and 1120 are 0.6 and 2.0 times the base width, the limits of the zoom. For a total
    // height of 500 the window ranges from 336 x 300 to 1120 x 1000, less on a smaller screen; the
    // outer jmax keeps each maximum from falling below its minimum.
    const int minW = 336, minH = (int) std::lround (0.6 * totalHeight);
    const int maxW = juce::jmax (minW, juce::jmin (juce::jmax (userArea.getWidth(), 336), 1120));
    const int maxH = juce::jmax (minH, juce::jmin ((int) std::lround (2.0 * totalHeight), userArea.getHeight()));
    constrainer.setSizeLimits (minW, minH, maxW, maxH);
}

void VeskPresetSaveDialog::show (juce::Rectangle<int> area, juce::Component* owner)
{
    // Measuring comes first because `formHeight` decides the window's size: 404 plus 90 at zoom
    // 1.5 gives 840 x 741.
    content.layoutFields();
    const int totalHeight = content.formHeight + chromeHeight;
    const auto displays = veskdisplays::current();
    const auto* display = veskdisplays::holdingMost (displays, area);
    const auto userArea = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, formBaseWidth, totalHeight);
    const int w = juce::jmin ((int) std::lround (formBaseWidth * zoom), userArea.getWidth());
    const int h = juce::jmin ((int) std::lround (totalHeight * zoom), userArea.getHeight());

    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    veskdesktop::keepAboveOwner (*this, owner);
    VeskDialogs::registerAlwaysOnTopWindow (this);
    content.anchor = owner;
    veskborder::publish (*this, processor != nullptr ? veskborder::indexFor (*processor) : -1);

    setConstraints (totalHeight, userArea);
    const auto position = veskdesktop::placeInArea (area.getCentre() - juce::Point<int> (w / 2, h / 2), { w, h }, userArea);
    // Runs resized(), which recomputes the zoom: a width cut to 448 by a narrow screen turns it
    // into 0.8.
    setBounds (position.x, position.y, w, h);

    syncRef();
    start();
    setVisible (true);
    toFront (true);
    // Focus can only be taken once the window is showing, so this follows setVisible().
    content.nameField.grabKeyboardFocus();
    content.nameField.selectAll();
    repaint();

    if (owner != nullptr)
        startFollowing (*owner);
    else
    {
        stopFollowing();
        lastWindowPos = getPosition();
    }
}

void VeskPresetSaveDialog::refit()
{
    // The form may change height while the window is closed; the next show() measures it anyway.
    if (! isOnDesktop() || zoom <= 0.0)
        return;
    const int totalHeight = content.formHeight + chromeHeight;
    const auto displays = veskdisplays::current();
    const auto* display = veskdisplays::holdingMost (displays, getBounds());
    const auto userArea = display != nullptr ? display->userArea : getBounds();
    setConstraints (totalHeight, userArea);
    // The zoom stays and only the height follows: one more chip line of 26 pixels at zoom 1.5 adds
    // 39. The width is kept, so resized() arrives at the same zoom.
    const int h = juce::jmax (0, juce::jmin ((int) std::lround (totalHeight * zoom), userArea.getHeight()));
    const int w = juce::jmin (getWidth(), userArea.getWidth());
    const auto position = veskdesktop::placeInArea (getPosition(), { w, h }, userArea);
    setBounds (position.x, position.y, w, h);
}

void VeskPresetSaveDialog::close()
{
    VeskDialogs::unregisterAlwaysOnTopWindow (this);
    stopFollowing();
    setVisible (false);
    if (isOnDesktop())
        removeFromDesktop();
    // Called last, so the receiver finds the window already hidden and off the desktop.
    if (onClosed)
        onClosed();
}

juce::MouseCursor VeskPresetSaveDialog::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    return getDragHandleBounds().contains (p) ? veskWindowDragCursor()
                                              : juce::MouseCursor (juce::MouseCursor::NormalCursor);
}

void VeskPresetSaveDialog::resized()
{
    // The form is laid out in unscaled pixels and enlarged by the transform: a window 840 wide
    // gives zoom 1.5 and a form 560 wide.
    if (baseWidth > 0)
        zoom = juce::jlimit (0.6, 2.0, getWidth() / (double) baseWidth);
    resizeBorder.setBounds (getLocalBounds());
    // The form covers the whole window, so the border has to lie above it to receive the mouse at
    // the edges.
    resizeBorder.toFront (false);
    content.setTransform (juce::AffineTransform::scale ((float) zoom));
    content.setBounds (0, 0, juce::jmax (1, (int) std::lround (getWidth() / zoom)),
                       juce::jmax (1, (int) std::lround (getHeight() / zoom)));
}

void VeskPresetSaveDialog::paint (juce::Graphics& g) { g.fillAll (vkBgPanel); }

void VeskPresetSaveDialog::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children because the opaque form would hide it in paint(). Without a
    // processor, or with an index outside 0 to 5, there is no frame.
    const int index = processor != nullptr ? processor->getUiBorderColorIndex() : -1;
    if (index < 0 || index > 5)
        return;
    g.setColour (veskborder::colour (index).withAlpha ((juce::uint8) 0x66));
    g.drawRect (getLocalBounds(), 2);
}
