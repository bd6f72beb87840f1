#include "processor/PluginProcessor.h"
#include "state/FxRackState.h"

// The effects rack's part of the state: the slot order, the module and
// rack-wide bypasses and the SYNC MULT settings, handed to the audio thread
// as two whole words and single relaxed values.

void VeskAudioProcessor::loadFxRackFromState (bool resetOrderWhenInvalid)
{
    const auto rack = veskstate::readFxRack (parameterState.state);

    for (int m = 0; m < veskfx::numModules; ++m)
        fxRack.bypass[(size_t) m] = (rack.bypassMask & (1u << m)) != 0;
    mirrors.fxMasterBypass.store (rack.masterBypass);

    for (size_t k = 0; k < 3; ++k)
    {
        fxSyncMultSettings.set[k].store (rack.syncMultSet[k], std::memory_order_relaxed);
        fxSyncMultSettings.switchAt[k].store (rack.syncMultSwitch[k], std::memory_order_relaxed);
    }

    if (rack.order.has_value())
        fxRack.slotOrder = *rack.order;
    else if (resetOrderWhenInvalid)
        fxRack.slotOrder = { veskfx::saturate, veskfx::grind, veskfx::rere8r, veskfx::chorus,
                             veskfx::delay,    veskfx::reverb, veskfx::smear };
    fxRack.publish();
}
