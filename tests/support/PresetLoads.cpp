/*
 * Loads presets into a processor, waits until a load has settled, and reads back what came of it
 * as a note level, a parameter value or a count of gestures. A typical path builds a tree with
 * presetWith, hands it to loadPreset and then calls settledNoteLevel, which settles the host
 * itself before it plays. Settling works by rendering blocks, because the load gate moves on only
 * as audio is processed.
 */
#include "support/PresetLoads.h"
#include "state/LockGroups.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace vesktest
{
void settleAfterLoad (TestHost& host)
{
    auto& p = host.vesk();
    EXPECT_TRUE (p.getTableGenerator().offlineWait());
    // The first block takes the gate up; then the fade-out, the hold (at most
    // 200 ms) and the fade-in, with room to spare.
    host.render (1);
    // The cap of 200 blocks turns a gate that stays busy into a failed expectation below instead
    // of an endless loop.
    for (int blocks = 0; blocks < 200 && p.getLoadFade().state != veskblock::LoadFade::idle; ++blocks)
        host.render (1);
    EXPECT_EQ (p.getLoadFade().state, veskblock::LoadFade::idle);
}

float settledNoteLevel (TestHost& host)
{
    settleAfterLoad (host);
    host.renderSeconds (0.25); // and the ramps of parameters set just before (the output gain's takes 20 ms)
    // The seed is set after settling and right before the note, so the silent blocks rendered
    // until then cannot shift the random values the note gets.
    host.vesk().setVoiceRandomSeed (67);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.8f), host.samplesRendered());
    const auto render = host.renderSeconds (0.5);
    EXPECT_EQ (measure::nonFiniteCount (render.audio), 0);
    // Its release runs out here, so the next note (and the next load) starts from silence.
    host.addMidi (juce::MidiMessage::noteOff (1, 57), host.samplesRendered());
    host.renderSeconds (2.5);
    // Only the held half second is measured; the release rendered above is not part of this
    // buffer.
    return measure::rms (render.audio, 0);
}

void makePlaySlot (VeskAudioProcessor& p, int slot)
{
    p.setLfoActive (slot, true, nullptr);
    p.setLfoSource (slot, tarvol::SourceType::play);
    // This comes last so that the node configuration written to the state tree already holds both
    // edits above.
    p.getModEngine().writeNodeConfigToState (p.getParameterState().state, nullptr);
}

bool isPlaySourced (VeskAudioProcessor& p, int slot)
{
    const auto& c = p.getModEngine().slots[(size_t) slot];
    return c.active && c.source.get() == tarvol::SourceType::play;
}

juce::ValueTree presetWith (VeskAudioProcessor& p, const juce::String& id, float normalised)
{
    auto preset = p.captureFullState();
    auto* param = p.getParameterState().getParameter (id);
    // The tree holds plain values, so the normalised one is converted first: 0.5 on a linear 0..10
    // range is stored as 5. The id must name an existing parameter.
    preset.getChildWithProperty ("id", id).setProperty ("value", param->convertFrom0to1 (normalised), nullptr);
    return preset;
}

VeskAudioProcessor::LoadResult loadPreset (VeskAudioProcessor& p, const juce::ValueTree& preset, int lockMask,
                                          const juce::String& undoName)
{
    const auto xml = preset.createXml();
    VeskAudioProcessor::LoadRequest request;
    // The request holds a bare pointer, so xml has to stay alive until loadAsUndoStep returns.
    request.document = xml.get();
    request.lockMask = lockMask;
    request.undoName = undoName;
    request.presetFileAfter = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (undoName + ".xml");
    request.metaAfter.name = undoName;
    return p.loadAsUndoStep (request);
}

float plainOf (VeskAudioProcessor& p, const juce::String& id)
{
    auto* param = p.getParameterState().getParameter (id);
    // An unknown id reads as 0 instead of failing.
    return param != nullptr ? param->convertFrom0to1 (param->getValue()) : 0.0f;
}

juce::String firstParamOfGroup (VeskAudioProcessor& p, int group)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (vesklocks::groupForParam (ranged->paramID) == group && ranged->getNormalisableRange().getRange().getLength() > 0.0f)
                return ranged->paramID;
    return {};
}

// The counter registers itself for its whole life, so the processor must outlive it.
GestureCounter::GestureCounter (juce::AudioProcessor& processor) : owner (processor) { owner.addListener (this); }
GestureCounter::~GestureCounter() { owner.removeListener (this); }
} // namespace vesktest

namespace vesktest
{
void moveOffDefault (VeskAudioProcessor& p, const juce::String& id)
{
    auto* param = p.getParameterState().getParameter (id);
    // The target lies on the far side of the range, at least 0.4 from the default: a default of
    // 0.7 goes to 0.1, and one of exactly 0.5 goes to 0.9.
    param->setValueNotifyingHost (param->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
}

bool atDefault (VeskAudioProcessor& p, const juce::String& id)
{
    auto* param = p.getParameterState().getParameter (id);
    // Compared in normalised terms, with a small tolerance for rounding in the conversion to and
    // from plain values.
    return std::abs (param->getValue() - param->getDefaultValue()) < 1.0e-6f;
}
} // namespace vesktest
