// The browser content as a component: its frame and background, the layout
// of every region, the keys it handles when no child used them, its own
// mouse events (which drag the window) and dropped presets and packs.
#include "ui/presets/VeskPresetBrowserContent.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/presets/PresetImport.h"

#include <cmath>

namespace
{
/** Takes up to `amount` pixels (never negative) from the left of what is left. */
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& strip, int amount)
{
    // Clamping at both ends matters: a negative amount would grow the strip, and one larger than
    // the strip takes just what is left. Once a strip is used up, later takes return zero-width
    // pieces, so the layout degrades without negative sizes.
    return strip.removeFromLeft (juce::jlimit (0, strip.getWidth(), amount));
}

juce::Rectangle<int> takeRight (juce::Rectangle<int>& strip, int amount)
{
    return strip.removeFromRight (juce::jlimit (0, strip.getWidth(), amount));
}

juce::Rectangle<int> takeTop (juce::Rectangle<int>& strip, int amount)
{
    return strip.removeFromTop (juce::jlimit (0, strip.getHeight(), amount));
}

bool isPresetOrPack (const juce::String& path)
{
    // The semicolon separates two accepted extensions, matched in any letter case. The name alone
    // decides here; the contents are not read.
    return juce::File (path).hasFileExtension ("veskpack;xml");
}
} // namespace

juce::Font VeskPresetBrowserContent::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

float VeskPresetBrowserContent::captionWidth (const juce::String& caption) const
{
    return veskTextWidth (lettersFontOf (10.0f), caption);
}

void VeskPresetBrowserContent::mouseDown (const juce::MouseEvent& e)
{
    if (onBackgroundMouseDown)
        onBackgroundMouseDown (e);
}

void VeskPresetBrowserContent::mouseDrag (const juce::MouseEvent& e)
{
    if (onBackgroundMouseDrag)
        onBackgroundMouseDrag (e);
}

void VeskPresetBrowserContent::mouseUp (const juce::MouseEvent& e)
{
    if (onBackgroundMouseUp)
        onBackgroundMouseUp (e);
}

juce::MouseCursor VeskPresetBrowserContent::getMouseCursor()
{
    // The callback gets the pointer position relative to this content. Without a callback the
    // component's ordinary cursor applies.
    if (getBackgroundCursor)
        return getBackgroundCursor (getMouseXYRelative());
    return juce::Component::getMouseCursor();
}

void VeskPresetBrowserContent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // Stays 1 for the plain fill and takes the skin's alpha otherwise; the outline and the lock
    // icon below are both drawn with it.
    float ink = 1.0f;
    if (veskcarapace::paintWindowBackground (g, *this, bounds))
        ink = veskcarapace::inkAlphaFor (*this);
    else
        g.fillAll (vkBgPanel);

    // One device pixel at every zoom.
    float scale = 1.0f;
    if (! getTransform().isIdentity())
    {
        const auto t = getTransform();
        // Averages the two axis scales. At a zoom of 1.5 the outline is 1 / 1.5 = 0.67 units
        // thick, which the transform brings back to 1. The floor of 0.01 keeps the division below
        // from dividing by zero.
        scale = juce::jmax (0.01f, 0.5f * (std::abs (t.mat00) + std::abs (t.mat11)));
    }
    g.setColour (vkAcid.withMultipliedAlpha (0.7f * ink));
    g.drawRect (bounds.toFloat(), 1.0f / scale);

    const auto info = infoViewport.getBounds();
    // windowFace both paints and reports whether it did, so the flat fill runs when no skin is
    // active or when the skin declines to paint.
    if (! (veskcarapace::skinActiveFor (*this)
           && veskcarapace::style::windowFace (g, *this, info, 0.0f, juce::Colour (0xFF08090C), false, 1.0f)))
    {
        g.setColour (vkBgMid);
        g.fillRect (info);
    }

    if (view == presetsView && lockIcon != nullptr && ! lockIconBounds.isEmpty())
        lockIcon->drawWithin (g, lockIconBounds.toFloat(), juce::RectanglePlacement::centred, ink);
}

void VeskPresetBrowserContent::paintOverChildren (juce::Graphics& g)
{
    // The drop overlay lies over the tables, or a user would not see it.
    if (! fileDragOver)
        return;
    const auto bounds = getLocalBounds();
    g.setColour (vkAcid.withAlpha ((juce::uint8) 0x1A));
    g.fillRect (bounds);
    g.setColour (vkAcid);
    g.drawRect (bounds, 3);
    g.setFont (lettersFontOf (16.0f).boldened());
    g.drawText ("DROP TO INSTALL PACK", bounds, juce::Justification::centred, false);
}

void VeskPresetBrowserContent::resized()
{
    const int W = getWidth(), H = getHeight();

    // Top bar.
    const int hb = juce::jmin (H, 44);
    juce::Rectangle<int> top (12, 8, juce::jmax (0, W - 24), juce::jmax (0, hb - 16));
    titleLabel.setBounds (takeLeft (top, 90));
    closeButton.setBounds (takeRight (top, 64));
    takeRight (top, 8);
    countLabel.setBounds (takeRight (top, 76));
    takeRight (top, 8);
    // 84 is 20 + 2 + 40 + 2 + 20; the plus button gets the remainder, which is 20 when there is
    // room.
    auto zoomGroup = takeRight (top, 84);
    zoomOutButton.setBounds (takeLeft (zoomGroup, 20));
    takeLeft (zoomGroup, 2);
    zoomLabel.setBounds (takeLeft (zoomGroup, 40));
    takeLeft (zoomGroup, 2);
    zoomInButton.setBounds (zoomGroup);
    takeRight (top, 8);
    auto autoPreviewArea = takeRight (top, 110);
    takeRight (top, 8);

    const float presetsW = captionWidth (presetsViewButton.getButtonText());
    const float sectionsW = captionWidth (sectionsViewButton.getButtonText());
    const float mapW = captionWidth (mapViewButton.getButtonText());
    // The 60 is 20 pixels of padding for each of the three tabs. The sum is rounded once and MAP
    // takes the remainder, so rounding differences end up there: captions of 50.4, 55.4 and 24.4
    // give 190 in total, split 70, 75 and 45.
    auto tabs = takeLeft (top, (int) std::lround (presetsW + sectionsW + mapW + 60.0f));
    presetsViewButton.setBounds (takeLeft (tabs, (int) std::lround (presetsW) + 20));
    sectionsViewButton.setBounds (takeLeft (tabs, (int) std::lround (sectionsW) + 20));
    mapViewButton.setBounds (tabs);
    takeLeft (top, 8);
    auto search = top;
    if (search.getWidth() <= 89 && autoPreviewArea.getWidth() > 60)
    {
        // A narrow window keeps the search usable: the toggle shrinks first.
        const int give = juce::jmin (90 - search.getWidth(), autoPreviewArea.getWidth() - 60);
        autoPreviewArea.removeFromLeft (give);
        search.setRight (juce::jmax (search.getX(), autoPreviewArea.getX() - 8));
    }
    searchBox.setBounds (search);
    autoPreviewButton.setBounds (autoPreviewArea);

    // Toolbar row.
    const int hr = juce::jmin (H - hb, 26);
    const int ch = juce::jmax (0, hr - 4);
    juce::Rectangle<int> row (12, hb + 2, juce::jmax (0, W - 24), ch);
    const auto iconArea = takeLeft (row, 12);
    lockIconBounds = iconArea.withSizeKeepingCentre (iconArea.getWidth(), juce::jmin (12, ch));
    lockIconBounds.setY (row.getY() + (ch - lockIconBounds.getHeight()) / 2);
    takeLeft (row, 3);
    lockLabel.setBounds (takeLeft (row, 32));
    takeLeft (row, 4);

    const int n = juce::jmax (lockButtons.size(), 1);
    int natural = 0;
    for (auto* b : lockButtons)
        natural += (int) captionWidth (b->getButtonText()) + 16;
    // 202 is the fixed part of the row: INIT, REVERT, A, B and COPY (44 + 54 + 24 + 24 + 46) plus
    // the gaps of 4, 2 and 4 inside those groups. 2n + 6 is the tightest spacing of the toggles: n
    // - 1 gaps of 2 and a closing gap of 8. Change these numbers together with the widths below.
    const int free = juce::jmax (row.getWidth() - natural - 202 - (2 * n + 6), 0);
    // Spare width opens the gaps from 2 to 6 and the closing gap from 8 to 24, which takes 4n + 12
    // in all. With 6 toggles and 18 spare, t is 0.5, the gaps become 4 and the closing gap 16: 36
    // in total, the minimum of 18 plus the spare 18.
    const double t = juce::jmin ((double) free / (4 * n + 12), 1.0);
    const int between = (int) std::lround (4.0 * t) + 2;
    const int after = (int) std::lround (16.0 * t) + 8;
    // A row too narrow for every toggle at its natural width narrows the
    // toggles alike (their captions squeeze), so that INIT, REVERT, A, B and
    // COPY never lose their place.
    const int forToggles = juce::jmax (row.getWidth() - 202 - (2 * n + 6), 0);
    // With a natural width of 400 and room for 300 the factor is 0.75, and a toggle of 80 becomes
    // 60. Widths are cut down to whole pixels, so their sum cannot exceed the room. The division
    // runs only when natural is above zero.
    const double squeeze = natural > forToggles ? (double) forToggles / natural : 1.0;
    for (int i = 0; i < lockButtons.size(); ++i)
    {
        auto* b = lockButtons[i];
        const int width = (int) captionWidth (b->getButtonText()) + 16;
        b->setBounds (takeLeft (row, squeeze < 1.0 ? (int) (width * squeeze) : width));
        takeLeft (row, i + 1 < lockButtons.size() ? between : after);
    }
    initButton.setBounds (takeLeft (row, 44));
    takeLeft (row, 4);
    revertButton.setBounds (takeLeft (row, 54));
    abCopyButton.setBounds (takeRight (row, 46));
    takeRight (row, 4);
    abButtonB.setBounds (takeRight (row, 24));
    takeRight (row, 2);
    abButtonA.setBounds (takeRight (row, 24));

    // Body: facet rail, table area, info column.
    const int bodyTop = hb + hr + 4;
    juce::Rectangle<int> body (8, bodyTop, juce::jmax (0, W - 16), juce::jmax (0, H - hb - hr - 4 - 8));
    // The order of the takes sets the priority: the info column is served first, then the rail,
    // and the tables get the rest. At a width of 1000 the body is 984 and the tables get 984 - 300
    // - 10 - 196 - 10 = 468.
    auto infoColumn = takeRight (body, 300);
    takeRight (body, 10);
    auto rail = takeLeft (body, 196);
    takeLeft (body, 10);
    const auto tableArea = body;

    auto railContent = rail.withTrimmedLeft (2);
    clearFiltersButton.setBounds (takeTop (railContent, 24).withX (10));
    // A hidden install button takes no space, so the facet list moves up by 26. Changing its
    // visibility therefore needs another layout pass.
    if (installPackButton.isVisible())
    {
        takeTop (railContent, 4);
        installPackButton.setBounds (takeTop (railContent, 22).withX (10));
    }
    takeTop (railContent, 4);
    facetViewport.setBounds (railContent.withX (rail.getX()).withWidth (rail.getWidth()));
    layoutFacetContent (196);

    // The three share one area, so visibility alone decides which is seen and a view switch needs
    // no new bounds for them.
    presetTable.setBounds (tableArea);
    sectionTable.setBounds (tableArea);
    mapView.setBounds (tableArea);

    // The card is laid out by its update, at the width of the whole column.
    infoColumnBounds = infoColumn;
    // Both bounds must be set before the card update below, which works from the new column.
    infoViewport.setBounds (infoColumn);
    if (view == sectionsView)
        updateInfoCardSection();
    else
        updateInfoCardPreset();
    mutateOverlay.setBounds (0, 0, W, H);
    repaint();
}

bool VeskPresetBrowserContent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Tested before the search focus check, so an Escape that reaches this point closes the
    // browser even while the search has the focus.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && ! mods.isCommandDown())
    {
        closeClicked();
        return true;
    }
    // Must come before Space and the typing branch, or a space meant for the query would start an
    // audition.
    if (searchBox.hasKeyboardFocus (true))
        return false;
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (view == sectionsView)
        {
            // The row is checked against the filtered list before it is used as an index. Space
            // counts as handled even when nothing is selected.
            if (selectedSectionRow >= 0 && selectedSectionRow < (int) filteredSections.size() && onAuditionSection)
                onAuditionSection (filteredSections[(size_t) selectedSectionRow]);
        }
        else
        {
            playToggleClicked();
        }
        return true;
    }
    const auto c = key.getTextCharacter();
    // Starting at '!' leaves out the space and the control characters below it; 0x7F is the delete
    // character.
    if (c >= '!' && c != 0x7F)
    {
        // Typing anywhere in the browser starts or extends the search.
        searchBox.grabKeyboardFocus();
        // Inserting replaces selected text, so any selection is dropped first, or the typed
        // character could wipe the query. The empty region lies at the start of the text, hence
        // the caret move that follows: "ba" and a typed "s" give "bas".
        searchBox.setHighlightedRegion ({});
        searchBox.moveCaretToEnd();
        searchBox.insertTextAtCaret (juce::String::charToString (c));
        return true;
    }
    return false;
}

bool VeskPresetBrowserContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one file is accepted; a drag of two presets is refused as a whole.
    return files.size() == 1 && isPresetOrPack (files[0]);
}

void VeskPresetBrowserContent::fileDragEnter (const juce::StringArray& files, int, int)
{
    if (! isInterestedInFileDrag (files))
        return;
    fileDragOver = true;
    repaint();
}

void VeskPresetBrowserContent::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void VeskPresetBrowserContent::filesDropped (const juce::StringArray& files, int, int)
{
    // Cleared before any of the returns below, so the overlay is gone whichever way the drop ends,
    // including while a message is open.
    fileDragOver = false;
    repaint();
    if (! isInterestedInFileDrag (files))
        return;
    const juce::File file (files[0]);
    // Packs leave here for the installer; from this point on the file is a single preset with the
    // xml extension.
    if (file.hasFileExtension ("veskpack"))
    {
        installPackFile (file);
        return;
    }
    // A single preset needs a folder to be imported into; while none is set the drop does nothing.
    if (presetsDir == juce::File())
        return;
    const auto result = VeskPresetImport::importPresetFile (presetsDir, file);
    // A preset the library already holds counts as success: dropping it again loads the existing
    // entry.
    if (result.status == VeskPresetImport::Result::imported || result.status == VeskPresetImport::Result::alreadyInLibrary)
    {
        // The rescan comes before the load callback, so the library has been read again by the
        // time the entry is loaded. The false marks the load as not a browsing one.
        refreshLibrary();
        if (onLoadEntry)
            onLoadEntry (result.entry, false);
        return;
    }
    // Every other import status ends here, with the importer's own text as the explanation.
    VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::WarningIcon, "IMPORT FAILED", result.message);
}
