#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

#include <iterator>

// What the MOD drawer's unattached widgets write into their slot's node
// configuration, each edit one named undo step. The live polarity flag is
// what the node configuration stores as the slot's Polarity, so every edit
// that moves it is kept by a save, a reload and an undo of a later step.

namespace
{
using Field = VeskEditorContent::LfoField;
using Source = tarvol::SourceType;

enum Refresh : int
{
    noRefresh = 0,
    drawerLayout = 1, // the drawer's widget groups
    panelHeight = 2,  // rows came or went: the panel takes its new height
    stepGrid = 4,
    wholePanel = 8
};

struct FieldRow
{
    const char* word; // the undo name's last word
    int refresh;
};

// In the order of LfoField.
constexpr FieldRow fieldRows[] = {
    { "Source", drawerLayout | wholePanel },
    { "Polarity", noRefresh },
    { "Flip", noRefresh },
    { "Context", drawerLayout },
    { "CC Number", noRefresh },
    { "Mode", drawerLayout },
    { "Trigger", drawerLayout },
    { "Steps", stepGrid },
    { "Rotate", stepGrid },
    { "Direction", drawerLayout | stepGrid },
    { "Random Type", stepGrid },
    { "Random Lock", noRefresh },
    { "Length", noRefresh },
    { "Voicing", drawerLayout }, // "Domain" for MSEG and PLAY slots; the drawer only for the focused slot
    { "Output", noRefresh },
    { "Detector", noRefresh },
    { "Band", drawerLayout },
    { "Tap", drawerLayout },
    { "M/S", noRefresh },
    { "Input B", drawerLayout | panelHeight },
    { "Input B Slot", noRefresh },
    { "Input B Context", drawerLayout },
    { "Func", drawerLayout | panelHeight },
    { "Out Mode", drawerLayout | panelHeight },
    { "PROC 1", drawerLayout },
    { "PROC 2", drawerLayout },
};
static_assert (std::size (fieldRows) == (size_t) Field::proc2 + 1, "one row per field");

/** The picked entry's position, held to the combo's own entries. */
int position (const juce::ComboBox& combo)
{
    return juce::jlimit (0, juce::jmax (0, combo.getNumItems() - 1), combo.getSelectedItemIndex());
}

/** A box's value as a whole number (truncated). */
int wholeValue (const juce::Slider& box) { return (int) box.getValue(); }

/** Stores the widget's value into slot n's node configuration and what follows
    from it. False when the processor call used has written the state tree itself. */
bool storeField (VeskAudioProcessor& processor, VeskEditorContent::LfoModuleUI& ui, int n, Field field)
{
    auto& engine = processor.getModEngine();
    auto& c = engine.slots[(size_t) n];
    const Source source = c.source;

    switch (field)
    {
        case Field::source:
        {
            const int p = position (ui.sourceCombo);
            processor.setLfoSource (n, p <= (int) Source::play ? (Source) p : Source::lfo);
            return false;
        }
        case Field::polarity:
        {
            const bool on = ui.polarityButton.getToggleState();
            ui.polarityButton.setButtonText (on ? "BI" : "UNI");
            c.bipolar = on;
            break;
        }
        case Field::flip: c.flip = ui.flipButton.getToggleState(); break;
        case Field::context:
            c.ctxSel = position (ui.contextCombo);
            if (source == Source::context)
            {
                c.domain = c.derivedDomain();
                c.bipolar = c.naturallyBipolar();
            }
            break;
        case Field::ccNumber: c.ccNum = juce::jlimit (0, 127, wholeValue (ui.ccSlider)); break;
        case Field::mode: c.envMode = position (ui.envModeCombo); break;
        case Field::trigger:
        {
            const int p = position (ui.triggerCombo);
            c.msegTrigger = p <= 2 ? p : 3;
            break;
        }
        case Field::steps: c.steps.count = juce::jlimit (1, tarvol::StepPattern::maxSteps, wholeValue (ui.stepsSlider)); break;
        case Field::rotate: c.steps.offset = wholeValue (ui.rotateSlider); break;
        case Field::direction: c.steps.direction = position (ui.dirCombo); break;
        case Field::randomType: c.steps.randomKind = juce::jlimit (0, 5, position (ui.randomTypeCombo)); break;
        case Field::randomLock: c.steps.freeze = ui.randomLockButton.getToggleState(); break;
        case Field::length: c.pachinkoCount = juce::jlimit (1, 16, wholeValue (ui.lengthSlider)); break;
        case Field::voicing:
        {
            const bool second = position (ui.voicingCombo) == 1;
            if (source == Source::mseg)
            {
                c.msegPerVoice = second;
                c.domain = second ? 1 : 0;
                c.bipolar = false;
            }
            else if (source == Source::play)
            {
                // "NOTE" latches a value per voice; "STEP" is one value for the instrument.
                c.playStepDomain = second;
                c.domain = second ? 0 : 1;
                c.bipolar = c.playOutput < 2;
            }
            else
            {
                c.pachinkoPerVoice = second;
                if (source == Source::pachinko)
                {
                    c.domain = second ? 1 : 0;
                    c.bipolar = true;
                }
            }
            break;
        }
        case Field::output:
        {
            const int p = juce::jlimit (0, 4, position (ui.outputCombo));
            c.playOutput = p;
            if (source == Source::play)
                c.bipolar = p < 2; // the timbre outputs swing both ways
            break;
        }
        case Field::detector:
        {
            const int p = position (ui.detectCombo);
            c.followerDetector = p;
            if (source == Source::follow)
                c.bipolar = p == (int) tarvol::FollowerDetector::pitch;
            break;
        }
        case Field::band: c.followerBand = position (ui.bandCombo); break;
        case Field::tap:
        {
            const int p = position (ui.tapCombo);
            c.followerTap = p;
            if (source == Source::follow)
                c.domain = p == 2 ? 1 : 0; // "VOICE" follows each voice
            break;
        }
        case Field::ms: c.followerChannel = position (ui.msCombo); break;
        case Field::inputB:
        {
            const int p = position (ui.inputBCombo);
            c.inputBType = p <= 2 ? p : 0;
            break;
        }
        case Field::inputBSlot: c.inputBSlot = juce::jlimit (0, 11, ui.inputBSlotCombo.getSelectedId() - 1); break;
        case Field::inputBContext: c.inputBCtx = position (ui.inputBContextCombo); break;
        case Field::func:
            c.func = position (ui.funcCombo);
            // A new function compares afresh; the audio thread clears both
            // condition states before its next block reads the slot.
            engine.requestRunReset (n, tarvol::VeskModEngine::resetConditions);
            break;
        case Field::outMode: c.condOutMode = position (ui.outModeCombo); break;
        case Field::proc1: processor.setLfoProcType (n, 0, position (ui.proc1Combo)); return false;
        case Field::proc2: processor.setLfoProcType (n, 1, position (ui.proc2Combo)); return false;
    }
    return true;
}
} // namespace

void VeskEditorContent::lfoFieldChanged (int slot, LfoField field)
{
    const bool inRange = slot >= 0 && slot < (int) lfoModules.size();
    const auto& row = fieldRows[(size_t) field];
    auto& engine = processor.getModEngine();
    auto& undo = processor.getUndoManager();

    const Source source = engine.slots[(size_t) juce::jlimit (0, (int) lfoModules.size() - 1, slot)].source;
    const bool domainWord = field == LfoField::voicing && (source == Source::mseg || source == Source::play);
    undo.beginNewTransaction ("Set MOD " + juce::String (slot + 1) + " " + (domainWord ? "Domain" : row.word));

    if (inRange && storeField (processor, lfoModules[(size_t) slot], slot, field))
        engine.writeNodeConfigToState (processor.getParameterState().state, &undo);

    const bool layoutDrawer = (row.refresh & drawerLayout) != 0 && (field != LfoField::voicing || slot == focusedSlot);
    if (layoutDrawer)
        layoutLfoDrawer();
    if ((row.refresh & panelHeight) != 0)
        setSize (getWidth(), totalHeight());
    if ((row.refresh & stepGrid) != 0 && inRange)
        lfoModules[(size_t) slot].stepGrid.repaint();
    if ((row.refresh & wholePanel) != 0)
        repaint();
}
