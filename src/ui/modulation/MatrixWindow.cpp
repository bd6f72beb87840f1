/*
 * Sets up the toolbar once in the constructor, then reacts to clicks, size changes and timer
 * ticks. Clicks change the flags, filter or zoom that the drawing depends on, and a toggle that
 * affects placement also rebuilds the layout. The resized method wraps the toolbar into as many
 * rows as it needs and gives the rest of the window to the graph, so it also runs when the
 * selection changes. Zooming only marks the view as dirty; the next tick saves it, while closing
 * saves at once because a hidden window's timer does nothing.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>
#include <limits>

// The matrix window's component: toolbar, zoom field, view settings, the
// 33 ms timer that keeps it in step with the processor.

namespace
{
// Height of one toolbar row: a 28 pixel button with 3 pixels above and below. The graph's top edge
// and the view centre are derived from it as well.
constexpr int toolbarRowPixels = 34;
constexpr int filterRadioGroup = 9101;

// Gives a button separate colours for its on and off states. The alpha 0x59 is 89 of 255, about 35
// percent.
void colourAsToggle (juce::TextButton& b)
{
    b.setColour (juce::TextButton::buttonColourId, vkBgMid);
    b.setColour (juce::TextButton::buttonOnColourId, vkViolet.withAlpha ((juce::uint8) 0x59));
    b.setColour (juce::TextButton::textColourOffId, vkDim);
    b.setColour (juce::TextButton::textColourOnId, vkAcid);
}

// For buttons that do not latch, so only the off-state colours matter.
void colourAsAction (juce::TextButton& b)
{
    b.setColour (juce::TextButton::buttonColourId, vkBgMid);
    b.setColour (juce::TextButton::textColourOffId, vkDim);
}

/** A toolbar button's width: its caption in the font the button is drawn with, plus padding. The font
    comes from the look-and-feel in effect, so that a caption never outgrows its button. */
int buttonWidth (juce::TextButton& button, const juce::String& caption, int padding)
{
    // The 28 is the height that resized gives the buttons, which the font may depend on. The
    // padding is the total for both sides.
    return juce::roundToInt (veskTextWidth (button.getLookAndFeel().getTextButtonFont (button, 28), caption)) + padding;
}
} // namespace

VeskModMatrix::VeskModMatrix()
{
    setWantsKeyboardFocus (true);
    // All 12 slots have a node from the start, so the nodes can be indexed by slot before the
    // first poll.
    nodes.assign (12, MmNode());

    const auto& names = veskmm::filterNames();
    // Button i takes name i and reports index i, so the name list must hold at least as many
    // entries as there are buttons, in the same order.
    for (size_t i = 0; i < filterButtons.size(); ++i)
    {
        auto& b = filterButtons[i];
        b.setButtonText (names[i]);
        b.setClickingTogglesState (true);
        colourAsToggle (b);
        addAndMakeVisible (b);
        b.setRadioGroupId (filterRadioGroup);
        b.onClick = [this, i] { filterClicked ((int) i); };
    }
    // The first filter means no filtering. It is switched on without notification so that
    // filterClicked does not run during construction.
    filterButtons[0].setToggleState (true, juce::dontSendNotification);

    struct ToggleSpec
    {
        juce::TextButton& button;
        const char* caption;
        const char* tooltip;
    };
    const ToggleSpec toggles[] = {
        { emptySlotsToggle, "EMPTY SLOTS", "Show every MOD slot, including inactive/empty ones." },
        { animateToggle, "ANIMATE", "Animate wire flow and live ring dots from each MOD's current output." },
        { depthArcsToggle, "DEPTH ARCS", "Show a small depth gauge at each wire's midpoint." },
        { textOnlyToggle, "TEXT ONLY", "Replace icons/knobs/arcs with type names and numeric depth values." },
        { layerTargetsToggle, "TARGETS",
          "LAYER: the wires from each MOD to its targets, with their depth arcs and REMAP badges. The target frames stay." },
        { layerControlToggle, "CONTROL",
          "LAYER: control links (TIME SOURCE and IN B dotted wires, and the MOD-to-MOD links such as SYNC MULT)." },
        { layerSettingsToggle, "SETTINGS",
          "LAYER: the chips under each MOD (IN B / FUNC / PROC and the ANCHOR / TRIGGER / ENV TIME / SYNC MULT settings)." },
    };
    for (const auto& t : toggles)
    {
        t.button.setButtonText (t.caption);
        t.button.setClickingTogglesState (true);
        t.button.setTooltip (t.tooltip);
        colourAsToggle (t.button);
        addAndMakeVisible (t.button);
    }
    // The window starts with EMPTY SLOTS and TEXT ONLY off and the other five toggles on. Nothing
    // is written to the settings here.
    setViewFlags (false, true, true, false, true, true, true);
    layerTargetsToggle.onClick = [this] { setLayerShown (0, layerTargetsToggle.getToggleState()); };
    layerControlToggle.onClick = [this] { setLayerShown (1, layerControlToggle.getToggleState()); };
    layerSettingsToggle.onClick = [this] { setLayerShown (2, layerSettingsToggle.getToggleState()); };
    // The last argument asks for a new layout. Only showing empty slots needs one among these
    // four; the others change how the existing layout is drawn.
    emptySlotsToggle.onClick = [this] { toggleSetting (emptySlotsToggle, showEmpty, "modMatrixShowEmpty", true); };
    animateToggle.onClick = [this] { toggleSetting (animateToggle, animateFlow, "modMatrixAnimate", false); };
    depthArcsToggle.onClick = [this] { toggleSetting (depthArcsToggle, depthArcs, "modMatrixDepthArcs", false); };
    textOnlyToggle.onClick = [this] { toggleSetting (textOnlyToggle, textOnly, "modMatrixTextOnly", false); };

    zoomOutButton.setButtonText ("-");
    zoomInButton.setButtonText ("+");
    fitButton.setButtonText ("FIT");
    autoLayoutButton.setButtonText ("AUTO LAYOUT");
    closeButton.setButtonText ("CLOSE");
    for (auto* b : { &zoomOutButton, &zoomInButton, &fitButton, &autoLayoutButton, &closeButton })
    {
        colourAsAction (*b);
        addAndMakeVisible (*b);
    }
    autoLayoutButton.setTooltip ("Reset every MOD tile and section frame back to its automatic position.");
    closeButton.setTooltip ("Close the MOD MATRIX window.");
    // In and out use the same factor, so one click each way returns to the old zoom unless a limit
    // was hit: 100 percent goes to 120 and back.
    zoomOutButton.onClick = [this] { zoomAbout (viewCentre(), zoom / 1.2f); };
    zoomInButton.onClick = [this] { zoomAbout (viewCentre(), zoom * 1.2f); };
    fitButton.onClick = [this] {
        fitToView();
        viewDirty = true;
        repaint();
    };
    // Both the stored positions and the record of moved items must be empty before the rebuild, or
    // it could still find manual placements. The result is then saved at once.
    autoLayoutButton.onClick = [this] {
        layoutPositions.clear();
        movedKeys.clear();
        rebuildLayout();
        fitToView();
        writeLayoutQuietly();
        repaint();
    };
    closeButton.onClick = [this] { close(); };

    zoomLabel.setJustificationType (juce::Justification::centred);
    zoomLabel.setColour (juce::Label::textColourId, vkText);
    zoomLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    zoomLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    // Opens on a single or double click. The final false keeps the typed text when focus is lost,
    // so clicking elsewhere commits it.
    zoomLabel.setEditable (true, true, false);
    zoomLabel.setTooltip ("Click to type a zoom level.");
    // The label creates its text editor anew for each edit, so the limits have to be applied every
    // time it opens. The allowed characters are those parseZoomText understands.
    zoomLabel.onEditorShow = [this] {
        if (auto* editor = zoomLabel.getCurrentTextEditor())
        {
            editor->setInputRestrictions (8, "0123456789.x%");
            editor->setJustification (juce::Justification::centred);
            editor->selectAll();
        }
    };
    zoomLabel.onTextChange = [this] { commitZoomText (zoomLabel.getText()); };
    addAndMakeVisible (zoomLabel);
    refreshZoomLabel();

    clearHighlightButton.setButtonText ("CLEAR HIGHLIGHT");
    colourAsAction (clearHighlightButton);
    // Added hidden; resized shows it once something is selected and makes room for it in the
    // toolbar.
    addChildComponent (clearHighlightButton);
    clearHighlightButton.setColour (juce::TextButton::buttonColourId, vkViolet.withAlpha ((juce::uint8) 0x40));
    clearHighlightButton.setColour (juce::TextButton::textColourOffId, vkAcid);
    clearHighlightButton.setTooltip ("Clear the current selection and highlight.");
    clearHighlightButton.onClick = [this] {
        if (selection.isEmpty() && hover.isEmpty())
            return;
        selection = hover = {};
        resized();
        repaint();
    };

    renameEditor.setMultiLine (false);
    renameEditor.setReturnKeyStartsNewLine (false);
    renameEditor.setInputRestrictions (24);
    renameEditor.setJustification (juce::Justification::centred);
    renameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xF0101010));
    renameEditor.setColour (juce::TextEditor::textColourId, vkText);
    renameEditor.setColour (juce::TextEditor::outlineColourId, vkViolet.withAlpha ((juce::uint8) 0xB2));
    renameEditor.setColour (juce::TextEditor::focusedOutlineColourId, vkViolet);
    addChildComponent (renameEditor);
    // Return and loss of focus both go to commitRename with different flags, and only Escape goes
    // to cancelRename.
    renameEditor.onReturnKey = [this] { commitRename (true); };
    renameEditor.onFocusLost = [this] { commitRename (false); };
    renameEditor.onEscapeKey = [this] { cancelRename(); };
    setUpInspectorButtons();

    // About 30 ticks a second. It starts last, when the controls are already set up.
    startTimer (33);
}

// Stops the ticks before the members that the callback reads are destroyed.
VeskModMatrix::~VeskModMatrix() { stopTimer(); }

// Sets the seven flags and their buttons together so that they cannot disagree. It neither stores
// the settings nor rebuilds the layout, which is left to the caller.
void VeskModMatrix::setViewFlags (bool empty, bool animate, bool arcs, bool text, bool targets, bool control,
                                  bool settings)
{
    showEmpty = empty;
    animateFlow = animate;
    depthArcs = arcs;
    textOnly = text;
    layerTargets = targets;
    layerControl = control;
    layerSettings = settings;
    // Without notification the buttons' click handlers stay silent, which would otherwise write
    // each value back to the settings.
    for (auto [button, on] : { std::pair<juce::TextButton*, bool> { &layerTargetsToggle, targets },
                               { &layerControlToggle, control },
                               { &layerSettingsToggle, settings },
                               { &emptySlotsToggle, empty },
                               { &animateToggle, animate },
                               { &depthArcsToggle, arcs },
                               { &textOnlyToggle, text } })
        button->setToggleState (on, juce::dontSendNotification);
}

// Stores the flag as 1 or 0. Without a processor there is nowhere to store it, and the change
// lasts only as long as the window object.
void VeskModMatrix::storeSetting (const char* key, bool on)
{
    if (proc != nullptr)
        proc->settings().setValue (key, on ? 1 : 0);
}

// Runs after the button has flipped, so the flag follows the button and not the other way round.
void VeskModMatrix::toggleSetting (juce::TextButton& toggle, bool& flag, const char* key, bool relayout)
{
    flag = toggle.getToggleState();
    storeSetting (key, flag);
    if (relayout)
        rebuildLayout();
    // Compares addresses to recognise the animation flag, so callers must pass the member itself.
    // Animation is repainted by the timer and needs no paint here.
    if (&flag != &animateFlow)
        repaint();
}

// Layer 0 is targets, 1 is control and any other number is settings. The button is set as well, so
// the method also works when the call did not come from a click.
void VeskModMatrix::setLayerShown (int layer, bool shown)
{
    auto& flag = layer == 0 ? layerTargets : (layer == 1 ? layerControl : layerSettings);
    auto& toggle = layer == 0 ? layerTargetsToggle : (layer == 1 ? layerControlToggle : layerSettingsToggle);
    flag = shown;
    toggle.setToggleState (shown, juce::dontSendNotification);
    storeSetting (layer == 0 ? "modMatrixLayerTargets" : (layer == 1 ? "modMatrixLayerControl" : "modMatrixLayerSettings"),
                  shown);
    rebuildLayout();
    repaint();
}

void VeskModMatrix::filterClicked (int index)
{
    // An empty string stands for no filter. Choosing that first entry also drops the selection and
    // hover, while the other filters keep them.
    filter = index == 0 ? juce::String() : juce::String (veskmm::filterNames()[(size_t) index]);
    if (index == 0 && ! (selection.isEmpty() && hover.isEmpty()))
    {
        selection = hover = {};
        resized();
        repaint();
    }
    rebuildLayout();
    viewDirty = true;
    repaint();
}

// Centre of the area below the toolbar, counted from that area's top left corner: a window of 800
// by 568 with two toolbar rows gives (400, 250).
juce::Point<float> VeskModMatrix::viewCentre() const
{
    return { (float) getWidth() / 2.0f, (float) (getHeight() - toolbarRowPixels * toolbarRows) / 2.0f };
}

// Changes the zoom, clamped to its limits, while the graph point under the anchor stays put. With
// anchor 400, pan 100 and zoom 1 that point is 300; at zoom 1.2 the pan becomes 400 - 360 = 40.
void VeskModMatrix::zoomAbout (juce::Point<float> anchor, float newZoom)
{
    const float z = juce::jmax (veskmm::minZoom, juce::jmin (veskmm::maxZoom, newZoom));
    const float larger = juce::jmax (std::abs (z), std::abs (zoom));
    // The tolerance scales with the zoom, so a step that the limits cancel out causes neither a
    // save nor a repaint.
    if (std::abs (z - zoom) <= std::numeric_limits<float>::epsilon() * larger
        || std::abs (z - zoom) <= std::numeric_limits<float>::min())
        return;
    const auto world = (anchor - pan) / zoom;
    zoom = z;
    pan = anchor - world * z;
    viewDirty = true;
    repaint();
}

// Reads "150%" and plain "150" as 1.5, and "1.5x" as 1.5 too. Text without a number parses as 0
// and is rejected like zero and negative values; limits are applied later by zoomAbout.
std::optional<float> VeskModMatrix::parseZoomText (const juce::String& text)
{
    auto t = text.trim();
    const bool factor = t.endsWithIgnoreCase ("x");
    if (factor || t.endsWith ("%"))
        t = t.dropLastCharacters (1);
    const double v = t.trim().getDoubleValue();
    if (! (v > 0.0) || ! std::isfinite (v))
        return std::nullopt;
    return (float) (factor ? v : v / 100.0);
}

void VeskModMatrix::commitZoomText (const juce::String& text)
{
    if (const auto z = parseZoomText (text))
        zoomAbout (graphArea.getCentre() - graphOrigin(), *z);
    // Runs for bad input too, so rejected or clamped text is replaced by the zoom actually in use.
    refreshZoomLabel();
}

void VeskModMatrix::refreshZoomLabel()
{
    // Leaves the text alone while the user is typing in it.
    if (zoomLabel.isBeingEdited())
        return;
    // A notification would lead back into commitZoomText and round the zoom itself: 1.234 is shown
    // as 123% and would be committed as 1.23.
    zoomLabel.setText (juce::String (juce::roundToInt (zoom * 100.0f)) + "%", juce::dontSendNotification);
}

// Lays out the toolbar in two groups: the left one wraps over rows, and the right one shares the
// last row if it fits or takes a row of its own. Other methods call it directly when the selection
// changes, since the clear-highlight button takes up space.
void VeskModMatrix::resized()
{
    struct Item
    {
        juce::Component* component;
        int width;
    };
    clearHighlightButton.setVisible (! selection.isEmpty());

    // An entry without a component only reserves width: 132 here for the title and, in the right
    // group, 44 for the zoom label.
    std::vector<Item> left { { nullptr, 132 } };
    for (auto& b : filterButtons)
        left.push_back ({ &b, buttonWidth (b, b.getButtonText(), 20) });
    for (auto* t : { &emptySlotsToggle, &animateToggle, &depthArcsToggle, &textOnlyToggle, &layerTargetsToggle,
                     &layerControlToggle, &layerSettingsToggle })
        left.push_back ({ t, buttonWidth (*t, t->getButtonText(), 20) });
    if (clearHighlightButton.isVisible())
        left.push_back ({ &clearHighlightButton, buttonWidth (clearHighlightButton, "CLEAR HIGHLIGHT", 20) });
    const Item right[] = { { &zoomOutButton, buttonWidth (zoomOutButton, "-", 16) },
                           { nullptr, 44 },
                           { &zoomInButton, buttonWidth (zoomInButton, "+", 16) },
                           { &fitButton, buttonWidth (fitButton, "FIT", 20) },
                           { &autoLayoutButton, buttonWidth (autoLayoutButton, "AUTO LAYOUT", 20) },
                           { &closeButton, buttonWidth (closeButton, "CLOSE", 20) } };

    // Leaves 8 pixels at each side and never drops below 100, however narrow the window gets.
    const int usable = juce::jmax (getWidth(), 116) - 16;
    std::vector<std::vector<Item>> rows (1);
    int rowWidth = 0;
    for (const auto& item : left)
    {
        // An empty row accepts any item, so one wider than the window still gets placed instead of
        // leaving a blank row behind.
        if (! rows.back().empty() && rowWidth + 4 + item.width > usable)
        {
            rows.emplace_back();
            rowWidth = 0;
        }
        rowWidth += item.width + (rows.back().empty() ? 0 : 4);
        rows.back().push_back (item);
    }
    // Fixed allowance for the gaps of 4 pixels: with n items in the last left row and six on the
    // right there are n + 5 gaps, or 4n + 20, which leaves 4 to spare.
    int need = 24 + 4 * juce::jmax ((int) rows.back().size(), 1);
    for (const auto& item : right)
        need += item.width;
    for (const auto& item : rows.back())
        need += item.width;
    const bool rightOwnRow = need > usable;
    toolbarRows = (int) rows.size() + (rightOwnRow ? 1 : 0);

    for (size_t r = 0; r < rows.size(); ++r)
    {
        int x = 8;
        const int y = toolbarRowPixels * (int) r + 3;
        for (const auto& item : rows[r])
        {
            if (item.component != nullptr)
                item.component->setBounds (x, y, item.width, 28);
            else
                titleArea = juce::Rectangle<int> (x, toolbarRowPixels * (int) r, item.width, toolbarRowPixels).toFloat();
            x += item.width + 4;
        }
    }
    const int rightRow = rightOwnRow ? (int) rows.size() : (int) rows.size() - 1;
    const int ry = toolbarRowPixels * rightRow + 3;
    int x = getWidth() - 8;
    // Works inwards from the right edge, so the list is walked backwards and CLOSE ends up
    // outermost.
    for (int i = (int) std::size (right); --i >= 0;)
    {
        x -= right[i].width;
        if (right[i].component != nullptr)
        {
            right[i].component->setBounds (x, ry, right[i].width, 28);
        }
        else
        {
            zoomLabelArea = juce::Rectangle<int> (x, ry, 44, 28).toFloat();
            zoomLabel.setBounds (zoomLabelArea.toNearestInt());
        }
        x -= 4;
    }

    const int top = toolbarRowPixels * toolbarRows;
    // The height is held at zero or more for windows shorter than their own toolbar.
    graphArea = juce::Rectangle<int> (0, top, getWidth(), juce::jmax (getHeight() - top, 0)).toFloat();

    auto* lnf = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    const auto font = lnf != nullptr ? lnf->numbersFont (13.0f) : veskLettersFont (13.0f, juce::Font::plain);
    // This method runs often, so the font is set only when it differs, avoiding needless label
    // updates.
    if (zoomLabel.getFont() != font)
        zoomLabel.setFont (font);
    layoutInspector();
}

void VeskModMatrix::lookAndFeelChanged()
{
    // The toolbar measures its captions in the look-and-feel's button font.
    resized();
}

void VeskModMatrix::timerCallback()
{
    // A hidden window skips everything, and a state loaded meanwhile is still noticed once it is
    // shown, because lastLoadCounter has not moved.
    if (! isVisible())
        return;
    // A changed counter means that the processor has loaded a new state. The reload comes before
    // the save below, so the old layout is not written over the one just loaded.
    if (proc != nullptr && proc->loadCounter.load() != lastLoadCounter)
    {
        lastLoadCounter = proc->loadCounter.load();
        reloadAfterStateChange();
    }
    // Any number of zoom changes between two ticks leads to a single write.
    if (viewDirty)
    {
        viewDirty = false;
        writeLayoutQuietly();
    }
    pollModel();
    // The inspected slot's controls follow a changed source, sync or step domain.
    if (! selection.isEmpty())
        layoutInspector();
    // Only what moves repaints: a still window costs no paint per tick.
    if (animateFlow && liveDrawingMoved())
        repaint();
}

// The order matters: stored positions are loaded first, then the signature is cleared so that the
// poll cannot match the model from before the load, and the view is fitted last, to the new
// content.
void VeskModMatrix::reloadAfterStateChange()
{
    loadLayoutFromState (false);
    modelSig = {};
    pollModel();
    fitToView();
    repaint();
}

// Saves without waiting for a tick, since the timer callback returns early once the window is
// hidden. The dirty flag is cleared because this write already covers it.
void VeskModMatrix::close()
{
    viewDirty = false;
    writeLayoutQuietly();
    hideAndReportClosed (*this);
}
