// What one repaint of the whole carapace editor costs when the field has a new
// frame (the idle editor's repaints): the editor painted into an image as its
// window would be, message-thread CPU time per repaint.
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/editor/PluginEditor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace
{
void BM_CarapaceRepaint (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    veskcarapace::globalSkinMode() = 1;
    auto p = std::make_unique<VeskAudioProcessor>();
    p->prepareToPlay (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    auto* content = dynamic_cast<VeskAudioProcessorEditor*> (editor.get()) != nullptr
                        ? &static_cast<VeskAudioProcessorEditor&> (*editor).panel()
                        : nullptr;
    // The field's thread renders its first frame.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), false);
    double cpu = 0.0;
    for (auto _ : state)
    {
        if (content != nullptr)
            content->lastFrameCount = 0xffffffffu; // as a new frame: the field's pictures taken anew
        const double t0 = veskbench::threadCpuSeconds();
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        cpu += veskbench::threadCpuSeconds() - t0;
    }
    state.counters["ms_per_repaint"] = 1000.0 * cpu / (double) state.iterations();
    editor.reset();
    p.reset();
    veskcarapace::globalSkinMode() = -1;
}
} // namespace

BENCHMARK (BM_CarapaceRepaint)->Iterations (20)->Unit (benchmark::kMillisecond);
