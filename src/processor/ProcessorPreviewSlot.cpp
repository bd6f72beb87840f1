#include "processor/PluginProcessor.h"

// The sample browser's audition. The transport reads the file ahead on the
// preview thread into its own buffer, so the block (which mixes the transport
// in while `previewPlaying` is set) only copies samples and never touches the file.

namespace
{
// About 0.7 s at 48 kHz: enough that a busy disk never starves the block.
constexpr int previewReadAheadSamples = 32768;
} // namespace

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
    if (! previewThread.isThreadRunning())
        previewThread.startThread();
    const double rate = reader->sampleRate;
    auto fresh = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    fresh->setLooping (false);
    auto old = std::move (previewSource);
    previewTransport.setSource (fresh.get(), previewReadAheadSamples, &previewThread, rate);
    previewSource = std::move (fresh);
    old.reset();
    previewPlaying.store (true, std::memory_order_relaxed);
    return true;
}

void VeskAudioProcessor::playPreview()
{
    if (previewSource == nullptr)
        return;
    previewTransport.setPosition (0.0);
    previewTransport.start();
}

void VeskAudioProcessor::stopPreview()
{
    previewPlaying.store (false, std::memory_order_relaxed);
    // The transport's stop waits for the block to acknowledge it; without
    // blocks running it gives up after about a second.
    if (previewTransport.isPlaying())
        previewTransport.stop();
    previewTransport.setSource (nullptr);
    previewSource.reset();
}
