// Cost of SATURATE copied onto every voice (POLY) against its single rack
// copy: an 8-note chord (and one note at 4X, which runs the narrowest
// lanes) held through the whole audio block at 48 kHz, block 256,
// oversampling off, 2X and 4X, timed by the audio thread's CPU clock.
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

/** Args: SATURATE poly (0 mono, 1 poly), oversampling (0 off, 1 2X, 2 4X), notes held. */
void BM_PolySaturate (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();
    auto root = p->getParameterState().state;
    for (int m = 0; m < 7; ++m)
        root.setProperty ("fxBypass" + juce::String (m), m != 0, nullptr);
    veskbench::setPlain (*p, "fxSat_poly", (float) state.range (0));
    veskbench::setPlain (*p, "fxSat_os", (float) state.range (1));
    veskbench::setPlain (*p, "fxmix", 1.0f);
    veskbench::timeHeldNotes (state, *p, (int) state.range (2), kBlock, kRate);
    state.SetLabel (state.range (0) != 0 ? "poly" : "mono");
}
} // namespace

BENCHMARK (BM_PolySaturate)
    ->ArgNames ({ "poly", "os", "notes" })
    ->ArgsProduct ({ { 0, 1 }, { 0, 1, 2 }, { 8 } })
    ->Args ({ 0, 2, 1 })
    ->Args ({ 1, 2, 1 })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (0.5);
