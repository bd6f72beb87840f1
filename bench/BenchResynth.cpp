// Off-line engine frames: one render, one draw-fit measure, and REFINE in
// its quick and full mode for each engine's default shape.
#include "analysis/resynth/DrawFit.h"
#include "analysis/resynth/FrameRenderer.h"
#include "analysis/resynth/Refiner.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
/** The host defaults: engine A SQUARE, engine B SINE. */
VeskEngineParams engineStart (int engine)
{
    VeskEngineParams e;
    e.shape = engine == 0 ? shapeSquare : shapeSine;
    return e;
}

/** A target the start does not already match. */
std::vector<float> engineTarget (int engine)
{
    auto e = engineStart (engine);
    e.bright = 0.72f;
    e.soft = 0.25f;
    e.jag = 0.35f;
    e.drive = 0.3f;
    std::vector<float> frame (4096);
    VeskFrameRenderer::create()->renderFrame (e, frame.data(), 0.0f, 0);
    return frame;
}

void BM_RenderFrame (benchmark::State& state)
{
    auto renderer = VeskFrameRenderer::create();
    VeskEngineParams e;
    e.bright = 0.7f;
    e.stretch = (float) state.range (0) / 100.0f;
    e.crush = e.drive = (float) state.range (1) / 100.0f;
    std::vector<float> out (4096);
    for (auto _ : state)
    {
        renderer->renderFrame (e, out.data(), 0.0f, 0);
        benchmark::DoNotOptimize (out[0]);
    }
}

void BM_DrawFitMeasure (benchmark::State& state)
{
    const auto target = engineTarget (0);
    const auto start = engineStart (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (VeskSampleResynth::measureDrawFit (target.data(), start, 32));
}

void BM_Refine (benchmark::State& state)
{
    const int engine = (int) state.range (0);
    const bool full = state.range (1) != 0;
    const auto target = engineTarget (engine);
    const auto start = engineStart (engine);
    for (auto _ : state)
    {
        auto refiner = VeskRefiner::create();
        benchmark::DoNotOptimize (refiner->refine (target.data(), start, full));
    }
}
} // namespace

// Plain frame (no CRUSH or DRIVE) and the worst case with both stages.
BENCHMARK (BM_RenderFrame)->Args ({ 0, 0 })->Args ({ 30, 60 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DrawFitMeasure)->Unit (benchmark::kMicrosecond);
// Engine (0 A, 1 B) and mode (0 quick, 1 full).
BENCHMARK (BM_Refine)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->Args ({ 1, 1 })->Unit (benchmark::kMillisecond);
