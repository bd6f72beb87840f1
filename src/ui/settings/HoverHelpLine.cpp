/*
 * Turns mouse movement into the help box beside the pointer. The listener converts each move to
 * panel coordinates and calls updateHelpFor, which finds a text, adds the live notes, lays it out,
 * picks a place and hands the result to HelpTooltipOverlay to paint. The overlay holds only a
 * pointer to the shared helpLayout, and helpText records which text that layout was built for. The
 * sync notes are worked out afresh from parameters and modulation state on each call.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/editor/SyncMultText.h"

#include <cmath>

// The hover help line: while "?" is on, a box next to the mouse holds the help
// of the control under it, with live notes (assign hints, MIDI learn, response
// curve, tuning, update, the anchor of a MOD clock and the sync multipliers).

namespace
{
// The zero-based slot is added to this, so the twelve slots use targets 514 to 525.
constexpr int firstModSyncMultTarget = 514;
// Indexed by the result of fxSyncIndex, as is the prefix list in fxSyncMultLiveColumns; all three
// must keep the same order.
constexpr int fxSyncMultTargets[] = { 561, 562, 563 }; // CHORUS, DELAY, SMEAR
constexpr float maxLineWidth = 280.0f;

const char* const assignModeHelp =
    "ASSIGN MODE: CLICK ANYWHERE ON A KNOB TO CONNECT THE FOCUSED MOD. A KNOB IT ALREADY DRIVES STILL TURNS NORMALLY. "
    "SHIFT+DRAG: MOD DEPTH, SHIFT+DOUBLE-CLICK: RESET, SHIFT+RIGHT-CLICK: ROUTING MENU (REMOVE ASSIGNMENT, REMAP, "
    "BYPASS). RIGHT-CLICK THE KNOB ITSELF FOR ASSIGN TO.";
const char* const showAllOverlayHelp =
    "SHIFT+DRAG A RING, LANE OR ROUTED KNOB: MOD DEPTH. SHIFT+DOUBLE-CLICK: RESET. SHIFT+RIGHT-CLICK: ROUTING MENU "
    "(REMAP, RESET, COPY, PASTE, BYPASS, REMOVE). HOLD SHIFT: HIGHLIGHT KNOB (OTHER KNOBS' LANES FADE). A DASHED RING "
    "HAS A REMAP. RIGHT-CLICK THE KNOB ITSELF FOR ASSIGN TO.";
const char* const overlayHelp =
    "SHIFT+DRAG A RING OR THE KNOB: MOD DEPTH. SHIFT+DOUBLE-CLICK: RESET. SHIFT+RIGHT-CLICK: ROUTING MENU (REMAP, "
    "RESET, COPY, PASTE, BYPASS, REMOVE). A DASHED RING HAS A REMAP. RIGHT-CLICK THE KNOB ITSELF FOR ASSIGN TO.";
const char* const assignHint = " Right-click the control to ASSIGN TO a MOD. SHIFT+DRAG: MOD DEPTH, "
                               "SHIFT+DOUBLE-CLICK: RESET, SHIFT+RIGHT-CLICK: ROUTING MENU.";
const char* const anchorNames[] = { "AUTO", "NOTE-ON", "SONG POSITION", "FREE" };

// An unknown id reads as 0, so a sync switch that does not exist counts as off.
float parameterValue (VeskAudioProcessor& processor, const juce::String& id)
{
    auto* v = processor.getParameterState().getRawParameterValue (id);
    return v != nullptr ? v->load() : 0.0f;
}

int fxSyncIndex (int module) { return module == 2 ? 0 : module == 3 ? 1 : module == 5 ? 2 : -1; }
} // namespace

void VeskEditorContent::HelpMouseListener::mouseMove (const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;
    // The event comes in the coordinates of whichever component was hit, while the box and the
    // assign zones are worked out in the panel's.
    const auto p = owner->getLocalPoint (e.eventComponent, e.getPosition());
    owner->updateHelpFor (e.eventComponent, p);
    owner->updateAssignHoverPreview (p);
}

void VeskEditorContent::HelpMouseListener::mouseEnter (const juce::MouseEvent& e) { mouseMove (e); }

void VeskEditorContent::HelpMouseListener::mouseExit (const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;
    // A null component gives an empty text, which clears the box. No place is computed then, so
    // the position needs no conversion.
    owner->updateHelpFor (nullptr, e.getPosition());
    owner->hoveredFilterDot = owner->hoveredLfoDot = -1;
}

void VeskEditorContent::clearHelpBox()
{
    // Emptying helpText also makes the next text count as new, so its layout is built again. This
    // works with help switched off too, when updateHelpFor returns at once.
    helpText = {};
    helpBox = {};
    helpOverlay.set ({}, nullptr);
    repaint();
}

bool VeskEditorContent::syncMultTargetModulated (int target) const
{
    const auto& engine = processor.getModEngine();
    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
    if (! vesktargets::isModTargetAvailable (target, filter2))
        return false;
    // One active slot with a depth beyond the tiny threshold is enough. The absolute value lets
    // negative depths count, and the threshold ignores float residue near zero.
    for (int s = 0; s < 12; ++s)
        if (engine.slots[(size_t) s].active && std::abs (engine.routedDepth (s, target)) > 1.0e-6f)
            return true;
    return false;
}

// On false the three outputs are left untouched, so a caller may use them only after true. False
// means the module has no sync multiplier or its sync is off.
bool VeskEditorContent::fxSyncMultLiveColumns (int module, juce::String& multiplier, juce::String& division,
                                               bool& waiting) const
{
    static const char* const pfx[] = { "fxChorus", "fxDelay", "fxSmear" };
    const int k = fxSyncIndex (module);
    if (k < 0)
        return false;
    const auto value = [this] (const juce::String& id) { return parameterValue (processor, id); };
    const juce::String prefix = pfx[k];
    if (value (prefix + "_syncon") < 0.5f)
        return false;
    return vesksyncmult::effectColumns (processor.fxSyncMultApplied (k), processor.fxSyncMultRequested (k),
                                        syncMultTargetModulated (fxSyncMultTargets[k]), value (prefix + "_syncnum"),
                                        value (prefix + "_syncden"), multiplier, division, waiting);
}

juce::String VeskEditorContent::modSyncHelpNote (int slot) const
{
    const auto& sync = processor.getModEngine().state[(size_t) slot].syncMult;
    // Without modulation the requested value is passed as 0 and shownTarget is ignored. Slots
    // count from 0 but parameter ids from 1, so slot 0 reads lfo1_syncnum.
    const int requested = syncMultTargetModulated (firstModSyncMultTarget + slot) ? sync.shownTarget.get() : 0;
    const auto value = [this] (const juce::String& id) { return parameterValue (processor, id); };
    const auto prefix = "lfo" + juce::String (slot + 1);
    return vesksyncmult::modNote (sync.shownApplied.get(), requested, value (prefix + "_syncnum"),
                                  value (prefix + "_syncden"));
}

juce::String VeskEditorContent::controlNote (const juce::Component& found) const
{
    for (size_t s = 0; s < lfoModules.size(); ++s)
    {
        const auto& module = lfoModules[s];
        if (&found == &module.syncButton)
        {
            const auto& config = processor.getModEngine().slots[s];
            const auto source = config.source.get();
            if (source != tarvol::SourceType::lfo && source != tarvol::SourceType::step
                && source != tarvol::SourceType::pachinko && source != tarvol::SourceType::mseg)
                return {};
            // The clamp keeps the index inside the four anchorNames whatever the slot holds.
            const int anchor = juce::jlimit (0, 3, config.msegAnchor.get());
            return juce::String (" ANCHOR: ") + anchorNames[anchor]
                   + (config.domain.get() == 1 ? " (PER VOICE: every voice starts at its own note-on, the anchor is ignored)"
                                               : "")
                   + ". Right-click to change: AUTO (today's behavior: synced and playing = follows the song), NOTE-ON "
                     "(restart on the first key after all were released), SONG POSITION (follows the timeline from "
                     "bar 1, needs SYNC), FREE (never restarted or locked).";
        }
        if (&found == &module.syncNumSlider || &found == &module.syncDenSlider)
            return processor.syncMultEligible ((int) s) ? modSyncHelpNote ((int) s) : juce::String();
    }
    for (size_t m = 0; m < fxModules.size(); ++m)
        if (&found == &fxModules[m].syncNumerator || &found == &fxModules[m].syncDenominator)
        {
            juce::String multiplier, division;
            bool waiting = false;
            if (! fxSyncMultLiveColumns ((int) m, multiplier, division, waiting))
                return {};
            return " SYNC MULT NOW: " + multiplier + (waiting ? " (WAITING FOR ITS GRID LINE)" : "") + ", DIVISION "
                   + division + ".";
        }
    return {};
}

void VeskEditorContent::updateHelpFor (juce::Component* component, juce::Point<int> mouse)
{
    if (! helpEnabled)
        return;

    juce::String text;
    const juce::Component* found = nullptr;
    bool withNotes = false;
    if (component == this)
        text = paintedAreaHelp (mouse);
    else if (component != nullptr)
    {
        // Climbs from the hit component towards the panel, so an inner part, such as a slider's
        // text box, gets the help of its nearest registered ancestor. The table is asked before
        // the overlay test, so a registered entry wins.
        for (auto* c = component; c != nullptr && c != this; c = c->getParentComponent())
        {
            if (const auto entry = helpTexts.find (c); entry != helpTexts.end())
            {
                found = c;
                text = entry->second;
                withNotes = true;
                break;
            }
            if (c == &mainOverlay || c == &drawerOverlay)
            {
                text = assignSlot >= 0 ? assignModeHelp : (showAllButton.getToggleState() ? showAllOverlayHelp : overlayHelp);
                break;
            }
        }
    }

    // Only a text from the table gets notes; painted areas and overlay hints stay as they are.
    // withNotes also guarantees that component and found are not null below.
    if (withNotes && text.isNotEmpty())
    {
        const auto zoneIn = [mouse, this] (const VeskModOverlay& overlay) {
            return overlay.assignZoneAt (overlay.getLocalPoint (this, mouse).toFloat(), false);
        };
        // The main overlay has first say; the drawer is asked only when that finds no zone and the
        // drawer is showing.
        int zone = zoneIn (mainOverlay);
        if (zone < 0 && drawerOverlay.isShowing())
            zone = zoneIn (drawerOverlay);
        if (zone >= 0)
            text << assignHint;
        text << midiHelpSuffix (*component);
        if (text.isNotEmpty())
            text << curveHelpSuffix (component);

        if (found == &gearButton && (processor.isMtsActiveForUi() || ! processor.isTuningStandard()))
            text << " TUNING: " << tuningStateText() << ".";
        else
            text << controlNote (*found);
        if (found == &gearButton && updateKnownNewer())
            text << " UPDATE AVAILABLE: v" << updateLatestKnown() << ".";
    }

    juce::Rectangle<int> box;
    if (text.isNotEmpty())
    {
        // Laying out text is needed only when the words change; a mere move of the mouse reuses
        // helpLayout.
        if (text != helpText)
        {
            juce::AttributedString attributed;
            attributed.append (text, veskLettersFont (12.0f, 0), vkText);
            attributed.setWordWrap (juce::AttributedString::byWord);
            attributed.setLineSpacing (0.0f);
            attributed.setJustification (juce::Justification::topLeft);
            helpLayout.createLayoutWithBalancedLineLengths (attributed, maxLineWidth);
        }
        // The 18 is a 9 pixel margin on both sides, matching the offset in
        // HelpTooltipOverlay::paint. A text 262.3 wide gives 263 + 18 = 281.
        const int w = (int) std::ceil (helpLayout.getWidth()) + 18;
        const int h = (int) std::ceil (helpLayout.getHeight()) + 18;
        // The box flips to the other side of the pointer when it would pass the edge. With a panel
        // 700 wide, mouse.x 500 and w 200, 516 + 200 exceeds 696, so x becomes 284.
        int x = mouse.x + 16;
        if (x + w > getWidth() - 4)
            x = mouse.x - w - 16;
        int y = mouse.y + 20;
        if (y + h > getHeight() - 4)
            y = mouse.y - h - 20;
        box = { std::max (x, 4), std::max (y, 56), w, h };
    }

    if (text == helpText && box == helpBox)
        return;
    helpText = text;
    helpBox = box;
    helpOverlay.set (helpBox, helpBox.isEmpty() ? nullptr : &helpLayout);
}

void HelpTooltipOverlay::set (juce::Rectangle<int> newBox, juce::TextLayout* newLayout)
{
    const auto old = box;
    box = newBox;
    layout = newLayout;
    // The old area must be repainted along with the new one, or the previous box would stay
    // visible. Moving a 100 by 40 box from x 10 to x 50 dirties one area 140 wide, plus 2 pixels
    // all round.
    const auto area = newBox.isEmpty() ? old : (old.isEmpty() ? newBox : old.getUnion (newBox));
    if (const auto dirty = area.expanded (2).getIntersection (getLocalBounds()); ! dirty.isEmpty())
        repaint (dirty);
}

void HelpTooltipOverlay::paint (juce::Graphics& g)
{
    if (box.getWidth() <= 0 || box.getHeight() <= 0 || layout == nullptr)
        return;
    const auto r = box.toFloat();
    g.setColour (vkBgPanel);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (vkViolet.withAlpha ((juce::uint8) 0x8C));
    // The half pixel inset centres the one pixel outline on whole pixels and keeps it inside the
    // box.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                            std::max (0.0f, r.getHeight() - 1.0f), 4.0f, 1.0f);
    layout->draw (g, { r.getX() + 9.0f, r.getY() + 9.0f, std::max (0.0f, r.getWidth() - 9.0f),
                       std::max (0.0f, r.getHeight() - 9.0f) });
}
