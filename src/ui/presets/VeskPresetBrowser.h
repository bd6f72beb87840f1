#pragma once

#include "ui/common/CarapaceWindowSkin.h"
#include "ui/common/VeskDesktopPanel.h"
#include "ui/presets/VeskPresetBrowserContent.h"

#include <functional>
#include <map>

class VeskAudioProcessor;

/** The preset browser's borderless desktop window. It holds the content by
    value and shows it scaled by its zoom (0.6 to 2.0), is dragged by its top
    44 pixels and resized by a six-pixel border, follows the editor window,
    and remembers its size, offset from the editor and zoom in the per-user
    settings. Every request of the content that the editor carries out is
    passed on to the callback of the same name here, which the editor fills.
    One per editor: shown by `showBeside`, hidden by `close`, kept meanwhile.
    Message thread only. */
class VeskPresetBrowser : public juce::Component,
                          public VeskDesktopPanel,
                          public veskcarapace::WindowSkin
{
public:
    using Variation = std::map<juce::String, float>;
    using SectionEntry = vesksections::SectionPresetEntry;

    VeskPresetBrowser();
    ~VeskPresetBrowser() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    /** The top 44 pixels across the whole width, at any zoom. */
    juce::Rectangle<int> getDragHandleBounds() const override { return { 0, 0, 1000000, 44 }; }

    /** Shows a lock mask on the content's lock row without reporting it back. */
    void setLockMask (int mask);
    /** Hides the window, ends the auditions of an open browser and stores the geometry. */
    void close();
    /** Writes the size and, with an owner, the offset from it. */
    void persistGeometry();
    /** Rounds to tenths, keeps to 0.6..2.0 and resizes the window in proportion. */
    void setZoom (double z);

    /** Where the window opens: the stored size (or the editor's width, 900
        without one, by 700) raised to the minimum at the zoom, cut to the
        user area of the display under the editor, at the stored offset from
        the editor or centred on it, and kept inside that area. */
    static juce::Rectangle<int> openingBounds (const veskdesktop::StoredGeometry& stored, double zoom,
                                               juce::Rectangle<int> anchorScreenBounds,
                                               const veskdisplays::List& displays);
    /** Puts the window on the desktop beside the editor component, with the
        zoom and geometry the settings hold. */
    void showBeside (VeskAudioProcessor* p, juce::Component* anchorComponent);

    std::function<void (const PresetEntry&, bool browsing)> onLoadEntry;
    std::function<void (const PresetEntry&)> onEditInfo;
    std::function<void (const PresetEntry&)> onDeleteEntry;
    std::function<void (const PresetEntry&)> onReanalyze;
    std::function<void()> onClosed;
    std::function<void()> onFavoritesChanged;
    std::function<void (const juce::File& oldFile, const juce::File& newFile)> onPresetFileMoved;
    std::function<void (const Variation&)> onMutateApply;
    std::function<void (const Variation&)> onMutateAudition;
    std::function<void()> onMutateAuditionStop;
    std::function<void (const Variation&)> onMutateApplyAndSave;
    std::function<VeskPresetMeta()> getLoadedMeta;
    std::function<void()> onInit;
    std::function<void()> onRevert;
    std::function<void()> onAbCopy;
    std::function<void (bool slotA)> onAbSelect;
    std::function<void (int mask)> onLockMaskChanged;
    std::function<void (const SectionEntry&)> onApplySection;
    std::function<void (const SectionEntry&)> onAppendModulation;
    std::function<void (const SectionEntry&)> onEditSectionInfo;
    std::function<void (const SectionEntry&)> onDeleteSection;
    std::function<void()> onSaveSectionFromCurrent;
    std::function<void (const SectionEntry&)> onAuditionSection;
    std::function<void()> onStopSectionAudition;
    std::function<void()> onViewChanged;

    VeskAudioProcessor* processor = nullptr;
    /** The editor window component the browser was last opened over. */
    juce::Component* owner = nullptr;
    double zoom = 1.0;
    VeskPresetBrowserContent content;
    juce::ComponentBoundsConstrainer resizeConstrainer;
    VeskDesktopWindowResizeBorder resizeBorder { this, &resizeConstrainer };

private:
    void forwardContentCallbacks();
    /** The window's minimum size at a zoom. */
    static juce::Point<int> minimumSize (double z);
};
