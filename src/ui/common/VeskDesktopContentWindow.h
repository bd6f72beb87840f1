#pragma once

#include "ui/common/AlwaysOnTop.h"
#include "ui/common/CarapaceWindowSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/PopoutContentHooks.h"
#include "ui/common/PopoutWindowTable.h"
#include "ui/common/UiBorderIndex.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskDesktopPanel.h"
#include "ui/common/VeskPopoutBase.h"
#include "ui/common/VeskWindowKnobHost.h"

#include <cmath>
#include <type_traits>

/** A pop-out window: a borderless always-on-top desktop window next to the
    editor that holds one editor content `T` by value, at the size, position
    and zoom remembered under its name in the per-user settings. It is dragged
    by the content's title strip, resized by a six-pixel border, zoomed with
    Ctrl or Alt and the wheel, and follows the editor when the editor moves.
    It takes the keyboard when it opens, closes on Escape (unless its content
    uses the key) and hands the keyboard back to the editor when it closes.
    Created closed; the opener fills the callbacks and calls `openWindow`. */
template <typename T>
class VeskDesktopContentWindow : public juce::Component,
                                 public VeskDesktopPanel,
                                 public VeskWindowKnobHost,
                                 public veskcarapace::WindowSkin
{
public:
    static constexpr bool paneFitting = std::is_base_of_v<VeskPopoutBase, T>;
    static constexpr double listenDesignW = 460.0, listenDesignH = 605.0;

    VeskDesktopContentWindow (const juce::String& windowName, int defaultW, int defaultH, int minW, int minH)
        : VeskDesktopPanel (static_cast<juce::Component&> (*this)),
          veskcarapace::WindowSkin (static_cast<juce::Component&> (*this), windowName),
          name (windowName), defaultWidth (defaultW), defaultHeight (defaultH), minWidth (minW), minHeight (minH),
          fixedAspect (veskPopoutWindow (windowName).sizing == VeskWindowSizing::fixedAspect),
          resizeBorder (this, &fitConstrainer)
    {
        origin = &content;
        resizeBorder.setBorderThickness (juce::BorderSize<int> (6));
        setOpaque (true);
        // The window takes the keys when its content takes none itself, so
        // that Escape closes every pop-out.
        setWantsKeyboardFocus (true);
        addAndMakeVisible (content);

        content.onDragHandleDown = [this] (const juce::MouseEvent& e) { dragPress (e); };
        content.onDragHandleDrag = [this] (const juce::MouseEvent& e) { dragMove (e); };
        content.onDragHandleUp = [this] (const juce::MouseEvent&) { endDrag(); };
        content.dragHandleCursor = [this] (juce::Point<int> p) { return dragCursorAt (p); };
        content.onClose = [this] { closeRoutine(); };
        if constexpr (paneFitting)
        {
            content.onPanesChanged = [this] { refit(); };
            fitConstrainer.fitSize = [this] (int physicalWidth) {
                const int requested = (int) std::lround (physicalWidth / zoom);
                return fitPhysical (requested, areaForWindow (getBounds()));
            };
        }
        if (fixedAspect)
            fitConstrainer.setFixedAspectRatio (listenDesignW / listenDesignH);

        addAndMakeVisible (resizeBorder);
        resizeBorder.toFront (false);
        resizeBorder.onResizeEnd = [this] { persistGeometry(); };
    }

    ~VeskDesktopContentWindow() override
    {
        VeskDialogs::unregisterAlwaysOnTopWindow (this);
        setLookAndFeel (nullptr);
        setVisible (false);
        if (isOnDesktop())
            removeFromDesktop();
        stopFollowing();
    }

    /** Opens (or reopens) the window beside the editor. */
    void openWindow (VeskAudioProcessor* p, juce::Rectangle<int> anchorScreenBounds, juce::Component* anchorComponent)
    {
        processor = p;
        veskborder::publish (*this, p != nullptr ? veskborder::indexFor (*p) : -1);

        const auto stored = p != nullptr ? veskdesktop::readGeometry (*p, name) : veskdesktop::StoredGeometry();
        zoom = juce::jlimit (0.6, 2.0, stored.zoom);
        const bool sizeStored = stored.w > 0 && stored.h > 0;
        juce::Point<int> size = sizeStored ? juce::Point<int> (stored.w, stored.h)
                                           : juce::Point<int> ((int) std::lround (defaultWidth * zoom),
                                                               (int) std::lround (defaultHeight * zoom));
        const auto displays = veskdisplays::current();
        const auto area = veskdesktop::userAreaFor (anchorScreenBounds, { 0, 0, size.x, size.y }, displays);

        if (fixedAspect)
        {
            zoom = juce::jmax (0.3, juce::jmin (zoom, area.getWidth() / listenDesignW, area.getHeight() / listenDesignH));
            size = { (int) std::lround (listenDesignW * zoom), (int) std::lround (listenDesignH * zoom) };
        }
        else
        {
            size.x = veskdesktop::clampLength (size.x, (int) std::lround (minWidth * zoom), area.getWidth());
            size.y = veskdesktop::clampLength (size.y, (int) std::lround (minHeight * zoom), area.getHeight());
            if constexpr (paneFitting)
            {
                requestedFitWidth = sizeStored ? (int) std::lround (size.x / zoom) : veskdesktop::noRequestedWidth;
                fitRequestPending = true;
                size = fitPhysical (requestedFitWidth, area);
            }
        }

        juce::Point<int> position;
        if (stored.x != veskdesktop::noPosition && stored.y != veskdesktop::noPosition && ! displays.empty())
            position = anchorScreenBounds.getPosition() + juce::Point<int> (stored.x, stored.y);
        else
            position = { anchorScreenBounds.getX() + anchorScreenBounds.getWidth() / 2 - size.x / 2,
                         anchorScreenBounds.getY() + anchorScreenBounds.getHeight() / 2 - size.y / 2 };
        position = veskdesktop::placeInArea (position, size, area);

        if (! isOnDesktop())
            addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
        veskdesktop::keepAboveOwner (*this, anchorComponent);
        VeskDialogs::registerAlwaysOnTopWindow (this);

        setBounds (position.x, position.y, size.x, size.y);
        start();
        // The content hid itself when the window last closed; it is shown
        // before the window takes the keyboard, so that it can take them.
        content.setVisible (true);
        setVisible (true);
        toFront (true);
        if (content.getWantsKeyboardFocus())
            content.grabKeyboardFocus();
        repaint();

        anchor = anchorComponent;
        if (anchorComponent != nullptr)
        {
            startFollowing (*anchorComponent);
        }
        else
        {
            followed = nullptr;
            lastFollowedPos = {};
            lastWindowPos = getPosition();
        }
    }

    /** Closes the window at once when its content is visible. */
    void forceClose()
    {
        if (content.isVisible())
            content.closeContent();
    }

    /** Stores the size and, with an anchor, the offset from it. */
    void persistGeometry()
    {
        if (processor == nullptr)
            return;
        veskdesktop::storeSetting (*processor, name + "W", getWidth());
        veskdesktop::storeSetting (*processor, name + "H", getHeight());
        if (fixedAspect)
            veskdesktop::storeSetting (*processor, name + "Zoom", zoom);
        if (anchor != nullptr)
        {
            const auto offset = getPosition() - anchor->getScreenPosition();
            veskdesktop::storeSetting (*processor, name + "X", offset.x);
            veskdesktop::storeSetting (*processor, name + "Y", offset.y);
        }
    }

    juce::Rectangle<int> getDragHandleBounds() const override { return { 0, 0, 1000000, 1000000 }; }

    /** Pane-fitting windows: the physical size for the content's pane count,
        a requested logical width and the width of a display's user area. */
    juce::Point<int> fitPhysical (int requestedWidth, juce::Rectangle<int> area) const
    {
        static_assert (paneFitting, "only pane-fitting windows fit their size to panes");
        const auto logical = T::fitLogicalSize (content.numPanes(), zoom, requestedWidth, area.getWidth());
        return { (int) std::lround (logical.x * zoom), (int) std::lround (logical.y * zoom) };
    }

    void mouseDown (const juce::MouseEvent& e) override { dragPress (e); }
    void mouseDrag (const juce::MouseEvent& e) override { dragMove (e); }
    void mouseUp (const juce::MouseEvent&) override { endDrag(); }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (! (e.mods.isCtrlDown() || e.mods.isAltDown() || e.mods.isCommandDown()))
        {
            juce::Component::mouseWheelMove (e, wheel);
            return;
        }
        const double next = veskdesktop::wheelZoom (zoom, wheel.deltaY);
        if (next == zoom)
            return;
        const double old = zoom;
        const auto displays = veskdisplays::current();
        const auto* display = veskdisplays::holdingMost (displays, getScreenBounds());
        juce::Point<int> size;
        if (fixedAspect)
        {
            zoom = next;
            if (display != nullptr)
                zoom = juce::jmin (zoom, display->userArea.getWidth() / listenDesignW,
                                   display->userArea.getHeight() / listenDesignH);
            size = { (int) std::lround (listenDesignW * zoom), (int) std::lround (listenDesignH * zoom) };
        }
        else
        {
            const int logicalW = juce::jmax (1, (int) std::lround (getWidth() / (old > 0.0 ? old : 1.0)));
            const int logicalH = juce::jmax (1, (int) std::lround (getHeight() / (old > 0.0 ? old : 1.0)));
            zoom = next;
            if constexpr (paneFitting)
            {
                size = display != nullptr ? fitPhysical (logicalW, display->userArea)
                                          : juce::Point<int> ((int) std::lround (logicalW * zoom),
                                                              (int) std::lround (logicalH * zoom));
            }
            else
            {
                size = { (int) std::lround (logicalW * zoom), (int) std::lround (logicalH * zoom) };
                const int areaW = display != nullptr ? display->userArea.getWidth() : std::numeric_limits<int>::max();
                const int areaH = display != nullptr ? display->userArea.getHeight() : std::numeric_limits<int>::max();
                size.x = veskdesktop::clampLength (size.x, (int) std::lround (minWidth * zoom), areaW);
                size.y = veskdesktop::clampLength (size.y, (int) std::lround (minHeight * zoom), areaH);
            }
        }
        setBounds (getX(), getY(), size.x, size.y);
        if (processor != nullptr)
            veskdesktop::storeSetting (*processor, name + "Zoom", zoom);
        persistGeometry();
    }

    juce::MouseCursor getMouseCursor() override { return dragCursorAt (getMouseXYRelative()); }

    /** The display's focus event for a newly shown window reaches the window
        itself, after its content took the keys: they go back to the content. */
    void focusGained (FocusChangeType) override
    {
        if (content.getWantsKeyboardFocus() && content.isShowing())
            content.grabKeyboardFocus();
    }

    /** Escape without modifiers closes the window the way its content closes
        (keys the content uses never reach here). */
    bool keyPressed (const juce::KeyPress& key) override
    {
        const auto mods = key.getModifiers();
        if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown()
            || mods.isAltDown() || mods.isCommandDown())
            return false;
        forceClose();
        return true;
    }

    void paint (juce::Graphics& g) override { g.fillAll (vkBgPanel); }

    void paintOverChildren (juce::Graphics& g) override
    {
        if (processor == nullptr)
            return;
        const int idx = veskborder::indexFor (*processor);
        if (idx < 0 || idx > 5)
            return;
        juce::Graphics::ScopedSaveState state (g);
        g.setColour (veskborder::colour (idx).withAlpha ((juce::uint8) 0x66));
        g.drawRect (getLocalBounds(), 2);
    }

    void resized() override
    {
        const auto displays = veskdisplays::current();
        const auto area = veskdesktop::userAreaFor (getScreenBounds(), getLocalBounds(), displays);
        if (fixedAspect)
        {
            zoom = juce::jlimit (0.3, 2.0, getWidth() / listenDesignW);
            content.setTransform (juce::AffineTransform::scale ((float) zoom));
            content.setBounds (0, 0, (int) listenDesignW, (int) listenDesignH);
            const double s = juce::jmin (area.getHeight() / listenDesignH, area.getWidth() / listenDesignW, 2.0);
            fitConstrainer.setMinimumSize (276, 363);
            fitConstrainer.setMaximumSize (juce::jmax (276, (int) std::lround (listenDesignW * s)),
                                           juce::jmax (363, (int) std::lround (listenDesignH * s)));
        }
        else
        {
            content.setTransform (juce::AffineTransform::scale ((float) zoom));
            content.setBounds (0, 0, juce::jmax (1, (int) std::lround (getWidth() / zoom)),
                               juce::jmax (1, (int) std::lround (getHeight() / zoom)));
            const int minW = (int) std::lround (minWidth * zoom), minH = (int) std::lround (minHeight * zoom);
            fitConstrainer.setMinimumSize (minW, minH);
            fitConstrainer.setMaximumSize (juce::jmax (minW, area.getWidth()), juce::jmax (minH, area.getHeight()));
        }
        resizeBorder.setBounds (getLocalBounds());
        resizeBorder.toFront (false);
    }

    T content;
    std::function<void()> onClosed;
    VeskAudioProcessor* processor = nullptr;
    juce::Component* anchor = nullptr;
    juce::String name;
    int defaultWidth, defaultHeight, minWidth, minHeight;
    double zoom = 1.0;
    bool fixedAspect;
    veskdesktop::FitConstrainer fitConstrainer;
    int requestedFitWidth = veskdesktop::noRequestedWidth;
    bool fitRequestPending = false;
    VeskDesktopWindowResizeBorder resizeBorder;

private:
    void endDrag()
    {
        dragRelease();
        persistGeometry();
    }

    /** The window's part of closing, run by the content's close hook. */
    void closeRoutine()
    {
        VeskDialogs::unregisterAlwaysOnTopWindow (this);
        persistGeometry();
        stopFollowing();
        // A closing window that held the keyboard gives it back to the editor
        // it opened beside, so the editor's own keys work again at once.
        const juce::Component::SafePointer<juce::Component> giveKeysTo (hasKeyboardFocus (true) ? anchor : nullptr);
        anchor = nullptr;
        setVisible (false);
        if (isOnDesktop())
            removeFromDesktop();
        if (giveKeysTo != nullptr && giveKeysTo->isShowing())
            giveKeysTo->grabKeyboardFocus();
        if (onClosed)
            onClosed();
    }

    /** The user area of the display that holds most of the rectangle; the
        rectangle itself without displays. */
    static juce::Rectangle<int> areaForWindow (juce::Rectangle<int> bounds)
    {
        return veskdesktop::userAreaFor (bounds, bounds, veskdisplays::current());
    }

    /** The pane count changed: fit the size to it (the first refit after
        opening keeps the width the user last gave the window). */
    void refit()
    {
        if constexpr (paneFitting)
        {
            const int requested = fitRequestPending ? requestedFitWidth : veskdesktop::noRequestedWidth;
            const auto area = areaForWindow (getBounds());
            const auto size = fitPhysical (requested, area);
            auto bounds = getBounds().withSize (size.x, size.y);
            if (isOnDesktop())
                bounds = veskdisplays::constrainedInto (bounds, area);
            if (bounds != getBounds())
                setBounds (bounds);
            fitRequestPending = false;
        }
    }
};
