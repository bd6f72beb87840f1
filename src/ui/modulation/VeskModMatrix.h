#pragma once

#include "engine/modulation/ModEngine.h"
#include "engine/modulation/RoutingRemaps.h"
#include "ui/common/PopoutContentHooks.h"
#include "ui/modulation/MatrixLayoutStore.h"
#include "ui/modulation/MatrixModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VeskAudioProcessor;

/** The MOD MATRIX window's content: the node graph of the MOD slots and their
    routings. It keeps no modulation data of its own: every timer tick it
    reduces the processor's modulation setup to a signature and rebuilds its
    display model only when that changes. The toolbar above the graph picks
    the section filter, the layers and view switches, and zooms and fits the
    view; tile and frame positions and the view travel with the patch in the
    state child "modMatrixLayout". */
class VeskModMatrix : public VeskPopoutContentHooks, public juce::Component, private juce::Timer
{
public:
    /** A source type value and the caption every menu of new MOD slots shows for it. */
    struct ModTypeItem
    {
        int type;
        const char* caption;
    };

    static constexpr std::array<ModTypeItem, 10> modTypeItems { {
        { 0, "LFO" }, { 1, "ENV" }, { 2, "CONTEXT" }, { 3, "STEP" }, { 4, "MACRO" },
        { 5, "FOLLOW" }, { 6, "PACHINKO" }, { 7, "X/Y" }, { 8, "MSEG" }, { 9, "PLAY" },
    } };

    /** What the pointer is over or what is selected: kind 0 nothing, 1 a MOD
        tile (a = slot), 2 a target row (a = frame, b = row), 3 a routing (a = route). */
    struct Pick
    {
        int kind = 0, a = -1, b = -1, c = -1;
        bool isEmpty() const noexcept { return kind == 0; }
    };

    VeskModMatrix();
    ~VeskModMatrix() override;

    // Editor callbacks, filled by the opener; each is tested for emptiness before it is called.
    std::function<void (int slot, int target, int xyAxis)> onOpenRemap;
    std::function<void (int slot)> onOpenInDrawer;
    std::function<juce::String (const juce::String& paramId)> helpTextForParam;
    std::function<int (tarvol::SourceType)> onAddMod;
    std::function<int()> onPasteNewMod;
    std::function<void (int slot, tarvol::SourceType type)> onSetModSource;
    std::function<int (int slot)> onDuplicateMod;
    std::function<void (int slot)> onDeleteMod, onResetMod, onClearModRoutings, onEditModShape, onCopyModSettings,
        onPasteModSettings;
    std::function<void (int slot, const juce::String& name)> onRenameMod;
    std::function<void()> onRoutingsChanged;
    std::function<void (int slot, bool numerator, juce::Component* anchor)> onShowSyncMenu;
    std::function<void (int slot, int axis, int target)> onSetXyAxisTarget;
    std::function<void()> onSlotSettingsChanged;

    VeskAudioProcessor* proc = nullptr;
    const juce::Colour* slotColours = nullptr; ///< the twelve slot colours of the main panel, or null

    //============================================================================== model
    /** Rebuilds nodes, routes and the layout when the modulation signature changed. */
    void pollModel();
    /** Rebuilds the model whatever the signature, repaints and reports the routings changed. */
    void pollAndNotify();
    /** The signature of the processor's modulation setup (empty without a processor). */
    juce::String buildSignature() const;
    void rebuildNodesAndRoutes();
    bool routePassesFilter (const MmRoute& route) const;
    std::vector<MmChipKind> settingKindsFor (int slot) const;
    static juce::String settingKindName (MmChipKind kind);
    bool customNameIsSet (int slot) const;
    bool slotSyncOn (int slot) const;
    static juce::String slotEnvTimeId (int slot);
    juce::String syncMultLiveChipText (int slot) const;
    juce::String remapSigOf (int slot, int target) const;
    /** The routing's depth as the matrix shows it: 0 for an inactive slot and for filter 2's targets while it is off. */
    float effectiveDepth (int slot, int target) const;
    /** Whether a tile is laid out and drawn for the slot. */
    bool slotShown (int slot) const;

    bool showEmpty = false;
    juce::String filter;
    std::vector<MmNode> nodes;
    std::vector<MmRoute> routes;
    std::vector<MmSection> sections;
    int lastLoadCounter = 0;
    juce::String modelSig;

    //============================================================================== layout and view
    void rebuildLayout();
    juce::Point<float> findFreeSpotFor (float x, float w, float h, float y, const juce::String& key) const;
    std::vector<juce::Rectangle<float>> occupiedRectsForPlacement (const juce::String& key) const;
    void approxPinEdges (int slot, bool& above, bool& below) const;
    juce::Rectangle<float> worldBounds() const;
    void fitToView();
    /** Stores a position set by hand (a dropped tile) and marks the patch modified. */
    void pinNodeAt (int slot, juce::Point<float> position);
    void resetLayoutAndFit();
    /** Re-reads the stored positions (not the view), rebuilds and fits. */
    void reloadAfterStateChange();
    void writeLayoutToState();
    void loadLayoutFromState (bool withView);
    void validateSelection();
    /** Writes the layout without marking the patch modified (view changes are not edits). */
    void writeLayoutQuietly();

    float zoom = 1.0f;
    juce::Point<float> pan { 40.0f, 30.0f };
    veskmm::PositionMap layoutPositions;
    veskmm::KeySet movedKeys;
    std::map<juce::String, juce::Rectangle<float>, veskmm::ByteOrder> passRects, lastLayoutRects;
    int pendingPlaceSlot = -1;
    bool viewDirty = false;
    Pick hover, selection;

    //============================================================================== wire geometry
    /** One remap badge on one wire. */
    struct BadgeSlot
    {
        int route = -1;
        juce::Point<float> at;
        juce::Rectangle<float> bounds;
        char mark = 'N'; ///< 'N' no remap, 'V' VALUE curve only, 'T' TIME remap, 'B' TIME remap on both
        bool modClock = false, selfClock = false, clockInactive = false, firstKeyMark = false, dimmed = false,
             otherClock = false;
    };

    /** Where a routing's wire starts and ends and on which sides; false when it is not drawn. */
    bool wireEndpoints (const MmRoute& route, int routeIndex, juce::Point<float>& from, juce::Point<float>& to,
                        char& endSide, char& startSide) const;
    /** The position of tile `slot`'s input pin `label` on its edge, and that point. */
    std::pair<int, juce::Point<float>> slotInPos (int slot, const juce::String& label) const;
    /** The tile's pins on the top ('T') or bottom ('B') edge, in stored order. */
    std::vector<const MmPin*> pinsOnEdge (int slot, char edge) const;
    /** The curve a wire takes: leaving a tile horizontally, arriving at a row horizontally or at a pin vertically. */
    static juce::Path wireCurve (juce::Point<float> from, juce::Point<float> to, char endSide, char startSide);
    /** The point at `distance` along a path, its end when the path is shorter. */
    static juce::Point<float> pointAlong (const juce::Path& path, float distance);
    /** The shown wire of a routing with its end side; false when the routing has no wire now. */
    bool shownWire (int routeIndex, juce::Path& path, char& endSide) const;
    /** The centre of a routing's depth badge; false (point untouched) when its wire is hidden. */
    bool badgeCenterFor (int routeIndex, juce::Point<float>& centre) const;
    /** One remap badge per shown wire, in routing order, placed clear of the depth badges and each other. */
    std::vector<BadgeSlot> computeBadges() const;
    /** The time-source wire from the clocking tile to a badge; false when it is not drawn. */
    bool controlWirePath (const BadgeSlot& badge, juce::Path& path) const;
    static void strokeMaybeDashed (juce::Graphics& g, const juce::Path& path, juce::PathStrokeType stroke, bool dashed);
    /** The slot's DEPTH parameter plus its modulation, as the wires judge a MOD with no effect. */
    float effectiveDepthValue (int slot) const;
    /** How strongly a routing is drawn under the hovered or selected pick: 1 or 0.2. */
    float routeEmphasis (int routeIndex) const;
    juce::Colour slotColour (int slot) const;
    /** The slot's current output, -1..1; 0 without a processor. */
    float liveSlotValue (int slot) const;
    /** The matrix's lettering font at a height. */
    juce::Font lettersFontOf (float height) const;
    juce::Colour routeColour (const MmRoute& route) const;
    bool nearZero (const MmRoute& route) const;
    /** The wire layers drawn under the tiles (routings, IN B links, time-source wires) and over them (gauges, badges, the pulled wire). */
    void paintWiresUnderTiles (juce::Graphics& g, const std::vector<BadgeSlot>& badges);
    void paintWiresOverTiles (juce::Graphics& g, const std::vector<BadgeSlot>& badges);

    bool skinOn = false;
    float inkAlpha = 1.0f, modAlpha = 1.0f;
    /** The section frames with their target rows: knob, rings with live dots, labels; or the text-only rows. */
    void paintFrames (juce::Graphics& g);
    void paintMinimap (juce::Graphics& g);
    void paintHoverTip (juce::Graphics& g);
    /** The tiles with their glyphs or live values, meters, titles, chips, warnings, outputs and input pins. */
    void paintNodes (juce::Graphics& g);
    /** One laid-out chip of a tile: a tag word (kind 0), a setting chip, or the overflow chip (kind 7). */
    struct ChipPlace
    {
        int kind = 0;
        juce::String label, tooltip;
        bool notInEffect = false;
        int row = 0;
        juce::Rectangle<float> bounds;
    };
    /** The tile's chips in rows of at most 146 units, seven rows at most; empty with the settings layer off. */
    std::vector<ChipPlace> chipLayoutFor (int slot) const;
    /** Where a tile says "DEPTH 0" when its MOD's own DEPTH is about 0; empty otherwise. */
    juce::Rectangle<float> depthWarningRect (int slot) const;
    // The chip under the pointer, drawn lit (kind 0: none).
    int hoveredChipSlot = -1, hoveredChipKind = -1;
    /** A routing's live value as its row shows it: the slot's output, through the routing's VALUE curve. */
    float liveRouteValue (const MmRoute& route) const;
    /** How bright a routing's moving flow dots are drawn; 0 when none are (ANIMATE off, a routing
        with no effect, muted or dormant, or an output too small to show). */
    float flowDotAlpha (int routeIndex) const;
    /** Whether what the window draws from the MODs' outputs moved since the last call: an output
        changed (tile meters, ring dots, flow brightness) or flow dots are running along a shown wire. */
    bool liveDrawingMoved();
    juce::uint64 liveOutputsDigest = 0;
    juce::String hoverTip;
    juce::Point<int> hoverTipPos;
    // The pointer's highlights and the wire being pulled from an output, as the wire layers draw them.
    int hoveredRemapBadge = -1, hoveredControlWire = -1;
    bool pinPressed = false, addMenuOpen = false;
    int pinSlot = -1, pinAxis = -1;
    juce::Point<float> pinPoint;

    //============================================================================== hit tests (world points)
    /** The world point under a component point. */
    juce::Point<float> toWorld (juce::Point<float> componentPoint) const;
    /** The slot whose output pin lies within 7 of p, or -1; `pin` is the X/Y output 0..3, else -1. */
    int hitTestOutputPin (juce::Point<float> p, int& pin) const;
    /** The setting chip under p (tag words skipped), with its slot. */
    bool chipAt (juce::Point<float> p, int& slot, ChipPlace& chip) const;
    /** The routing of the remap badge under p (the last drawn first), or -1. */
    int remapBadgeAt (juce::Point<float> p) const;
    int hitTestBadge (juce::Point<float> p) const;
    int hitTestWire (juce::Point<float> p) const;
    int hitTestControlWire (juce::Point<float> p) const;
    int hitTestNode (juce::Point<float> p) const;
    /** The target row whose anchor lies within its half span + 4 of p. */
    bool hitTestTarget (juce::Point<float> p, int& section, int& row) const;
    int hitTestSectionFrame (juce::Point<float> p) const;
    /** The distance from p to the nearest segment of the flattened path. */
    static float distanceToPath (const juce::Path& path, juce::Point<float> p);

    //============================================================================== pointer gestures
    void setHover (Pick pick);
    void setHoverTip (const juce::String& text, juce::Point<int> at);
    /** Selects a pick and lays the window out again. */
    void select (Pick pick);
    void clearSelection();
    /** Pans so that the world point under a minimap point comes to the graph's centre. */
    void recenterFromMinimap (juce::Point<float> p);
    /** A depth drag's write: the processor's routing depth in place, no undo. */
    void commitDepthLive (int routeIndex, float depth);
    /** A routing made from a slot's output (axis -1) or an X/Y output to a target at full depth. */
    void connectDrag (int slot, int axis, int target);
    void toggleBypassForRoute (int route);
    /** Removes the selected routing with its remap (and an X/Y axis' assignment) as one step. */
    void removeSelectedRouting();
    /** Opens the name editor over a shown tile's name line. */
    void startRename (int slot);
    /** Ends a rename and applies a changed name; refocus gives the keys back to the matrix. */
    void commitRename (bool refocus);
    /** Closes the name editor without applying it. */
    void cancelRename();
    juce::TextEditor renameEditor;
    int renamingSlot = -1;
    /** The menu of targets a pulled wire can connect to; onlySlot >= 0 offers only that slot's parameters. */
    void openAddMenu (int slot, int axis, juce::Point<int> screenPoint, int onlySlot);

    //============================================================================== menus and routing edits the pointer opens
    /** Menu options anchored to an area of the window, or at the pointer for an empty area. */
    juce::PopupMenu::Options menuOptionsAt (juce::Rectangle<float> area);
    /** " (n / 12)", the note a full set of slots adds to the items that would add one. */
    static juce::String fullSuffix (int count);
    /** The menu of a slot setting's choices (ids 1000 and above), with its name as a header when asked. */
    juce::PopupMenu buildSettingMenu (int slot, MmChipKind kind, bool withHeader) const;
    /** Applies a setting menu's choice as one named step; a choice that changes nothing records nothing. */
    void applySettingChoice (int slot, int id);
    /** Removes every routing into a target, X/Y axes included, as one step. */
    void clearRoutingsToTarget (int target);
    void showNodeMenu (int slot);
    /** The add-MOD menu at a world point of empty graph. */
    void showAddModMenu (juce::Point<float> world);
    void showSettingMenu (int slot, MmChipKind kind, juce::Rectangle<float> area);
    void showTargetMenu (int section, int row);
    /** Selects the routing, then opens its remap badge menu at the pointer. */
    void showBadgeMenu (int route);
    /** The remap badge menu, anchored to an area of the window (empty: at the pointer); the selection stays. */
    void showBadgeMenuAt (int route, juce::Rectangle<float> area);
    /** The menu of a wire or its depth badge; opening it selects the routing. */
    void showWireMenu (int route);
    /** The menu of the dotted line from a TIME source to a routing's remap badge. */
    void showControlWireMenu (int route);
    /** A TIME SOURCE item's caption: the slot's name in capitals with its notes. */
    juce::String timeSourceMenuLabel (int slot, int ownSlot) const;
    /** The hover texts of a remap badge and of a time-source wire; empty for no routing. */
    juce::String badgeTip (int route) const;
    juce::String controlWireTip (int route) const;
    /** A routing menu's choice, by the ids the badge and time-source menus share. */
    void applyBadgeChoice (int route, int id);

    /** Selects the routing and opens the remap editor on it. */
    void openRemapFor (int route);
    /** One named step that changes the routing's time settings, the VALUE curve kept; false when nothing changed. */
    bool editRemapCfg (int route, const juce::String& undoName, const std::function<void (veskremaptime::Cfg&)>& change);
    /** REMAP OFF ('N'), VALUE ('V'), TIME ('T') or BOTH ('B'); VALUE opens the editor on a routing without a curve. */
    bool setRemapMode (int route, char mode);
    /** The TIME retrigger: 0 OFF, 1 VOICE, 2 FIRST KEY. */
    bool setRetrigKind (int route, int kind);
    /** Makes a slot's output (or the clock, slot -1) drive the routing's TIME position; false when nothing changed. */
    bool setTimeSourceFor (int route, int slot);
    /** The routing's remap to the process-wide clipboard; false, clipboard untouched, without a remap. */
    bool copyRemapFor (int route);
    bool canPasteRemap (int route) const;
    /** The clipboard's remap onto the routing as one step; false when the pools cannot take it. */
    bool pasteRemapFor (int route);
    /** Moves a routing with its depth, bypass and remap to another source slot that does not drive the target yet. */
    void swapRouteSource (int fromSlot, int target, int toSlot);
    /** Negates the selected routing's depth as one step. */
    void invertSelectedRouting();
    /** The index of the routing with this identity in the current model, or -1. */
    int findRoute (int slot, int xyAxis, int target) const;

    /** Command+D: a copy of the tile's MOD in the lowest free slot, placed beside the tile; nothing with all twelve in use. */
    void duplicateTile (int slot);
    bool keyPressed (const juce::KeyPress& key) override;

    //============================================================================== inspector rows
    /** One label/value row of the inspector; `kind` names the setting a SETTINGS row stands for. */
    struct InspInfoRow
    {
        juce::String label, value;
        bool dimmed = false; ///< no effect now, or a change still pending
        MmChipKind kind = MmChipKind::none;
    };
    /** A routing's remap rows: MODE, and for TIME and BOTH also CLOCK and RETRIG. */
    std::vector<InspInfoRow> wireInfoRows (int route) const;
    /** An active slot's SETTINGS rows, one per setting its tile offers. */
    std::vector<InspInfoRow> nodeSettingRows (int slot) const;
    /** The multiplier a modulated SYNC MULT asks for and the note length it gives; false when there is none to show. */
    bool syncMultLiveInfo (int slot, juce::String& multiplier, juce::String& fraction, bool& differs) const;
    /** "x4" and "3/64" for step 2 of a 3/16 rate; below 2 a numerator or denominator counts as 1. */
    static void syncMultLiveTexts (int step, int num, int den, juce::String& multiplier, juce::String& fraction);
    /** A depth as the inspector writes it: "+35", "0", "-12", with "%" when asked; the sign follows the depth. */
    static juce::String depthPercentText (float depth, bool withPercent);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;

    // Gesture state: all false or -1 while idle.
    bool windowDragActive = false, minimapDragging = false, panning = false, nodeDragging = false,
         nodeDragMoved = false, dialDrag = false, depthBadgeDrag = false, pinHovered = false;
    juce::Point<float> panPressPos, panAtPress, dragStartPos, dragPressWorld, remapBadgePressPos;
    juce::String dragKey;
    int dragSlot = -1, depthBadgeRoute = -1, pendingRemapBadge = -1;
    float dialPressY = 0.0f, dialStartDepth = 0.0f, depthBadgePressY = 0.0f, depthBadgeStartDepth = 0.0f;
    juce::Point<float> depthBadgePointer;
    double pinLastMoveMs = 0.0;
    /** Where the inspector's depth dial sits (component coordinates); empty while it is not shown. */
    juce::Rectangle<float> inspDialRect;
    /** The inspector's vertical scroll in pixels; the geometry clamps it to the content. */
    mutable float inspScroll = 0.0f;

    //============================================================================== inspector panel
    /** Every rectangle of the inspector for the current selection, in component coordinates. */
    struct InspGeom
    {
        bool forRoute = false, forSlot = false;
        juce::Rectangle<float> routeTitleArea, routeCaptionArea, dialArea, depthTextArea, hintArea, routeBypassArea,
            routeInvertArea, routeRemapArea, routeResetRemapArea, routeRemoveArea, slotTitleArea, slotSubtitleArea,
            slotStatusArea, openInDrawerArea, polarityArea, modBypassArea, modSyncArea, contextArea,
            sectionHeaderArea, thumbsArea, syncMultLiveArea;
        std::vector<juce::Rectangle<float>> links, knobCells;
        juce::Rectangle<float> listArea;
        float contentHeight = 0.0f; ///< in content coordinates, the scroll range
    };
    /** A curve thumbnail's raster, redone only when its curve text changes. */
    struct ThumbCache
    {
        bool valid = false;
        juce::String text;
        bool rasterOk = false;
        std::array<float, 64> raster {};
    };
    static constexpr float inspectorWidth = 280.0f;
    /** The panel's geometry; clamps `inspScroll` to the content. */
    InspGeom computeInspGeom() const;
    void paintInspector (juce::Graphics& g) const;
    /** 1 the remap thumbnails of a selected routing, 2 an info row (its index written), else 0. */
    int inspLinkAt (juce::Point<float> p, int& index) const;
    /** The panel's column, clipped to the graph's height less the 12 px margins. */
    juce::Rectangle<float> inspectorBand() const;
    void paintInspInfoRow (juce::Graphics& g, juce::Rectangle<float> area, const InspInfoRow& row, bool highlighted) const;
    /** values: null (the identity line) or 64 points. */
    void paintCurveThumb (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption, const float* values,
                          juce::Colour colour, bool hovered) const;
    int hoveredInspLink = -1;
    bool inspThumbHovered = false;
    mutable ThumbCache valueThumb, timeThumb;

    //============================================================================== inspector controls
    /** A knob of a sync division: a popup click asks for the division menu instead of dragging. */
    struct InspSyncKnob;
    /** One live control of the inspected slot with its caption and its parameter binding. */
    struct InspCell
    {
        std::unique_ptr<juce::Component> control;
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        // Declared last so that it goes first: the bindings let go before the controls they bind.
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachment;
    };
    /** Destroys the cells and builds those of `slot`; also refreshes the slot toggles and the SYNC binding. */
    void rebuildModInspectorControls (int slot);
    /** Rebuilds the cells when the inspected slot changed, then places, shows and hides every inspector component. */
    void layoutInspector();
    void styleInspLabel (juce::Label& label, const juce::String& text);
    static void styleInspKnobRaw (juce::Slider& slider, juce::Colour colour);
    /** The inspector buttons' captions, tooltips and click actions. */
    void setUpInspectorButtons();
    /** The PLAY output of the OUTPUT box as one named step; the cells are rebuilt once the box has finished. */
    void setPlayOutputFromInspector (int slot, int output);
    void polarityClicked();
    void modBypassClicked();
    void resetSelectedRemap();

    // The buttons come before the bindings, which must let go of them first.
    juce::TextButton routeBypassButton, routeInvertButton, routeRemapButton, routeResetRemapButton, routeRemoveButton,
        openInDrawerButton, polarityToggle, modBypassToggle, modSyncToggle;
    std::vector<InspCell> inspCells;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modSyncAttachment;
    int inspCtlSlot = -1, inspCtlKind = 0;
    bool inspCtlSyncOn = false, inspCtlStepDomain = false, inspCtlHasRate = false;

    //============================================================================== toolbar and view settings
    /** Stores the view and closes the window (CLOSE and Escape). */
    void close();
    void closeContent() override { close(); }
    void setLayerShown (int layer, bool shown);
    void refreshZoomLabel();
    /** Zooms to newZoom (limited to 0.2..3.0) keeping the graph point under `anchor` (graph-area coordinates) in place. */
    void zoomAbout (juce::Point<float> anchor, float newZoom);
    /** The zoom a typed zoom-field text asks for: a factor with "x", else a percentage; nothing for text that is no positive number. */
    static std::optional<float> parseZoomText (const juce::String& text);
    /** Applies a committed zoom-field text and shows the zoom again. */
    void commitZoomText (const juce::String& text);
    /** Sets the seven view flags and their toggles, without notification. */
    void setViewFlags (bool empty, bool animate, bool arcs, bool text, bool targets, bool control, bool settings);

    void resized() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int toolbarRows = 1;
    std::array<juce::TextButton, 12> filterButtons;
    juce::TextButton emptySlotsToggle, animateToggle, depthArcsToggle, textOnlyToggle, layerTargetsToggle,
        layerControlToggle, layerSettingsToggle, zoomOutButton, zoomInButton, fitButton, autoLayoutButton, closeButton,
        clearHighlightButton;
    juce::Rectangle<float> titleArea, zoomLabelArea, graphArea;
    juce::Label zoomLabel;
    bool animateFlow = true, depthArcs = true, textOnly = false, layerTargets = true, layerControl = true,
         layerSettings = true;

private:
    void filterClicked (int index);
    /** The depth a drag gives: start depth plus the pointer's rise, finer with Shift, within -1..1. */
    static float draggedDepth (float startDepth, float pressY, const juce::MouseEvent& e);
    void endPinPull (const juce::MouseEvent& e);
    /** A press on an inspector link: a SETTINGS row's menu, the remap editor, or a remap row's menu. */
    void pressInspectorLink (int link, int row);
    void pressGraph (const juce::MouseEvent& e);
    void toggleSetting (juce::TextButton& toggle, bool& flag, const char* key, bool relayout);
    void storeSetting (const char* key, bool on);
    juce::Point<float> viewCentre() const;
    juce::Point<float> graphOrigin() const { return { 0.0f, 34.0f * (float) toolbarRows }; }
};
