#include "processor/PluginProcessor.h"

#include "engine/wavetable/WavetablePreviewSource.h"

// The sample browser's audition. The preview player decodes the source ahead
// on the preview thread, so the block (which mixes it in while
// `previewPlaying` is set) only copies samples and never touches the file.

bool VeskAudioProcessor::loadPreviewFile (const juce::File& file)
{
    return loadPreviewReader (std::unique_ptr<juce::AudioFormatReader> (audioFormats.createReaderFor (file)));
}

bool VeskAudioProcessor::loadPreviewReader (std::unique_ptr<juce::AudioFormatReader> reader)
{
    if (reader == nullptr)
    {
        stopPreview();
        return false;
    }
    const double rate = reader->sampleRate;
    auto fresh = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    fresh->setLooping (false);
    previewPlayer.setSource (std::move (fresh), rate);
    previewPlaying.store (true, std::memory_order_relaxed);
    return true;
}

bool VeskAudioProcessor::loadPreviewFrames (std::vector<std::vector<float>> frames)
{
    if (frames.empty())
    {
        stopPreview();
        return false;
    }
    // The morph renders at the playback rate itself: nothing to resample.
    previewPlayer.setSource (std::make_unique<VeskWavetablePreviewSource> (std::move (frames)), 0.0);
    previewPlaying.store (true, std::memory_order_relaxed);
    return true;
}

void VeskAudioProcessor::playPreview()
{
    previewPlayer.start();
}

void VeskAudioProcessor::stopPreview()
{
    previewPlaying.store (false, std::memory_order_relaxed);
    previewPlayer.stop();
    previewPlayer.setSource (nullptr, 0.0);
}
