#include "ui/presets/VeskPresetBrowser.h"

#include "processor/PluginProcessor.h"
#include "ui/common/AlwaysOnTop.h"
#include "ui/common/HouseColours.h"
#include "ui/common/UiBorderIndex.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskDialogs.h"

#include <cmath>

namespace
{
/** A forwarder that calls the window's field when it is set. */
template <typename... Args>
std::function<void (Args...)> forwardTo (std::function<void (Args...)>& field)
{
    return [&field] (Args... args) {
        if (field)
            field (args...);
    };
}

bool zoomModifier (const juce::ModifierKeys& mods)
{
    return mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
}
} // namespace

VeskPresetBrowser::VeskPresetBrowser()
    : VeskDesktopPanel (static_cast<juce::Component&> (*this)),
      veskcarapace::WindowSkin (static_cast<juce::Component&> (*this), "presetBrowser")
{
    origin = &content;
    setOpaque (true);
    addAndMakeVisible (content);
    onActiveChange = [this] (bool active) {
        const auto background = active ? juce::Colours::transparentBlack : vkBgMid;
        content.presetTable.setColour (juce::ListBox::backgroundColourId, background);
        content.sectionTable.setColour (juce::ListBox::backgroundColourId, background);
        content.presetTable.repaint();
        content.sectionTable.repaint();
    };
    forwardContentCallbacks();
    resizeBorder.setBorderThickness (juce::BorderSize<int> (6));
    addAndMakeVisible (resizeBorder);
    resizeBorder.onResizeEnd = [this] { persistGeometry(); };
}

VeskPresetBrowser::~VeskPresetBrowser()
{
    VeskDialogs::unregisterAlwaysOnTopWindow (this);
    setLookAndFeel (nullptr);
    if (isOnDesktop())
        removeFromDesktop();
    stopFollowing();
}

void VeskPresetBrowser::forwardContentCallbacks()
{
    content.onLoadEntry = forwardTo (onLoadEntry);
    content.onEditInfo = forwardTo (onEditInfo);
    content.onDeleteEntry = forwardTo (onDeleteEntry);
    content.onReanalyze = forwardTo (onReanalyze);
    content.onFavoritesChanged = forwardTo (onFavoritesChanged);
    content.onPresetFileMoved = forwardTo (onPresetFileMoved);
    content.onMutateApply = forwardTo (onMutateApply);
    content.onMutateAudition = forwardTo (onMutateAudition);
    content.onMutateAuditionStop = forwardTo (onMutateAuditionStop);
    content.onMutateApplyAndSave = forwardTo (onMutateApplyAndSave);
    content.getLoadedMeta = [this] { return getLoadedMeta ? getLoadedMeta() : VeskPresetMeta(); };
    content.onApplySection = forwardTo (onApplySection);
    content.onAppendModulation = forwardTo (onAppendModulation);
    content.onEditSectionInfo = forwardTo (onEditSectionInfo);
    content.onDeleteSection = forwardTo (onDeleteSection);
    content.onSaveSectionFromCurrent = forwardTo (onSaveSectionFromCurrent);
    content.onAuditionSection = forwardTo (onAuditionSection);
    content.onStopSectionAudition = forwardTo (onStopSectionAudition);
    content.onViewChanged = forwardTo (onViewChanged);
    content.onInit = forwardTo (onInit);
    content.onRevert = forwardTo (onRevert);
    content.onAbCopy = forwardTo (onAbCopy);
    content.onAbSelect = forwardTo (onAbSelect);
    content.onLockMaskChanged = forwardTo (onLockMaskChanged);

    content.onCloseRequested = [this] { close(); };
    content.onZoomStep = [this] (int step) { setZoom (zoom + 0.1 * step); };
    content.onBackgroundMouseDown = [this] (const juce::MouseEvent& e) { mouseDown (e.getEventRelativeTo (this)); };
    content.onBackgroundMouseDrag = [this] (const juce::MouseEvent& e) { mouseDrag (e.getEventRelativeTo (this)); };
    content.onBackgroundMouseUp = [this] (const juce::MouseEvent& e) { mouseUp (e.getEventRelativeTo (this)); };
    content.getBackgroundCursor = [this] (juce::Point<int> p) { return dragCursorAt (getLocalPoint (&content, p)); };
}

void VeskPresetBrowser::mouseDown (const juce::MouseEvent& e) { dragPress (e); }

void VeskPresetBrowser::mouseDrag (const juce::MouseEvent& e) { dragMove (e); }

void VeskPresetBrowser::mouseUp (const juce::MouseEvent&)
{
    dragRelease();
    persistGeometry();
}

void VeskPresetBrowser::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! zoomModifier (e.mods))
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    setZoom (zoom + (wheel.deltaY > 0.0f ? 0.1 : -0.1));
}

juce::MouseCursor VeskPresetBrowser::getMouseCursor() { return dragCursorAt (getMouseXYRelative()); }

void VeskPresetBrowser::paint (juce::Graphics& g) { g.fillAll (vkBgPanel); }

void VeskPresetBrowser::paintOverChildren (juce::Graphics& g)
{
    if (processor == nullptr)
        return;
    const int idx = processor->getUiBorderColorIndex();
    if (idx < 0 || idx > 5)
        return;
    g.setColour (veskborder::colour (idx).withAlpha ((juce::uint8) 0x66));
    g.drawRect (getLocalBounds(), 2);
}

juce::Point<int> VeskPresetBrowser::minimumSize (double z)
{
    return { (int) std::lround (810.0 * z), (int) std::lround (506.0 * z) };
}

void VeskPresetBrowser::resized()
{
    content.setTransform (juce::AffineTransform::scale ((float) zoom));
    content.setBounds (0, 0, juce::jmax (1, (int) std::lround (getWidth() / zoom)),
                       juce::jmax (1, (int) std::lround (getHeight() / zoom)));
    content.setZoomReadout (zoom);
    resizeBorder.setBounds (getLocalBounds());
    resizeBorder.toFront (false);

    const auto minimum = minimumSize (zoom);
    const auto area = veskdesktop::userAreaFor (getScreenBounds(), getLocalBounds(), veskdisplays::current());
    resizeConstrainer.setMinimumSize (minimum.x, minimum.y);
    resizeConstrainer.setMaximumSize (juce::jmax (minimum.x, area.getWidth()), juce::jmax (minimum.y, area.getHeight()));
}

void VeskPresetBrowser::setZoom (double requested)
{
    const double z = juce::jlimit (0.6, 2.0, std::round (requested * 10.0) / 10.0);
    if (juce::approximatelyEqual (z, zoom))
        return;
    const double old = zoom > 0.0 ? zoom : 1.0;
    int w = (int) std::lround (z * juce::jmax (1, (int) std::lround (getWidth() / old)));
    int h = (int) std::lround (z * juce::jmax (1, (int) std::lround (getHeight() / old)));
    const auto minimum = minimumSize (z);
    const auto area = veskdesktop::userAreaFor (getScreenBounds(), { getX(), getY(), w, h }, veskdisplays::current());
    w = juce::jmin (juce::jmax (w, minimum.x), area.getWidth());
    h = juce::jmin (juce::jmax (h, minimum.y), area.getHeight());

    zoom = z;
    setBounds (getX(), getY(), w, h);
    if (processor != nullptr)
        veskdesktop::storeSetting (*processor, "presetBrowserZoom", zoom);
    persistGeometry();
}

void VeskPresetBrowser::setLockMask (int mask)
{
    content.lockMask = mask;
    for (int i = 0; i < content.lockButtons.size(); ++i)
        content.lockButtons[i]->setToggleState (((mask >> i) & 1) != 0, juce::dontSendNotification);
}

void VeskPresetBrowser::persistGeometry()
{
    if (processor == nullptr)
        return;
    veskdesktop::storeSetting (*processor, "presetBrowserW", getWidth());
    veskdesktop::storeSetting (*processor, "presetBrowserH", getHeight());
    if (owner != nullptr)
    {
        const auto offset = getScreenPosition() - owner->getScreenPosition();
        veskdesktop::storeSetting (*processor, "presetBrowserX", offset.x);
        veskdesktop::storeSetting (*processor, "presetBrowserY", offset.y);
    }
}

void VeskPresetBrowser::close()
{
    VeskDialogs::unregisterAlwaysOnTopWindow (this);
    // Child windows of the editor's native window do not exist here: the
    // window floats on top instead, so there is nothing to detach.
    auto& overlay = content.mutateOverlay;
    overlay.stopCellAudition();
    overlay.setVisible (false);
    if (processor != nullptr)
        processor->stopAudition();
    persistGeometry();
    stopFollowing();
    owner = nullptr;
    setVisible (false);
    if (isOnDesktop())
        removeFromDesktop();
    if (onClosed)
        onClosed();
}

juce::Rectangle<int> VeskPresetBrowser::openingBounds (const veskdesktop::StoredGeometry& stored, double z,
                                                       juce::Rectangle<int> anchor, const veskdisplays::List& displays)
{
    juce::Point<int> size = stored.w > 0 && stored.h > 0
                                ? juce::Point<int> (stored.w, stored.h)
                                : juce::Point<int> (anchor.getWidth() < 1 ? 900 : anchor.getWidth(), 700);
    const auto area = veskdesktop::userAreaFor (anchor, { 0, 0, size.x, size.y }, displays);
    const auto minimum = minimumSize (z);
    size.x = veskdesktop::clampLength (size.x, minimum.x, area.getWidth());
    size.y = veskdesktop::clampLength (size.y, minimum.y, area.getHeight());

    juce::Point<int> position;
    if (stored.x != veskdesktop::noPosition && stored.y != veskdesktop::noPosition && ! displays.empty())
        position = anchor.getPosition() + juce::Point<int> (stored.x, stored.y);
    else
        position = { anchor.getX() + anchor.getWidth() / 2 - size.x / 2,
                     anchor.getY() + anchor.getHeight() / 2 - size.y / 2 };
    position = veskdesktop::placeInArea (position, size, area);
    return { position.x, position.y, size.x, size.y };
}

void VeskPresetBrowser::showBeside (VeskAudioProcessor* p, juce::Component* anchorComponent)
{
    processor = p;
    content.processor = p;
    const auto stored = p != nullptr ? veskdesktop::readGeometry (*p, "presetBrowser") : veskdesktop::StoredGeometry();
    zoom = juce::jlimit (0.6, 2.0, stored.zoom);
    content.restoreOnOpen();

    const auto anchorBounds = anchorComponent != nullptr ? anchorComponent->getScreenBounds() : juce::Rectangle<int>();
    const auto bounds = openingBounds (stored, zoom, anchorBounds, veskdisplays::current());
    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    veskdesktop::keepAboveOwner (*this, anchorComponent);
    VeskDialogs::registerAlwaysOnTopWindow (this);
    content.dialogOwner = anchorComponent;
    setBounds (bounds);
    start();
    setVisible (true);
    toFront (true);
    content.visibleTable().grabKeyboardFocus();
    repaint();

    owner = anchorComponent;
    if (anchorComponent != nullptr)
        startFollowing (*anchorComponent);
}
