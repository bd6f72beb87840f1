#pragma once

#include "processor/PluginProcessor.h"

/** The loaders that rebuild the structural run-time tables from the state
    tree, in their dependency order: routings and remaps before the slot
    switches (which drop the routings of slots that do not exist), the
    switches before the bypasses. Message thread. */
inline void loadStructureTables (VeskAudioProcessor& p)
{
    p.loadRoutingsFromState();
    p.loadRemapsFromState();
    p.loadParamCurvesFromState();
    p.loadMsegsFromState();
    p.loadActiveFromState();
    p.loadBypassFromState();
    p.loadFxRackFromState (true);
    p.loadPostFromState();
    p.loadXyFromState();
    p.loadEnvShapesFromState();
}
