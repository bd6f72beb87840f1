/*
 * Runs the browser: choosing a file, auditioning it, loading it or backing out. open() builds or
 * reuses the file list, empties the choice and starts a timer; selectionChanged() then sends a
 * chosen file to the thumbnail or to frameParser, depending on the mode. Coming back to the window
 * starts a rescan in the background, and refindChosenFile() restores the choice when the list
 * reports that it is done. load() and cancel() both end the timer and the audition. The opener may
 * leave callbacks unset, so they are tested before they are called.
 */
#include "ui/settings/VeskSampleBrowser.h"

#include "ui/common/HouseColours.h"

namespace
{
// An empty File stands for "nothing chosen". The disk is asked on each call, so a folder, or a
// file deleted since it was chosen, fails here too.
bool existingFile (const juce::File& f) { return f != juce::File() && f.existsAsFile(); }

bool plainKey (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return ! (m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown());
}

void styleToggle (juce::ToggleButton& toggle, juce::Colour tick)
{
    toggle.setColour (juce::ToggleButton::textColourId, vkDim);
    toggle.setColour (juce::ToggleButton::tickColourId, tick);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, vkDim.withAlpha ((juce::uint8) 0x80));
}
} // namespace

VeskSampleBrowser::VeskSampleBrowser()
{
    // The thumbnail reads files through this manager and could open none without registered
    // formats.
    formatManager.registerBasicFormats();
    setWantsKeyboardFocus (true);

    for (auto* b : { &playButton, &loadButton, &cancelButton })
    {
        b->setColour (juce::TextButton::buttonColourId, vkBgPanel);
        b->setColour (juce::TextButton::textColourOffId, vkText);
        b->setColour (juce::TextButton::textColourOnId, vkAcid);
        addAndMakeVisible (*b);
    }
    styleToggle (autoPreviewToggle, vkAcid);
    styleToggle (fullWaveformToggle, vkViolet);
    styleToggle (resynthesizeToggle, vkAcid);
    // Sharing a group makes the two toggles exclusive: switching one on switches the other off.
    fullWaveformToggle.setRadioGroupId (toggleGroup);
    resynthesizeToggle.setRadioGroupId (toggleGroup);
    fullWaveformToggle.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (autoPreviewToggle);
    // Added hidden; open() shows the pair in wavetable mode.
    addChildComponent (fullWaveformToggle);
    addChildComponent (resynthesizeToggle);

    playButton.onClick = [this] { play(); };
    loadButton.onClick = [this] { load(); };
    cancelButton.onClick = [this] { cancel(); };
    autoPreviewToggle.onClick = [this] {
        if (setAutoPreview)
            setAutoPreview (autoPreviewToggle.getToggleState());
    };
    fullWaveformToggle.onClick = [this] {
        // Only a toggle that is now on reports, so a click that arrives because its partner took
        // over does not send the opposite value.
        if (fullWaveformToggle.getToggleState() && setFullTable)
            setFullTable (true);
    };
    resynthesizeToggle.onClick = [this] {
        if (resynthesizeToggle.getToggleState() && setFullTable)
            setFullTable (false);
    };
    thumbnail.addChangeListener (this);
}

VeskSampleBrowser::~VeskSampleBrowser()
{
    // The callbacks are cut off here, while the members they use still exist; members are
    // destroyed after this body.
    stopTimer();
    thumbnail.removeChangeListener (this);
    if (fileBrowser != nullptr)
        stopListening (*fileBrowser);
}

void VeskSampleBrowser::stopListening (juce::FileBrowserComponent& browser)
{
    // Undoes both registrations made in open(): one with the browser for selections, one with its
    // directory list for scan progress.
    browser.removeListener (this);
    if (auto* display = browser.getDisplayComponent())
        display->directoryContentsList.removeChangeListener (this);
}

void VeskSampleBrowser::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Two broadcasters arrive here. The thumbnail needs no more than a repaint as it loads; any
    // other source is the directory list, whose scan may now be finished.
    if (source != &thumbnail)
        refindChosenFile();
    repaint();
}

bool VeskSampleBrowser::selectedIsFile() const { return existingFile (selectedFile); }

void VeskSampleBrowser::open (const juce::File& folder, Mode newMode)
{
    // The filter is given at construction, so a change of mode needs a new list. In the same mode
    // the old one is kept, along with the folder it shows.
    if (fileBrowser == nullptr || builtMode != newMode)
    {
        if (fileBrowser != nullptr)
            stopListening (*fileBrowser);
        // The browser keeps a bare pointer to its filter. Both filters are members declared before
        // fileBrowser, so they outlive it.
        auto* filter = newMode == wavetableMode ? &wavetableFilter : &audioFilter;
        auto fresh = std::make_unique<juce::FileBrowserComponent> (
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, juce::File(), filter,
            nullptr);
        fileBrowser = std::move (fresh); // the old list goes here
        fileBrowser->addListener (this);
        if (auto* display = fileBrowser->getDisplayComponent())
            display->directoryContentsList.addChangeListener (this);
        styleFileBrowser();
        addAndMakeVisible (*fileBrowser);
        // setSkinActive() returns early when its flag has not changed, so a list built while the
        // skin is on must be given the skin here.
        if (skinActive)
        {
            fileBrowser->sendLookAndFeelChange();
            styleFilenameBox();
        }
        builtMode = newMode;
    }
    mode = newMode;
    caption = mode == wavetableMode ? "IMPORT WAVETABLE" : "LOAD SAMPLE";

    if (folder.isDirectory())
        fileBrowser->setRoot (folder);
    else if (folder.existsAsFile())
        fileBrowser->setRoot (folder.getParentDirectory());
    fileBrowser->refresh();
    // The list was refreshed just now; starting from true keeps the first timer tick from taking a
    // focused window for one that has come back and scanning again.
    wasFocused = true;

    if (getAutoPreview)
        autoPreviewToggle.setToggleState (getAutoPreview(), juce::dontSendNotification);

    const bool wavetable = mode == wavetableMode;
    fullWaveformToggle.setVisible (wavetable);
    resynthesizeToggle.setVisible (wavetable);
    if (wavetable)
    {
        const bool full = getFullTable ? getFullTable() : true;
        // The state was just read from the opener, so it is set silently and not reported back.
        fullWaveformToggle.setToggleState (full, juce::dontSendNotification);
        resynthesizeToggle.setToggleState (! full, juce::dontSendNotification);
    }

    // The kept list forgets its highlight too: otherwise the row still shown
    // selected could not be chosen again by a click.
    fileBrowser->deselectAllFiles();
    // Set after the deselection, so the state ends up empty whether or not the list reported the
    // change.
    selectedFile = juce::File();
    refindAfterRescan = juce::File();
    thumbnail.clear();
    frames.clear();

    setVisible (true);
    grabKeyboardFocus();
    // About 15 ticks a second, to follow the playing state and the window focus.
    startTimer (66);
    updatePlayButton();
    // The mode changes the layout even when the size stays the same, and then JUCE would not call
    // this by itself.
    resized();
    repaint();
}

// Takes over the highlighted file: stores it, prepares its picture and, with auto preview on,
// plays it. Besides the list, refindChosenFile() calls it when a file has vanished.
void VeskSampleBrowser::selectionChanged()
{
    const auto f = fileBrowser != nullptr ? fileBrowser->getHighlightedFile() : juce::File();
    if (refindAfterRescan != juce::File())
    {
        // The rescan's emptied list takes the highlight away; the choice stands until
        // the list is read again, unless another file is clicked meanwhile.
        if (f == juce::File())
            return;
        refindAfterRescan = juce::File();
    }
    // A repeated report of the current choice ends here. That is what keeps the highlight restored
    // after a rescan from starting the preview again.
    if (f.getFullPathName().equalsIgnoreCase (selectedFile.getFullPathName()))
        return;
    selectedFile = f;

    // A folder or an empty selection removes the old picture.
    if (! existingFile (f))
    {
        thumbnail.clear();
        frames.clear();
    }
    else
    {
        if (mode == wavetableMode)
        {
            // Emptied first, so frames of the previous file do not remain when no parser is set.
            frames.clear();
            if (frameParser)
                frameParser (f, frames);
        }
        else
        {
            // The thumbnail takes ownership of the source and reads it in the background; its
            // change messages bring the repaints.
            thumbnail.setSource (new juce::FileInputSource (f, false));
        }
        if (autoPreviewToggle.getToggleState())
        {
            if (onPreviewFile)
                onPreviewFile (f);
            if (onPlay)
                onPlay();
        }
    }
    updatePlayButton();
    repaint();
}

void VeskSampleBrowser::fileDoubleClicked (const juce::File& f)
{
    if (! existingFile (f))
        return;
    // Set directly and not through selectionChanged(), so loading by double click does not start a
    // preview first.
    selectedFile = f;
    load();
}

// One button for both directions: it stops whatever is playing, and otherwise hands over the file
// before asking for playback.
void VeskSampleBrowser::play()
{
    if (isPlaying && isPlaying())
    {
        if (onStop)
            onStop();
    }
    else if (selectedIsFile())
    {
        if (onPreviewFile)
            onPreviewFile (selectedFile);
        if (onPlay)
            onPlay();
    }
    updatePlayButton();
}

void VeskSampleBrowser::load()
{
    if (! selectedIsFile())
        return;
    // Copied before the callbacks run, so the file passed on is the one chosen even if they change
    // selectedFile. onLoadFile is read after onClose has returned, so onClose must not destroy
    // this object.
    const auto chosen = selectedFile;
    stopTimer();
    if (onStop)
        onStop();
    setVisible (false);
    if (onClose)
        onClose();
    if (onLoadFile)
        onLoadFile (chosen);
}

// Leaves without loading. The Escape key, the CANCEL button and closeContent() all end up here.
void VeskSampleBrowser::cancel()
{
    stopTimer();
    if (onStop)
        onStop();
    hideAndReportClosed (*this);
}

void VeskSampleBrowser::updatePlayButton()
{
    const bool playing = isPlaying ? isPlaying() : false;
    const juce::String text = playing ? "STOP" : "PLAY";
    // The timer calls this on each tick; comparing first avoids a repaint when nothing changed.
    if (playButton.getButtonText() != text)
    {
        playButton.setButtonText (text);
        playButton.repaint();
    }
    // PLAY stays usable during playback even without a chosen file, since it is then the way to
    // stop.
    playButton.setEnabled (selectedIsFile() || playing);
    loadButton.setEnabled (selectedIsFile());
}

bool VeskSampleBrowser::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && plainKey (key))
    {
        // Return without a file is not consumed, so a parent component may still handle it.
        if (! selectedIsFile())
            return false;
        load();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plainKey (key))
    {
        cancel();
        return true;
    }
    return false;
}

void VeskSampleBrowser::timerCallback()
{
    updatePlayButton();
    if (fileBrowser == nullptr)
        return;
    auto* top = getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    const bool focused = peer != nullptr && peer->isFocused();
    // Files added while the window sat in the background show when it comes back.
    if (focused && ! wasFocused)
    {
        // Must be set before the refresh: selectionChanged() looks at it to tell a list emptied by
        // the rescan from a real deselection.
        refindAfterRescan = selectedFile;
        fileBrowser->refresh();
    }
    // Kept for the next tick, so that only the step from unfocused to focused causes a rescan.
    wasFocused = focused;
}

void VeskSampleBrowser::refindChosenFile()
{
    auto* display = fileBrowser != nullptr ? fileBrowser->getDisplayComponent() : nullptr;
    // Change messages also come while the scan is under way, and a half-read list cannot prove
    // that the file is gone.
    if (refindAfterRescan == juce::File() || display == nullptr || display->directoryContentsList.isStillLoading())
        return;
    // The list keeps its highlight by row, and the rows have moved with what was added
    // or taken away; the choice is found again by its file, or dropped with it.
    const auto& contents = display->directoryContentsList;
    bool listed = false;
    for (int i = 0; i < contents.getNumFiles() && ! listed; ++i)
        listed = contents.getFile (i) == refindAfterRescan;
    const auto chosen = listed ? refindAfterRescan : juce::File();
    // Cleared before the highlight is set, because that can call selectionChanged(), which would
    // otherwise still ignore an empty selection.
    refindAfterRescan = juce::File();
    display->setSelectedFile (chosen);
    // For a deleted file the highlight was and stays empty, so the list may report nothing; this
    // call drops the choice and its picture.
    if (! listed)
        selectionChanged(); // the highlight may have been gone already
}

void VeskSampleBrowser::setSkinActive (bool on)
{
    if (on == skinActive)
        return;
    skinActive = on;
    if (fileBrowser != nullptr)
    {
        // Colours go first: the browser copies them to its path and name boxes when it handles the
        // look-and-feel change.
        styleFileBrowser();
        fileBrowser->sendLookAndFeelChange();
        styleFilenameBox();
    }
    repaint();
}

void VeskSampleBrowser::styleFileBrowser()
{
    if (fileBrowser == nullptr)
        return;
    auto& b = *fileBrowser;
    using FB = juce::FileBrowserComponent;
    using DC = juce::DirectoryContentsDisplayComponent;
    b.setColour (FB::currentPathBoxBackgroundColourId, vkBgPanel);
    b.setColour (FB::currentPathBoxTextColourId, vkText);
    b.setColour (FB::currentPathBoxArrowColourId, vkAcid);
    // Under the skin the box is see-through, so the window's own painting shows behind the name.
    b.setColour (FB::filenameBoxBackgroundColourId, skinActive ? juce::Colours::transparentBlack : vkBgPanel);
    auto nameText = vkText;
    if (skinActive && ! vkHighContrastOn)
        nameText = veskScaleAlpha (nameText, 0.8f);
    b.setColour (FB::filenameBoxTextColourId, nameText);
    b.setColour (DC::textColourId, vkText);
    b.setColour (DC::highlightColourId, vkAcid.withAlpha ((juce::uint8) 0x4C));
    b.setColour (DC::highlightedTextColourId, vkText);

    if (auto* list = dynamic_cast<juce::ListBox*> (b.getDisplayComponent()))
    {
        if (skinActive)
            list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        else
            list->removeColour (juce::ListBox::backgroundColourId);
    }
    // The path box is not exposed by FileBrowserComponent, so it is found among the children by
    // its type.
    for (auto* child : b.getChildren())
        if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
        {
            if (combo->isTextEditable())
                combo->setEditableText (false);
            combo->getProperties().set ("vkArrow", true);
            combo->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            combo->sendLookAndFeelChange();
        }
}

void VeskSampleBrowser::styleFilenameBox()
{
    if (fileBrowser == nullptr)
        return;
    for (auto* child : fileBrowser->getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
        {
            // The property exists only while the skin is on; it is removed and not set to false.
            if (skinActive)
                editor->getProperties().set ("vkFrost", true);
            else
                editor->getProperties().remove ("vkFrost");
            editor->repaint();
        }
}

// A press counts as a window drag by whether it began inside dragStrip, the title row that
// resized() sets.
void VeskSampleBrowser::mouseDown (const juce::MouseEvent& e) { dragStripPress (e, dragStrip.contains (e.getPosition())); }
void VeskSampleBrowser::mouseDrag (const juce::MouseEvent& e) { dragStripDrag (e); }
void VeskSampleBrowser::mouseUp (const juce::MouseEvent& e) { dragStripRelease (e); }
juce::MouseCursor VeskSampleBrowser::getMouseCursor() { return dragStripCursor (*this, dragStrip); }
