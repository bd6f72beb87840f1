/*
 * Keeps the editor window's size, zoom and children in step. The constructor moves the header
 * controls from the panel into the top bar, wires the panel's callbacks and sets the first size.
 * From then on a size change or a new panel layout runs applyScale, which takes the width as the
 * master value, derives the zoom and height from it, and lays out the children once the height
 * matches. The static helpers above the editor do the arithmetic for the display cap, window
 * position and scroll range from plain values. The destructor unhooks the listeners and callbacks
 * before the members go.
 */
#include "ui/editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/KeysElsewhere.h"
#include "ui/common/UiBorderIndex.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskBorder.h"

#include <cmath>

namespace
{
// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway (double v) { return (int) std::lround (v); }

juce::String boundsText (juce::Rectangle<int> r) { return r.toString(); }
} // namespace

// Window constrainer ---------------------------------------------------------------

int VeskWindowConstrainer::displayCapPx (juce::Rectangle<int> screenBounds, double peerScale,
                                         const veskdisplays::List& displays, juce::BorderSize<int> frame)
{
    const auto* display = veskdisplays::holdingMost (displays, frame.addedTo (screenBounds));
    // 100000 lies above every height the fit asks for in practice, so without a display the
    // panel's own height decides.
    if (display == nullptr)
    {
        VeskDiagLog::lineIfChanged ("CAP", "onScreen=" + boundsText (screenBounds)
                                               + " getDisplayForRect=NULL -> cap=100000 (UNCAPPED)");
        return 100000;
    }
    // The 95 % holds for the whole window, so its frame comes off the editor's share.
    const int frameH = frame.getTopAndBottom();
    // For a user area 1040 high and a frame of 30, the cap is 988 - 30 = 958.
    const int cap = roundHalfAway (display->userArea.getHeight() * 0.95) - frameH;
    VeskDiagLog::lineIfChanged ("CAP", "onScreen=" + boundsText (screenBounds) + " display userArea="
                                           + boundsText (display->userArea) + " totalArea=" + boundsText (display->totalArea)
                                           + " scale=" + juce::String (display->scale) + " peerScale="
                                           + juce::String (peerScale)
                                           + (frameH != 0 ? " frameH=" + juce::String (frameH) : juce::String())
                                           + " -> cap=" + juce::String (cap));
    return cap;
}

juce::Point<int> VeskWindowConstrainer::positionOnDisplay (juce::Rectangle<int> windowBounds,
                                                           const veskdisplays::List& displays)
{
    const auto* display = veskdisplays::holdingMost (displays, windowBounds);
    if (display == nullptr)
        return windowBounds.getPosition();
    const auto area = display->userArea;
    const auto w = windowBounds;
    // The inner jmin pulls the right and bottom edges in, then the outer jmax has the last word
    // for the left and top. In an area from 0 to 1920, a 900 wide window at x 1500 moves to 1020;
    // a 2000 wide one gets min (x, -80) and ends at 0, hanging over on the right.
    return { juce::jmax (area.getX(), juce::jmin (w.getX(), area.getRight() - w.getWidth())),
             juce::jmax (area.getY(), juce::jmin (w.getY(), area.getBottom() - w.getHeight())) };
}

void VeskInputBlocker::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x33)); }

VeskWindowFit veskFitEditorWindow (int natH, int width, int capPx)
{
    // The lower bound keeps the scale above zero for a width of 0, as before the first layout.
    const double s = juce::jmax (0.0001, width / 900.0);
    const int wantH = roundHalfAway (natH * s);
    VeskWindowFit fit;
    // The lower bound is applied after the cap and so wins over it. Example: natH 800, width 1350
    // and cap 1000 give s = 1.5, a wanted height of 1200 and a fitted height of 1000; the window
    // then shows 1000 / 1.5 = 667 design pixels and maxScrollY is 133.
    fit.height = juce::jmax (juce::jmin (wantH, capPx), roundHalfAway (92.0 * s));
    const double z = width / 900.0;
    // A width of 0 has no usable zoom; the whole panel then counts as visible, which makes the
    // scroll range 0.
    fit.viewportDesignH = z > 0.0 ? roundHalfAway (fit.height / z) : natH;
    fit.maxScrollY = juce::jmax (0, natH - fit.viewportDesignH);
    return fit;
}

// Editor -----------------------------------------------------------------------------

VeskAudioProcessorEditor::VeskAudioProcessorEditor (VeskAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), content (p), topBar (content), resizer (this, &constrainer)
{
    topBar.setOpaque (true);
    // The moved controls take their look from their parent, so the bar needs the panel's. The bar
    // is declared after content and is destroyed before the look-and-feel it points to.
    topBar.setLookAndFeel (&content.mainLookAndFeel);

    setOpaque (true);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (content);
    addAndMakeVisible (topBar);

    juce::Component* header[] = { &content.presetBox,   &content.prevPresetButton, &content.nextPresetButton,
                                  &content.starButton,  &content.saveButton,       &content.deleteButton,
                                  &content.resetButton, &content.undoButton,       &content.redoButton,
                                  &content.panicButton, &content.exportButton,     &content.importButton,
                                  &content.sampleButton, &content.refineButton,    &content.helpButton,
                                  &content.gearButton };
    // Moved as the panel set them up: a control it keeps hidden (REFINE without an estimate) stays hidden.
    for (auto* control : header)
        topBar.addChildComponent (control);
    // Only the stand-alone application gets the tempo controls in the bar; in a host they stay
    // children of the panel.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        topBar.addChildComponent (content.bpmField);
        topBar.addChildComponent (content.tapButton);
    }
    topBar.addMouseListener (&content.helpMouseListener, true);
    // A press on a header control starts a fresh undo step, as one on the panel does.
    topBar.addMouseListener (&content.undoGestureListener, true);

    content.refreshContrastMode();
    content.refreshUiBorder();

    addChildComponent (inputBlocker);
    // This callback and onLayoutChanged capture the editor, so the destructor has to clear both.
    content.onEditorWindowOpenChanged = [this] (bool open) { setInputBlocked (open); };

    addAndMakeVisible (resizer);
    // Being always on top, the corner stays above the blocker even after setInputBlocked brings
    // that to the front.
    resizer.setAlwaysOnTop (true);

    content.onLayoutChanged = [this] { applyScale(); };

    // Widths from 450 to 1800 are zooms from 0.5 to 2. The height limits hold only until
    // applyScale replaces them with the fitted height.
    constrainer.setSizeLimits (450, 100, 1800, 6000);
    setResizable (true, false);
    setConstrainer (&constrainer);

    // The saved zoom is read before setSize, because the resize runs applyScale, which writes
    // uiScale back. The limits match the constrainer's widths: 0.5 gives 450 and 2.0 gives 1800.
    const float s = juce::jlimit (0.5f, 2.0f, (float) processor.getParameterState().state.getProperty ("uiScale", 1.0));
    setSize (roundHalfAway (900.0 * s), roundHalfAway (content.getHeight() * (double) s));

    // Runs once: timerCallback stops the timer before it does its work.
    startTimer (60);

    VeskDiagLog::wheelCounters.content.exchange (0);
    VeskDiagLog::wheelCounters.knob.exchange (0);
    VeskDiagLog::wheelCounters.any.exchange (0);
    VeskDiagLog::line ("EDITOR OPEN (wheel counters reset)");

    addMouseListener (&wheelSpy, true);
}

VeskAudioProcessorEditor::~VeskAudioProcessorEditor()
{
    removeMouseListener (&wheelSpy);
    topBar.removeMouseListener (&content.undoGestureListener);
    stopTimer();
    inputBlocker.setVisible (false);
    setLookAndFeel (nullptr);
    // Content is the first of the members declared here and is destroyed last. A callback fired
    // during its destruction would otherwise reach an editor whose blocker and resizer are already
    // gone.
    content.onLayoutChanged = nullptr;
    content.onEditorWindowOpenChanged = nullptr;
}

void VeskAudioProcessorEditor::setInputBlocked (bool blocked)
{
    if (blocked)
    {
        inputBlocker.setVisible (true);
        inputBlocker.toFront (false);
    }
    else
    {
        inputBlocker.setVisible (false);
    }
}

juce::ResizableWindow* VeskAudioProcessorEditor::standaloneWindow() const
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return nullptr;
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());
    // Null as well while the editor is not yet inside a desktop window; callers then act as in a
    // plug-in host, with an empty frame and no moving.
    return window != nullptr && window->isOnDesktop() ? window : nullptr;
}

juce::BorderSize<int> VeskAudioProcessorEditor::standaloneFrame() const
{
    auto* window = standaloneWindow();
    if (window == nullptr)
        return {};
    auto frame = window->getContentComponentBorder();
    if (auto* peer = window->getPeer())
        if (const auto native = peer->getFrameSizeIfPresent())
            frame = native->addedTo (frame);
    // Measured by position only: while the editor resizes, the window has not
    // followed yet, so its bottom edge says nothing about the frame.
    if (auto* inner = window->getContentComponent())
        frame.setTop (frame.getTop() + juce::jmax (0, getScreenY() - inner->getScreenY()));
    return frame;
}

void VeskAudioProcessorEditor::keepStandaloneWindowOnDisplay (juce::BorderSize<int> frame)
{
    auto* window = standaloneWindow();
    if (window == nullptr)
        return;
    const auto whole = frame.addedTo (getScreenBounds());
    const auto at = VeskWindowConstrainer::positionOnDisplay (whole, veskdisplays::current());
    // The window moves by the difference and not to the computed point, since that point belongs
    // to the outer frame, which may start left of and above the window's own position. A frame
    // that must go from y 700 to 640 moves the window by -60.
    if (at != whole.getPosition())
        window->setTopLeftPosition (window->getPosition() + (at - whole.getPosition()));
}

void VeskAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (vkBgPanel); }

void VeskAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    const int idx = veskborder::indexFor (processor);
    // An index outside 0 to 5 means no border. The line is 2 px thick up to a width of 900 and
    // grows with the zoom from there, to 4 px at 1800.
    if (idx >= 0 && idx <= 5)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setColour (veskborder::colour (idx).withAlpha ((juce::uint8) 0x66));
        g.drawRect (getLocalBounds().toFloat(), juce::jmax (2.0f * (float) getWidth() / 900.0f, 2.0f));
    }
    if (fileDragHover)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.fillAll (vkAcid.withAlpha ((juce::uint8) 0x12));
        g.setColour (vkAcid.withAlpha ((juce::uint8) 0x99));
        g.drawRect (juce::Rectangle<float> (2.0f, 2.0f, (float) juce::jmax (getWidth() - 4, 0),
                                            (float) juce::jmax (getHeight() - 4, 0)),
                    2.0f);
    }
}

bool VeskAudioProcessorEditor::keyPressed (const juce::KeyPress& key) { return content.keyPressed (key); }

void VeskAudioProcessorEditor::resized() { applyScale(); }

// Works in one or two passes: when the height is wrong it only corrects that, and the resize
// enters this method again to do the layout.
void VeskAudioProcessorEditor::applyScale()
{
    const int natH = content.totalHeight();
    auto* peer = getPeer();
    const double peerScale = peer != nullptr ? peer->getPlatformScaleFactor() : 1.0;
    const auto screenBounds = getScreenBounds();
    const auto frame = standaloneFrame();
    const int cap = VeskWindowConstrainer::displayCapPx (screenBounds, peerScale, veskdisplays::current(), frame);
    const auto fit = veskFitEditorWindow (natH, getWidth(), cap);
    const int h = fit.height;

    // Equal minimum and maximum heights leave a corner drag only the width to choose; the height
    // follows from it.
    constrainer.setSizeLimits (450, h, 1800, h);

    if (getHeight() != h)
    {
        const bool grows = h > getHeight();
        // setSize calls resized at once, so the nested pass has already placed the children when
        // it returns. The window is moved only afterwards, when the screen bounds hold the new
        // height, and the early return keeps this pass from laying out with its older values.
        setSize (getWidth(), h);
        if (grows)
            keepStandaloneWindowOnDisplay (frame);
        return;
    }

    // Panel and bar keep their 900 pixel design width and are enlarged by the transform alone: at
    // a width of 1350 everything in them is drawn at 1.5.
    const float z = (float) getWidth() / 900.0f;
    const auto scale = juce::AffineTransform::scale (z);
    content.setTransform (scale);
    content.setBounds (0, 0, 900, natH);
    topBar.setTransform (scale);
    topBar.setBounds (0, 0, 900, VeskEditorContent::topStripHeight);

    content.maxScrollY = fit.maxScrollY;
    // The first time the panel becomes scrollable, the scroll time is stamped as if it had just
    // scrolled; the flag keeps later fits from doing so again.
    if (content.maxScrollY > 0 && ! content.scrollRangeSeen)
    {
        content.scrollRangeSeen = true;
        content.lastScrollMs = veskclock::nowMs();
    }
    // A taller window or a shorter panel shrinks the range: an offset of 133 with a new maximum of
    // 50 becomes 50. The panel's bounds may be unchanged, in which case setBounds lays nothing
    // out, hence the direct call to resized.
    const int clamped = juce::jlimit (0, content.maxScrollY, content.scrollY);
    if (clamped != content.scrollY)
    {
        content.scrollY = clamped;
        content.resized();
    }

    VeskDiagLog::lineIfChanged ("SCALE", scaleTrace (screenBounds, peerScale, natH, h, cap, fit.viewportDesignH));

    // These two are not transformed, so they take window pixels and the corner stays 18 px at any
    // zoom.
    resizer.setBounds (getWidth() - 18, getHeight() - 18, 18, 18);
    inputBlocker.setBounds (getLocalBounds());

    // The state's copy is what the constructor reads back. It is written without an undo manager,
    // so resizing leaves no undo step.
    processor.getParameterState().state.setProperty ("uiScale", (double) z, nullptr);
    processor.settings().setValue ("uiScale", (double) z);
    vkAlertScale() = z;
}

juce::String VeskAudioProcessorEditor::scaleTrace (juce::Rectangle<int> screenBounds, double peerScale, int natH,
                                                    int h, int cap, int viewportDesignH) const
{
    // The scroll offset stays out: this text is compared with the last one written
    // under its key, and every wheel step would otherwise make a new entry.
    const auto displays = veskdisplays::current();
    juce::String t = "applyScale | displays=" + juce::String ((int) displays.size());
    for (size_t i = 0; i < displays.size(); ++i)
    {
        const auto& d = displays[i];
        t << "\n    display[" << (int) i << "] main=" << (d.isMain ? 1 : 0) << " total=" << boundsText (d.totalArea)
          << " user=" << boundsText (d.userArea) << " scale=" << d.scale << " dpi=" << d.dpi;
    }
    // The wantH written here is the fitted height, with the cap already applied.
    t << "\n    growToFitHeight(onScreen=" << boundsText (screenBounds) << " natH=" << natH << ") -> wantH=" << h
      << " currentH=" << getHeight() << " displayCapPx=" << cap;
    t << "\n    capDisplay=";
    if (const auto* d = veskdisplays::holdingMost (displays, screenBounds))
        t << "user=" << boundsText (d->userArea) << " scale=" << d->scale
          << " cap95=" << roundHalfAway (d->userArea.getHeight() * 0.95);
    else
        t << "NONE(cap=100000)";
    t << "\n    screenBounds=" << boundsText (screenBounds);
    if (auto* peer = getPeer())
        t << " peerBounds=" << boundsText (peer->getBounds()) << " peerScale=" << peerScale;
    else
        t << " peer=none";
    t << "\n    editorSize=" << getWidth() << "x" << getHeight() << " scale=" << (getWidth() / 900.0)
      << " contentDesignH=" << natH << " wantH=" << h << " viewportDesignH=" << viewportDesignH
      << " maxScrollY=" << content.maxScrollY << " ctxScale=" << getApproximateScaleFactorForComponent (this);
    return t;
}

void VeskAudioProcessorEditor::timerCallback()
{
    stopTimer();
    const int w = getWidth();
    // Setting an unchanged size would do nothing; going one pixel wider and back makes two real
    // changes, so applyScale runs again and ends at the original width.
    setSize (w + 1, getHeight());
    setSize (w, getHeight());
    // The editor takes the keys once it is laid out, unless one of its pop-out
    // windows opened meanwhile and already holds them.
    if (! hasKeyboardFocus (true) && ! veskKeysHeldByAnotherWindow (*this))
        grabKeyboardFocus();
}

void VeskAudioProcessorEditor::visibilityChanged()
{
    // isShowing also depends on the parents, so pop-outs are closed when a surrounding window is
    // hidden too.
    if (isShowing())
        return;
    content.forceClosePopoutsOnHide();
}
