/*
 * Feeds the resonator's state to its two views, the panel display and the pop-out analyser.
 * tickRezDisplay finds out which view shows, refreshes the texts from the parameters, reads one
 * picture for both views and then posts the next request to the audio thread. syncRezPopoutStatus
 * gathers parameters and side-chain readings into one status, which the analyser compares with its
 * last one to decide what to repaint. rezPageHasRouting stands apart: it asks the modulation slots
 * whether a knob page is being modulated.
 */
#include "ui/editor/VeskEditorContent.h"

#include "engine/effects/RezChords.h"
#include "play/ScaleDegrees.h"
#include "processor/params/ModTargets.h"
#include "ui/common/HouseColours.h"

#include <cmath>

// The RERE8R display's share of the panel's 33 ms tick: its texts follow the
// parameters, and the resonator's newest picture is taken and faded. The audio
// thread publishes a picture only when asked, so nothing is asked while no
// view shows one.

namespace
{
// Raw parameter values are floats even for choices, so they are rounded to get an index. An
// unknown id reads as 0, the first choice.
int rounded (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* value = state.getRawParameterValue (id);
    return value != nullptr ? juce::roundToInt (value->load()) : 0;
}
} // namespace

void VeskEditorContent::refreshRezDisplayTexts()
{
    auto& state = processor.getParameterState();
    const int mode = rounded (state, "fxRez_mode");
    const int size = juce::jlimit (0, 2, rounded (state, "fxRez_size"));
    for (int k = 0; k < 3; ++k)
    {
        auto& item = rezDisplay.sizeItems[(size_t) k];
        // Style 1 marks the chosen size and style 2 the others; the item's own text is passed back
        // unchanged.
        item.setTextAndStyle (item.text, k == size ? 1 : 2);
    }

    auto& range = rezDisplay.rangeItem;
    range.setTextAndStyle ("RANGE " + juce::String (rounded (state, "fxRez_range")), 0);
    range.setVisible (mode == 3);

    auto& scale = rezDisplay.scaleItem;
    auto* scaleParam = state.getParameter ("fxRez_scale");
    scale.setTextAndStyle (scaleParam != nullptr ? scaleParam->getCurrentValueAsText().toUpperCase() : juce::String(), 0);
    // The scale matters to the side-chain mode (4) only while the snap choice is 2, so the item
    // hides otherwise.
    scale.setVisible (mode == 4 && rounded (state, "fxRez_snap") == 2);

    juce::String foot, centre;
    if (mode == 4)
    {
        const juce::String separator = juce::String (" ") + juce::String::charToString (0x00B7) + " ";
        const int voices = rounded (state, "fxRez_scvoices");
        static const char* const ranges[] = { "FULL", "LOW", "MID", "HIGH" };
        // Choice 0 is mono and the higher ones count up from two voices: 1 gives POLY 2, 3 gives
        // POLY 4.
        foot = voices < 1 ? juce::String ("MONO") : "POLY " + juce::String (1 + juce::jlimit (0, 3, voices));
        foot << separator << ranges[juce::jlimit (0, 3, rounded (state, "fxRez_scrange"))];
        auto* lookahead = state.getRawParameterValue ("fxRez_sclook");
        if (lookahead != nullptr && lookahead->load() > 0.5f)
            foot << separator << "LA";
        const int follower = processor.rezSideChainStatus().status.load (std::memory_order_relaxed);
        // The centre text covers just states 0 and 1; any other state leaves it empty.
        centre = follower == 0 ? "NO SIDECHAIN" : follower == 1 ? "LISTENING" : "";
    }
    // This runs on every tick that shows the panel, so the display is repainted only when a text
    // or the colour differs.
    if (foot != rezDisplay.footText || centre != rezDisplay.centreText || rezDisplay.textColour != vkDim)
    {
        rezDisplay.footText = foot;
        rezDisplay.centreText = centre;
        rezDisplay.textColour = vkDim;
        rezDisplay.repaint();
    }
}

// skipAnalysis holds back the picture work but not the panel's texts, which are refreshed before
// it is tested.
void VeskEditorContent::tickRezDisplay (bool skipAnalysis, bool)
{
    const bool panelShown = ! sectionCollapsed[Effects] && focusedFx == 6 && rezDisplay.isVisible();
    const bool popoutShown = veskPopoutShowing (popouts.rezPopout);
    if (! panelShown && ! popoutShown)
        return;
    if (panelShown)
        refreshRezDisplayTexts();
    // Leaving here also skips the request at the end, so the audio thread is not asked for a
    // picture nobody would take.
    if (skipAnalysis || ! isShowing())
        return;

    auto& rez = processor.getFxRack().rezModule;
    veskfx::RezModule::Picture picture;
    // One read serves both views. When nothing fresh came, each view still gets its tick, so that
    // levels already shown can fade.
    const bool fresh = rez.readPicture (picture, rezPictureSeen);
    if (panelShown)
    {
        if (fresh)
            rezDisplay.takePicture (picture);
        else
            rezDisplay.tickWithoutPicture();
    }
    if (popoutShown)
    {
        auto& analyser = popouts.rezPopout->content;
        // The status is sent apart from the picture because a frozen analyser drops pictures but
        // still follows the status.
        syncRezPopoutStatus (analyser);
        analyser.takePicture (fresh ? &picture : nullptr);
    }
    // The analyser asks for the fine spectra as well; the audio thread clears
    // the word when it publishes, so it is asked again every tick.
    rez.request.store (popoutShown ? 3 : 1, std::memory_order_relaxed);
}

// Answers true at the first modulated knob found on the page. A knob is passed over if it has no
// modulation target (-1), or if its target is dormant or unavailable with filter 2 in its present
// state.
bool VeskEditorContent::rezPageHasRouting (int page) const
{
    const auto& group = fxModules[6];
    const auto& engine = processor.getModEngine();
    const auto& state = processor.getParameterState();
    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
    for (int k = 0; k < group.knobCount; ++k)
    {
        const int target = rezKnobTargets[(size_t) k];
        if (group.knobPage[(size_t) k] != page || target < 0 || vesktargets::modTargetDormant (target, state)
            || ! vesktargets::isModTargetAvailable (target, filter2))
            continue;
        // The absolute value lets negative depths count too; the small threshold treats a depth of
        // practically zero as no routing.
        for (int slot = 0; slot < 12; ++slot)
            if (engine.slots[(size_t) slot].active && std::abs (engine.routedDepth (slot, target)) > 0.000001f)
                return true;
    }
    return false;
}

void VeskEditorContent::syncRezPopoutStatus (veskrez::RezPopout& analyser)
{
    auto& state = processor.getParameterState();
    const auto textOf = [&state] (const char* id) {
        auto* param = state.getParameter (id);
        return param != nullptr ? param->getCurrentValueAsText() : juce::String();
    };
    // Works on a copy, so that setStatus can still compare the new values with the ones the
    // analyser holds.
    auto status = analyser.status;
    status.mode = juce::jlimit (0, 4, rounded (state, "fxRez_mode"));
    static const char* const modes[] = { "KEYS", "ROOT", "CHORD", "SCALE", "SIDECHAIN" };
    status.modeText = modes[status.mode];
    status.sizeText = textOf ("fxRez_size");
    status.decayText = textOf ("fxRez_decay");

    // The notes the mode rings at, as pitch classes from C, so the plot can band the scale.
    auto* rootValue = state.getRawParameterValue ("fxRez_root");
    // Without the parameter the root falls back to 48, which is a C (48 % 12 = 0).
    const int root = rootValue != nullptr ? (int) std::lround (rootValue->load()) : 48;
    // The second modulo keeps negative notes within 0 to 11: -1 becomes 11. A root of 57 gives 9,
    // an A.
    status.rootPitchClass = (root % 12 + 12) % 12;
    // Sets one bit per pitch class. Root 50 with intervals 0, 4 and 7 gives classes 2, 6 and 9, so
    // the mask is 4 + 64 + 512 = 580.
    const auto classesOf = [root] (const int* intervals, int count) {
        int mask = 0;
        for (int k = 0; k < count; ++k)
            mask |= 1 << (((root + intervals[k]) % 12 + 12) % 12);
        return mask;
    };
    // The Scale enum runs one above the parameter's choice index, hence the + 1 after clamping.
    const auto& scale = VeskPlay::scaleDegrees (static_cast<VeskPlay::Scale> (juce::jlimit (0, 13, rounded (state, "fxRez_scale")) + 1));
    const int chord = juce::jlimit (0, veskfx::rez::numChords - 1, rounded (state, "fxRez_chord"));
    const int snap = juce::jlimit (0, 3, rounded (state, "fxRez_snap"));
    const auto rootAndScale = textOf ("fxRez_root") + " " + textOf ("fxRez_scale");
    // KEYS (mode 0) takes the default branch: it has no fixed notes, so there is nothing to band.
    switch (status.mode)
    {
        case 1:
            status.detailText = textOf ("fxRez_root");
            status.pitchClassMask = 1 << status.rootPitchClass;
            break;
        case 2:
            status.detailText = textOf ("fxRez_root") + " " + textOf ("fxRez_chord");
            status.pitchClassMask = classesOf (veskfx::rez::chordInterval[(size_t) chord].data(), veskfx::rez::chordSize[(size_t) chord]);
            break;
        case 3:
            status.detailText = rootAndScale + "   RANGE " + juce::String (rounded (state, "fxRez_range"));
            status.pitchClassMask = classesOf (scale.degrees.data(), scale.count);
            break;
        case 4:
            status.detailText = "SNAP " + textOf ("fxRez_snap") + (snap == 2 ? " " + rootAndScale : juce::String());
            // Side-chain notes are tied to the scale only at snap 2; other snaps give an empty
            // mask.
            status.pitchClassMask = snap == 2 ? classesOf (scale.degrees.data(), scale.count) : 0;
            break;
        default:
            status.detailText = {};
            status.pitchClassMask = 0;
            break;
    }

    const auto& sc = processor.rezSideChainStatus();
    // Each value is loaded on its own with relaxed order, so one status may mix two updates of the
    // follower. The values are gathered here for display.
    status.scState = sc.status.load (std::memory_order_relaxed);
    status.scHz = sc.heldHz.load (std::memory_order_relaxed);
    status.scConfidence = sc.confidence.load (std::memory_order_relaxed);
    status.scVoiceCount = sc.voices.load (std::memory_order_relaxed);
    for (size_t v = 0; v < status.scVoices.size(); ++v)
        status.scVoices[v] = { sc.voiceHeldHz[v].load (std::memory_order_relaxed), sc.voiceConfidence[v].load (std::memory_order_relaxed) };
    if (status.mode == 4)
    {
        // The trail holds log2 of the frequency, with 0 for no pitch. Requiring more than 1 Hz
        // keeps real entries above 0: 220 Hz is stored as about 7.78.
        const bool pitched = (status.scState == 2 || status.scState == 3) && status.scHz > 1.0f;
        analyser.pushPitchTrail (pitched ? std::log2 (status.scHz) : 0.0f, status.scState == 3);
    }
    else
        analyser.clearPitchTrail();
    // Comes after the trail is pushed or cleared, because setStatus looks at the trail to decide
    // whether the status strip must be repainted.
    analyser.setStatus (status);
}
