/*
 * Builds the lookup from a control's address to its help text, which helpTextOf reads and the
 * hover line searches. setupHelpText pairs the panel's controls with text keys; setupFxHelpText,
 * called from it, does the same for the effect modules from parameter ids and small tables. Where
 * controls sit in arrays the pairing is mostly by index, so an array and its key list must agree
 * in order. The controls, and the parameter ids held by the effect modules, have to be in place
 * before this runs.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelRowIds.h"
#include "ui/settings/HelpTextTable.h"

// Fills the panel's help table from the text table once, section by section:
// each control is paired with the key of its text. Families share one list:
// both filter panels (filter 2's texts behind "FILTER 2: "), the twelve MOD
// slot modules, engine A and B copies, and the effect modules by parameter id.

namespace
{
using Pairs = std::initializer_list<std::pair<const juce::Component*, const char*>>;
} // namespace

// Matches by address, so only the very object that was registered is found, not its child or
// parent. A control without an entry gives an empty string.
juce::String VeskEditorContent::helpTextOf (const juce::Component& control) const
{
    const auto found = helpTexts.find (&control);
    return found != helpTexts.end() ? found->second : juce::String();
}

// Pairs in three ways: store for a written-out list, storeKey for one control with a built or
// indexed key, and storeHelp where the text itself is kept or changed first. A new control needs
// its row in the text table too, since a key without one yields an empty text and a debug
// assertion.
void VeskEditorContent::setupHelpText()
{
    // The braced list lives only until the call ends, so it is consumed here and must not be kept.
    // Its pointers are dereferenced unchecked, so none may be null.
    const auto store = [this] (Pairs pairs) {
        for (const auto& [control, key] : pairs)
            storeHelp (*control, veskhelp::text (key));
    };
    const auto storeKey = [this] (const juce::Component& control, const juce::String& key) {
        storeHelp (control, veskhelp::text (key.toRawUTF8()));
    };

    // Top bar: the preset box keeps its base so the modified note can be added and taken off.
    presetBoxHelpBase = veskhelp::text ("top.presetBox");
    storeHelp (presetBox, presetBoxHelpBase);
    store ({ { &prevPresetButton, "top.prevPreset" }, { &nextPresetButton, "top.nextPreset" }, { &starButton, "top.star" } });
    // Hosted as a plug-in, the tempo field and tap button get no entry, and helpTextOf returns an
    // empty string for them.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        store ({ { &bpmField, "top.bpmField" }, { &tapButton, "top.tap" } });
    store ({ { &saveButton, "top.save" },       { &deleteButton, "top.delete" }, { &exportButton, "top.export" },
             { &importButton, "top.import" },   { &sampleButton, "top.sample" }, { &refineButton, "top.refine" },
             { &resetButton, "top.reset" },     { &panicButton, "top.panic" },   { &undoButton, "top.undo" },
             { &redoButton, "top.redo" },       { &helpButton, "top.help" },     { &displayScaleButton, "top.displayScale" },
             { &gearButton, "top.settings" } });

    // Knob k takes row id k. The loop runs to the number of knobs, so the id list must be at least
    // as long and in the same order; a knob inserted without its id would shift the later texts by
    // one. The other loops over veskrows lists pair by index in the same way.
    for (size_t k = 0; k < controlKnobs.size(); ++k)
        storeKey (controlKnobs[k], veskrows::controls[k]);
    for (size_t k = 0; k < fmKnobs.size(); ++k)
        storeKey (fmKnobs[k], veskrows::fm[k]);
    store ({ { &seedKnob, "seed" }, { &randomizeButton, "top.randomize" } });
    for (size_t k = 0; k < hbodyKnobs.size(); ++k)
        storeKey (hbodyKnobs[k], veskrows::harmonicBody[k]);
    // Engine B's copies carry engine A's text.
    for (size_t k = 0; k < veskrows::timbre.size(); ++k)
        for (auto& engine : engineKnobs)
            storeKey (engine[k], veskrows::timbre[k]);

    store ({ { &shapeCombos[0], "shape" }, { &shapeCombos[2], "shape" },   { &shapeCombos[1], "shape2" },
             { &shapeCombos[3], "shape2" }, { &blendSliders[0], "shapeinf" }, { &blendSliders[1], "shapeinf" } });
    for (auto& button : drawButtons)
        storeKey (button, "drawEdit");

    store ({ { &xyPad, "xy.pad" }, { &xyPopOutButton, "xy.popOut" }, { &macrosPopOutButton, "xy.macroPopOut" } });
    for (size_t k = 0; k < xyEdgeButtons.size(); ++k)
    {
        // The key ends in a letter counted from 'A': index 0 asks for xy.sourceA and xy.polarityA,
        // index 1 for xy.sourceB and xy.polarityB. xyButtons must be at least as long as
        // xyEdgeButtons, whose size bounds the loop.
        const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + (int) k));
        storeKey (xyEdgeButtons[k], "xy.source" + letter);
        storeKey (xyButtons[k], "xy.polarity" + letter);
    }
    store ({ { &xAxisSlider, "xy.x" }, { &yAxisSlider, "xy.y" } });

    for (size_t e = 0; e < 2; ++e)
        store ({ { &pulseKnobs[e], "pw" }, { &crushKnobs[e], "crush" }, { &cycleKnobs[e], "cycle" },
                 { &keyButtons[e], "cyclekey" }, { &weightKnobs[e], "weight" } });
    // Air, mesh and pan have a separate key for their second copy, ending in _b, so they cannot
    // share one key per pair as the controls in the loop above do.
    store ({ { &airKnobs[0], "air" },   { &airKnobs[1], "air_b" }, { &meshKnobs[0], "mesh" }, { &meshKnobs[1], "mesh_b" },
             { &airColorPopup.slider, "aircolor" }, { &panKnobs[0], "pan" }, { &panKnobs[1], "pan_b" } });

    // Both filter panels through one routine: filter 2's texts are filter 1's behind the prefix.
    for (size_t i = 0; i < filterPanels.size(); ++i)
    {
        auto& f = filterPanels[i];
        const auto filterHelp = [&] (const juce::Component& control, const char* id) {
            // The prefix goes on the finished text, not on the key. For filttype both panels look
            // up filter.filttype; panel 0 stores that text unchanged and panel 1 stores it behind
            // "FILTER 2: ", so an edit to the one row reaches both.
            const auto base = veskhelp::text (("filter." + juce::String (id)).toRawUTF8());
            storeHelp (control, i == 0 ? base : "FILTER 2: " + base);
        };
        filterHelp (f.typeCombo, "filttype");
        const auto knobs = f.mainKnobs();
        for (size_t k = 0; k < knobs.size(); ++k)
        {
            filterHelp (*knobs[k], veskrows::filter[k]);
            // The envelope display is registered along with the seventh knob, so a knob list
            // shorter than seven would leave it without help.
            if (k == 6)
                filterHelp (f.envDisplay, "envDisplay");
        }
        // These boxes must be stored before the caption loop below, which reads each box's text
        // back through helpTextOf; in the other order the captions would be given empty strings.
        // Filter 2's prefix comes along with the copied text, so it is not added again.
        for (const auto& [control, id] : Pairs { { &f.anchorKnob, "keytrack_anchor" }, { &f.slopeCombo, "filtslope" },
                                                  { &f.stagesCombo, "filtstages" },   { &f.shiftCombo, "filtshift" },
                                                  { &f.materialCombo, "filtreso_material" } })
            filterHelp (*control, id);
        // A selector's caption reads the same as its box.
        for (auto [caption, box] : { std::pair<const juce::Component*, const juce::Component*> { &f.slopeCaption, &f.slopeCombo },
                                     { &f.stagesCaption, &f.stagesCombo }, { &f.shiftCaption, &f.shiftCombo },
                                     { &f.materialCaption, &f.materialCombo } })
            storeHelp (*caption, helpTextOf (*box));
        for (size_t k = 0; k < f.resoBankKnobs.size(); ++k)
            filterHelp (f.resoBankKnobs[k], veskrows::resoBank[k]);
        filterHelp (f.resoGainKnob, "filtreso_gain");
        filterHelp (f.autoGainButton, "filtreso_autogain");
    }
    refreshResoCaptions(); // the RESO knob reads DECAY while the filter is the resonator bank

    for (size_t k = 0; k < bodyKnobs.size(); ++k)
        storeKey (bodyKnobs[k], veskrows::body[k]);
    for (size_t k = 0; k < ampKnobs.size(); ++k)
        storeKey (ampKnobs[k], veskrows::amp[k]);
    storeKey (ampEnvDisplay, "ampEnvDisplay");
    for (size_t k = 0; k < unisonKnobs.size(); ++k)
        storeKey (unisonKnobs[k], veskrows::unison[k]);

    store ({ { &showAllButton, "mod.showAll" }, { &matrixButton, "mod.matrix" }, { &modRandButton, "mod.rand" },
             { &modDisplay, "mod.display" },    { &inputBMeter, "mod.inputBMeter" } });

    // Every MOD slot module carries the same texts: no slot number or source enters them.
    for (auto& m : lfoModules)
        store ({ { &m.title, "lfo.title" },
                 { &m.rateKnob, "lfo.rate" },
                 { &m.depthKnob, "lfo.depth" },
                 { &m.shapeCombo, "lfo.shape" },
                 { &m.syncButton, "lfo.syncon" },
                 { &m.syncNumSlider, "lfo.syncnum" },
                 { &m.syncDenSlider, "lfo.syncden" },
                 { &m.retrigButton, "lfo.retrig" },
                 { &m.assignButton, "lfo.assign" },
                 { &m.sourceCombo, "lfo.source" },
                 { &m.polarityButton, "lfo.polarity" },
                 { &m.chainButton, "lfo.chain" },
                 { &m.flipButton, "lfo.flip" },
                 { &m.envModeCombo, "lfo.envmode" },
                 { &m.atkKnob, "lfo.atk" },
                 { &m.holdKnob, "lfo.hold" },
                 { &m.decKnob, "lfo.dec" },
                 { &m.susKnob, "lfo.sus" },
                 { &m.relKnob, "lfo.rel" },
                 { &m.contextCombo, "lfo.value" },
                 { &m.ccSlider, "lfo.cc" },
                 { &m.stepGrid, "lfo.stepgrid" },
                 { &m.stepEditButton, "lfo.stepedit" },
                 { &m.stepsSlider, "lfo.steps" },
                 { &m.dirCombo, "lfo.dir" },
                 { &m.randomTypeCombo, "lfo.randomtype" },
                 { &m.randomLockButton, "lfo.randomlock" },
                 { &m.glideKnob, "lfo.glide" },
                 { &m.rotateSlider, "lfo.rotate" },
                 { &m.lengthSlider, "lfo.length" },
                 { &m.voicingCombo, "lfo.voicing" },
                 { &m.pachLockKnob, "lfo.lock" },
                 { &m.scatterKnob, "lfo.scatter" },
                 { &m.tiltKnob, "lfo.tilt" },
                 { &m.gridKnob, "lfo.grid" },
                 { &m.msegEditButton, "lfo.msegedit" },
                 { &m.triggerCombo, "lfo.trigger" },
                 { &m.outputCombo, "lfo.output" },
                 { &m.playSmoothKnob, "lfo.playsmooth" },
                 { &m.macroKnob, "lfo.macro" },
                 { &m.detectCombo, "lfo.detector" },
                 { &m.bandCombo, "lfo.band" },
                 { &m.tapCombo, "lfo.tap" },
                 { &m.msCombo, "lfo.ms" },
                 { &m.followAtkKnob, "lfo.fatk" },
                 { &m.followRelKnob, "lfo.frel" },
                 { &m.followGainKnob, "lfo.fgain" },
                 { &m.followFreqKnob, "lfo.ffreq" },
                 { &m.inputBCombo, "lfo.inputb" },
                 { &m.inputBSlotCombo, "lfo.inputbslot" },
                 { &m.inputBContextCombo, "lfo.inputbctx" },
                 { &m.funcCombo, "lfo.func" },
                 { &m.outModeCombo, "lfo.outmode" },
                 { &m.threshKnob, "lfo.thresh" },
                 { &m.widthKnob, "lfo.width" },
                 { &m.slewKnob, "lfo.gslew" },
                 { &m.probKnob, "lfo.prob" },
                 { &m.everyNSlider, "lfo.everyn" },
                 { &m.proc1Combo, "lfo.proc1" },
                 { &m.proc1AmtKnob, "lfo.p1amt" },
                 { &m.proc2Combo, "lfo.proc2" },
                 { &m.proc2AmtKnob, "lfo.p2amt" },
                 { &m.carryKnob, "lfo.carry" } });

    setupFxHelpText();

    storeKey (fxMixKnob, "fxmix");
    storeKey (fxRandButton, "fx.rand");

    // One text serves all of these buttons, so its wording has to fit each of them.
    for (auto& pre : postPreButtons)
        storeKey (pre, "post.pre");
    // Ten keys, matched by index to compKnobs. The loop below does not check this array's length,
    // so an eleventh knob needs its key here first.
    static const char* const compKeys[] = { "postComp_depth", "postComp_time", "postComp_in",  "postComp_out",
                                            "postComp_low",   "postComp_mid",  "postComp_high", "postComp_mix",
                                            "postComp_xlo",   "postComp_xhi" };
    for (size_t k = 0; k < compKnobs.size(); ++k)
        storeKey (compKnobs[k], compKeys[k]);
    store ({ { &compMeters, "post.compMeters" }, { &postEqDisplay, "post.eqDisplay" }, { &eqNodesButton, "post.eqMode" },
             { &eqBandCombo, "post.eqType" },    { &eqKnobs[0], "post.eqFreq" },       { &eqKnobs[1], "post.eqGain" },
             { &eqKnobs[2], "post.eqQ" },         { &eqKnobs[3], "postEq_out" },        { &eqEditButton, "post.eqEdit" },
             { &eqDecadeButton, "post.eqGrid" },  { &imageKnobs[0], "postImg_width" },  { &imageKnobs[1], "postImg_bassmono" },
             { &imageKnobs[2], "postImg_space" }, { &monoCheckButton, "post.monoCheck" }, { &imageDisplay, "post.scope" } });

    // Controls are picked by fixed index, and the list does not follow array order:
    // playGenKnobs[1] is the shift, [2] the range, [3] the offset and [4] the repeats. Reordering
    // an array still compiles but puts texts on the wrong controls, so change both together.
    store ({ { &playKnobs[0], "play_rate" },         { &playSyncButton, "play_syncon" },
             { &playSyncNumerator, "play_syncnum" },  { &playSyncDenominator, "play_syncden" },
             { &playKnobs[1], "play_swing" },         { &playKnobs[2], "play_gate" },
             { &playKnobs[3], "play_octaves" },       { &playGenKnobs[0], "play_chance" },
             { &transposeKnob, "play_transpose" },    { &playGenKnobs[1], "play_shift" },
             { &playGenKnobs[3], "play_offset" },     { &playGenKnobs[4], "play_repeats" },
             { &playGenKnobs[2], "play_range" },      { &playCombos[3], "play_mode" },
             { &playCombos[4], "play_chancemode" },   { &playCombos[5], "play_rangeshape" },
             { &playOrderCombos[1], "play_octorder" }, { &latchButton, "play_latch" },
             { &thruButton, "play_thru" },            { &playOrderCombos[2], "play_retrig" },
             { &playCombos[0], "play_velmode" },      { &playKnobs[4], "play_velocity" },
             { &playCombos[1], "play_key" },          { &playExtraCombo, "play_source" },
             { &playCombos[2], "play_scale" },        { &lockKnob, "play_lock" } });
}

// Visits the modules by position and registers the optional controls a module's flags say it has.
// The main knob, type and numbered knobs use ids kept in the module; the tables supply most of the
// others. Module 3, for example, can get fxDelay_key, fxDelay_limit, fxDelay_poly and the three
// fxDelay sync ids, each subject to its flag.
void VeskEditorContent::setupFxHelpText()
{
    // Every effect control is keyed by the parameter it edits; the few without one by their role.
    const auto byId = [this] (const juce::Component& control, const juce::String& id) {
        storeHelp (control, veskhelp::text (id.toRawUTF8()));
    };
    // The five tables run parallel to fxModules: entry m belongs to module m, and null means there
    // is no id for that kind of control. They are indexed unchecked up to the size of fxModules,
    // so a new or moved module needs its entry at the same position in all five.
    static const char* const firstToggleIds[] = { "fxSat_widen", nullptr, nullptr, "fxDelay_key", nullptr, nullptr, "fxRez_freeze" };
    static const char* const limitIds[] = { "fxSat_limit", "fxGrind_limit", "fxChorus_limit", "fxDelay_limit",
                                            "fxReverb_limit", "fxSmear_limit", "fxRez_limit" };
    static const char* const syncPrefixes[] = { nullptr, nullptr, "fxChorus", "fxDelay", nullptr, "fxSmear", nullptr };
    static const char* const extraIds[] = { nullptr, "fxGrind_shape", "fxChorus_stages", nullptr, nullptr, nullptr, nullptr };
    static const char* const polyIds[] = { "fxSat_poly", "fxGrind_poly", "fxChorus_poly", "fxDelay_poly", nullptr, nullptr, nullptr };

    for (size_t m = 0; m < fxModules.size(); ++m)
    {
        auto& group = fxModules[m];
        byId (group.mainKnob, group.mainParamId);
        if (group.hasType)
            byId (group.typeCombo, group.typeParamId);
        // Only the first knobCount places are registered; whatever lies behind them in the two
        // arrays is left alone.
        for (int k = 0; k < group.knobCount; ++k)
            byId (group.knobs[(size_t) k], group.knobParamIds[(size_t) k]);
        // One prefix makes three keys: for module 5, fxSmear becomes fxSmear_syncon,
        // fxSmear_syncnum and fxSmear_syncden.
        if (const auto* prefix = syncPrefixes[m]; prefix != nullptr && group.hasSync)
        {
            byId (group.syncButton, juce::String (prefix) + "_syncon");
            byId (group.syncNumerator, juce::String (prefix) + "_syncnum");
            byId (group.syncDenominator, juce::String (prefix) + "_syncden");
        }
        // This toggle has a different role per module, fxSat_widen for 0 and fxRez_freeze for 6,
        // so no common suffix could build its id.
        if (firstToggleIds[m] != nullptr && group.hasToggle[0])
            byId (group.firstToggle, firstToggleIds[m]);
        // No null test is needed, as limitIds has an id at every position; a null entry added
        // there would call for one.
        if (group.hasToggle[1])
            byId (group.limitToggle, limitIds[m]);
        if (extraIds[m] != nullptr && group.hasExtraCombo)
            byId (group.extraCombo, extraIds[m]);
        if (polyIds[m] != nullptr && group.hasPoly)
            byId (group.polyButton, polyIds[m]);
        // The id is written out, so any module that sets this flag shows the text of fxSat_os.
        if (group.hasOversampling)
            byId (group.oversamplingButton, "fxSat_os");
        // rezDisplay belongs to the editor and not to the group, yet its parts are registered
        // here, so they get texts only if a module has these selectors. The list mixes parameter
        // ids such as fxRez_chord with role keys such as rez.page; byId treats both as plain keys.
        if (group.hasRezSelectors)
        {
            for (const auto& [control, key] : Pairs { { &group.chordCombo, "fxRez_chord" },    { &group.scaleCombo, "fxRez_scale" },
                                                      { &group.snapCombo, "fxRez_snap" },      { &rezDisplay.scaleItem, "rez.scaleItem" },
                                                      { &group.timbreCombo, "fxRez_timbre" },  { &group.pageButton, "rez.page" },
                                                      { &group.pageCaption, "rez.pageCaption" }, { &rezDisplay, "rez.spectrum" } })
                byId (*control, key);
            for (auto& size : rezDisplay.sizeItems)
                byId (size, "rez.size");
            byId (rezDisplay.rangeItem, "rez.range");
            byId (rezDisplay.popoutTriangle, "rez.popout");
        }
    }
}
