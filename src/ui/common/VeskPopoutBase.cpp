/*
 * Sizes the pop-outs that show one pane per slot and runs their shared window behaviour. The timer
 * calls sync, which compares the subclass's slotSignature with the last one, rebuilds and lays out
 * the panes when it differs, and then calls refresh in either case. Mouse events on the title
 * strip go out through the drag hooks, and Escape or the close button ends in closeContent. The
 * MIDI-learn link is a set of functions over the processor, filled by veskLinkPopoutMidiLearn.
 */
#include "ui/common/VeskPopoutBase.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace veskpanefit
{
namespace
{
constexpr int noRequest = 500000;

/** The usable logical width: the display less 40, never above the request. */
int usableWidth (double zoom, int requestedWidth, int areaWidth)
{
    // Physical pixels become logical ones through the zoom: an area of 1920 at zoom 1.5 gives 1880
    // / 1.5, rounded to 1253. The floor of 1 keeps tiny displays from giving a zero or negative
    // width.
    const int w = juce::jmax (1, (int) std::lround ((areaWidth - 40) / zoom));
    return juce::jmin (w, requestedWidth);
}

/** Columns and rows for n panes: as many columns as fit, then balanced rows. */
std::pair<int, int> grid (int n, int w, int minWidth, int cellPitch)
{
    // The first column count is the most that fit; the last step narrows it to what the row count
    // needs. Four panes at w = 600 and a pitch of 190 first get 3 columns, so 2 rows, and then 2
    // columns: a 2 by 2 block instead of 3 and 1.
    int columns = w < minWidth ? 1 : juce::jmin (n, (w - 10) / cellPitch);
    columns = juce::jmax (1, columns);
    const int rows = (n + columns - 1) / columns;
    columns = (n + rows - 1) / rows;
    return { columns, rows };
}
} // namespace

juce::Point<int> xyPads (int n, double zoom, int requestedWidth, int areaWidth)
{
    if (n <= 0)
        return { 220, 100 };
    const int w = usableWidth (zoom, requestedWidth, areaWidth);
    if (requestedWidth >= noRequest)
    {
        const int target = n == 1 ? 440 : (n == 2 ? 360 : 300);
        // The width left per pane after n + 1 gaps of 10. Two panes at w = 700 get 335, below
        // their target of 360 but at least 180, so the result is 700 by 385. Under 180 the single
        // row is given up for the grid below.
        const int pane = (w - 10 - 10 * n) / n;
        if (pane >= target || pane >= 180)
        {
            const int cell = pane >= target ? target : pane;
            return { n * (cell + 10) + 10, cell + 50 };
        }
    }
    const auto [columns, rows] = grid (n, w, 200, 190);
    // The lower limit wins over the display width: at w = 150 the one column still gets a 180
    // cell, and the result is 200 wide.
    const int cell = juce::jlimit (180, 640, (w - 10 - 10 * columns) / columns);
    return { columns * (cell + 10) + 10, rows * (cell + 10) + 40 };
}

juce::Point<int> macros (int n, double zoom, int requestedWidth, int areaWidth)
{
    if (n <= 0)
        return { 220, 100 };
    const int w = usableWidth (zoom, requestedWidth, areaWidth);
    const auto [columns, rows] = grid (n, w, 140, 130);
    return { columns * 130 + 10, rows * 122 + 40 };
}
} // namespace veskpanefit

VeskPopoutBase::VeskPopoutBase (const juce::String& titleText, const juce::String& closeTooltip,
                                const juce::String& empty)
    : title (titleText), emptyText (empty)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    closeButton.setColour (juce::TextButton::buttonColourId, vkBgMid);
    closeButton.setColour (juce::TextButton::textColourOffId, vkDim);
    closeButton.setTooltip (closeTooltip);
    closeButton.onClick = [this] { closeContent(); };
    addAndMakeVisible (closeButton);
}

VeskPopoutBase::~VeskPopoutBase() { stopTimer(); }

void VeskPopoutBase::mouseDown (const juce::MouseEvent& e)
{
    // The flag is set only by a press on the strip left of the close button. Drags and the release
    // go by the flag and not by position, so a drag goes on when the pointer leaves the strip.
    if (e.y <= 29 && e.x < closeButton.getX())
    {
        titleDragging = true;
        if (onDragHandleDown)
            onDragHandleDown (e);
    }
}

void VeskPopoutBase::mouseDrag (const juce::MouseEvent& e)
{
    if (titleDragging && onDragHandleDrag)
        onDragHandleDrag (e);
}

void VeskPopoutBase::mouseUp (const juce::MouseEvent& e)
{
    if (! titleDragging)
        return;
    titleDragging = false;
    if (onDragHandleUp)
        onDragHandleUp (e);
}

juce::MouseCursor VeskPopoutBase::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    if (dragHandleCursor && p.y <= 29)
        return dragHandleCursor (p);
    return juce::Component::getMouseCursor();
}

void VeskPopoutBase::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    float ink = 1.0f;
    if (veskcarapace::paintWindowBackground (g, *this, getLocalBounds()))
    {
        ink = veskcarapace::inkAlphaFor (*this);
        veskpopout::paintSkinnedTitleBand (g, w, 30);
    }
    else
    {
        veskpopout::paintPlainTitleBand (g, w, 30);
    }
    // Scales a colour's own alpha by the ink factor, which stays 1 without the skin; the cap keeps
    // a larger factor from wrapping the 8-bit alpha.
    const auto inked = [ink] (juce::Colour c) {
        return c.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (c.getAlpha() * ink)));
    };
    g.setFont (lettersFontOf (13.0f).boldened());
    g.setColour (inked (vkText));
    g.drawText (title, juce::Rectangle<int> (12, 0, w - 56, 30), juce::Justification::centredLeft, true);
    if (numPanes() == 0)
    {
        g.setFont (lettersFontOf (13.0f));
        g.setColour (inked (vkDim));
        g.drawText (emptyText, juce::Rectangle<int> (0, 30, w, juce::jmax (0, h - 30)), juce::Justification::centred,
                    true);
    }
}

bool VeskPopoutBase::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape with a modifier is reported as unhandled, so it can travel on to other key handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    // A pending arm takes the first Escape and the window stays open; the next one closes it. With
    // either hook unset, Escape closes at once.
    if (midiLink.armedParam && midiLink.cancelArm && midiLink.armedParam().isNotEmpty())
        midiLink.cancelArm();
    else
        closeContent();
    return true;
}

void VeskPopoutBase::resized()
{
    closeButton.setBounds (getWidth() - 34, 5, 28, 20);
    layoutBody();
    repaint();
}

void VeskPopoutBase::closeContent()
{
    // A content that is shown again needs startSync once more, since nothing here restarts the
    // timer.
    stopTimer();
    hideAndReportClosed (*this);
}

void VeskPopoutBase::timerCallback()
{
    if (processor != nullptr && isVisible())
        sync (false);
}

void VeskPopoutBase::sync (bool force)
{
    if (processor == nullptr)
        return;
    const auto sig = slotSignature();
    if (force || sig != lastSignature)
    {
        // Stored before the rebuild, so a nested unforced sync with the same signature does not
        // rebuild again.
        lastSignature = sig;
        rebuildPanes();
        layoutBody();
        repaint();
        const int panes = numPanes();
        // A changed signature with the same number of panes rebuilds them without this call,
        // unless the sync is forced. The count is stored first, so a sync made from inside the
        // hook compares against the new one.
        if ((force || panes != lastPaneCount) && onPanesChanged)
        {
            lastPaneCount = panes;
            onPanesChanged();
        }
        lastPaneCount = panes;
    }
    refresh();
}

void veskpopout::paintSkinnedTitleBand (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0x2408090Cu));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.fillRect (0, 0, width, 1);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
    g.fillRect (0, height - 1, width, 1);
}

void veskpopout::paintPlainTitleBand (juce::Graphics& g, int width, int height)
{
    g.fillAll (vkBgPanel);
    g.setColour (vkBgDark);
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colour (0xFF262626u));
    g.fillRect (0, height, width, 1);
}

juce::Font VeskPopoutBase::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

void veskLinkPopoutMidiLearn (VeskPopoutBase& popout, VeskAudioProcessor& processor)
{
    // The functions keep this bare pointer, so the processor must outlive every call made through
    // the link.
    auto* p = &processor;
    popout.midiLink.armedParam = [p] { return p->armedId; };
    popout.midiLink.ccForParam = [p] (const juce::String& id) {
        if (id.isEmpty())
            return -1;
        // The map is indexed by controller, so finding a parameter's controller means a search;
        // the lowest match is returned. The check for an empty id above keeps it from matching an
        // empty map entry.
        for (int cc = 0; cc < veskmidi::Map::numCcs; ++cc)
            if (p->learnMap.ids[(size_t) cc] == id)
                return cc;
        return -1;
    };
    popout.midiLink.armParam = [p] (const juce::String& id) { p->midiLearnArm (id, veskclock::nowMs()); };
    popout.midiLink.forgetParam = [p] (const juce::String& id) {
        // Drops a pending arm only if it is for this very parameter, then forgets the lowest
        // controller that holds the id. An arm for another parameter stays pending.
        if (p->armedId.isNotEmpty() && p->armedId == id)
        {
            p->armedId.clear();
            ++p->midiLearnChangeCount;
        }
        if (id.isEmpty())
            return;
        for (int cc = 0; cc < veskmidi::Map::numCcs; ++cc)
            if (p->learnMap.ids[(size_t) cc] == id)
            {
                p->midiLearnForgetCc (cc);
                return;
            }
    };
    popout.midiLink.cancelArm = [p] {
        if (p->armedId.isNotEmpty())
        {
            p->armedId.clear();
            ++p->midiLearnChangeCount;
        }
    };
}
