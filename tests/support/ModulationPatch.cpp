/*
 * Puts fixed, non-default values into a processor's modulation tables, partly through its setters
 * and partly by storing straight into its pad and shape members. Slot numbers count from 0 here,
 * so index 4 is the header's slot 5.
 */
#include "support/ModulationPatch.h"

#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"

#include <gtest/gtest.h>

namespace vesktest
{
void applyModulationEdits (VeskAudioProcessor& p)
{
    const juce::String curve = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";
    // An id that is no target fails the test inside targetIndex but still comes back negative, and
    // the edits below go on with it.
    const int cutoff = targetIndex ("cutoff"), reso = targetIndex ("resonance");
    p.setRouting (0, cutoff, 0.5f);
    p.setRouting (4, reso, -0.75f);
    p.setRoutingBypass (4, reso, true);
    p.assignRemapInternal (0, cutoff, curve);
    veskremaptime::Cfg cfg;
    cfg.timeOn = true;
    cfg.num = 3;
    cfg.den = 8;
    cfg.retrig = true;
    cfg.sourceSlot = 5;
    p.assignRemapTime (4, reso, cfg);
    EXPECT_TRUE (p.setParamCurve ("lfo1_depth", curve, true).wasOk());
    p.setMsegModel (7, "N 0,0 0.25,1 1,0 | 0 0 | 1 1 | L 0.25 1");
    p.xyPadX[2].store (0.2f);
    p.xyPadY[2].store (0.9f);
    p.setXyEdge (2, 3, cutoff, false);
    p.filter2Shape.types[2] = 4;
    p.filter2Shape.bends[2] = 0.6f;
    p.modShapes[5].types[0] = 0;
    p.modShapes[5].bends[0] = -0.3f;
}
} // namespace vesktest
