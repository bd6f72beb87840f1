#include "ui/modulation/VeskModDisplayUI.h"

#include "processor/PluginProcessor.h"
#include "ui/modulation/ValueDigest.h"

// What the module graph's repaint on the panel's poll depends on: the shown
// slot's published values, settings, envelope shape and MSEG loop, and the
// graph's own slot, view, colour and size.

juce::uint64 VeskModDisplayUI::liveSignature() const
{
    veskmodgraph::ValueDigest h;
    h.add (slot).add (viewKind).add (accentColour.getARGB()).add (getWidth()).add (getHeight());
    if (processor == nullptr)
        return h.value;

    const auto s = (size_t) tableSlot();
    const auto& d = processor->modDisplay();
    for (const auto* row : { &d.phase, &d.level, &d.previousRandom, &d.currentRandom, &d.chaos, &d.sourceValue,
                             &d.envAttack, &d.envHold, &d.envDecay, &d.envSustain, &d.envRelease, &d.envStageTime,
                             &d.voiceMsegPhase, &d.functionOutput, &d.output, &d.inputB })
        h.add ((*row)[s].get());
    h.add (d.envMode[s].get()).add (d.envStage[s].get()).add (d.noSidechain[s].get());

    const auto& c = processor->getModEngine().slots[s];
    h.add ((int) c.source.get()).add (c.bypass.get()).add (c.bipolar.get()).add (c.flip.get()).add (c.domain.get());
    h.add (c.ctxSel.get()).add (c.ccNum.get()).add (c.func.get()).add (c.inputBType.get());
    h.add (c.followerTap.get()).add (c.followerDetector.get()).add (c.playOutput.get());

    const auto& shape = processor->modShapes[s];
    for (size_t k = 0; k < 3; ++k)
        h.add (shape.types[k].get()).add (shape.bends[k].get());

    // Every new MSEG shape is counted, so the count tells a change.
    h.add (processor->getModEngine().msegs[s].publishedCount());

    h.add (lfoShape());
    // The pressure hint comes and goes with time alone.
    const char* hint = pressureHint();
    h.add (hint == nullptr ? 0 : hint[0]);
    return h.value;
}

void VeskModDisplayUI::followLiveValues()
{
    const auto now = liveSignature();
    if (now == shownSignature)
        return;
    shownSignature = now;
    repaint();
}
