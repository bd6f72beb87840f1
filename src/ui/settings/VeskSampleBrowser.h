#pragma once

#include "ui/common/PopoutContentHooks.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <vector>

/** The duration label of the waveform: below a second "500 ms" (the plain
    number form), from a second on "2.000 s". */
juce::String veskSampleDurationText (double seconds);

/** The frames the stacked picture draws, back to front: every s-th frame
    (s = max(1, n / min(40, n))) from the last multiple of s down to 0. */
std::vector<int> veskStackedFrameOrder (int frameCount);

/** The sample and wavetable browser: lists the audio files of a folder,
    pictures the selected one and auditions it. It holds no audio and knows
    nothing of the processor: its opener fills the callbacks. */
class VeskSampleBrowser : public VeskPlainPopoutContent,
                          private juce::FileBrowserListener,
                          private juce::ChangeListener,
                          private juce::Timer
{
public:
    enum Mode
    {
        sampleMode = 0,
        wavetableMode = 1
    };

    VeskSampleBrowser();
    ~VeskSampleBrowser() override;

    /** Shows the browser in the mode at the folder (a file names its folder;
        a missing one leaves the list where it was). */
    void open (const juce::File& folder, Mode newMode);
    void updatePlayButton();
    void styleFileBrowser();
    void styleFilenameBox();
    /** The window's skin turned on or off. */
    void setSkinActive (bool on);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void closeContent() override { cancel(); }

    std::function<void (const juce::File&)> onPreviewFile;
    std::function<void()> onPlay, onStop;
    std::function<bool()> isPlaying;
    std::function<void (const juce::File&)> onLoadFile;
    std::function<bool()> getAutoPreview;
    std::function<void (bool)> setAutoPreview;
    std::function<bool()> getFullTable;
    std::function<void (bool)> setFullTable;
    std::function<int (const juce::File&, std::vector<std::vector<float>>&)> frameParser;

    bool skinPainted = false;
    float inkAlpha = 1.0f;
    bool skinActive = false;
    juce::WildcardFileFilter audioFilter { "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3", "*", "Audio files" };
    juce::WildcardFileFilter wavetableFilter { "*.wav", "*", "Wavetable WAV" };
    std::unique_ptr<juce::FileBrowserComponent> fileBrowser;
    bool wasFocused = true;
    /** The chosen file, to be found again once the rescan on coming back to the
        window has listed the folder afresh. */
    juce::File refindAfterRescan;
    Mode builtMode = sampleMode;
    Mode mode = sampleMode;
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 4 };
    juce::AudioThumbnail thumbnail { 512, formatManager, thumbnailCache };
    std::vector<std::vector<float>> frames;
    juce::TextButton playButton { "PLAY" }, loadButton { "LOAD" }, cancelButton { "CANCEL" };
    juce::ToggleButton autoPreviewToggle { "AUTO PREVIEW" }, fullWaveformToggle { "FULL WAVEFORM" },
        resynthesizeToggle { "RESYNTHESIZE" };
    juce::String caption { "LOAD SAMPLE" };
    juce::File selectedFile;
    juce::Rectangle<int> panelArea, dragStrip, waveArea;

    static constexpr int toggleGroup = 7238753;

private:
    void selectionChanged() override;
    void refindChosenFile();
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void stopListening (juce::FileBrowserComponent&);
    void timerCallback() override;

    bool selectedIsFile() const;
    void play();
    void load();
    void cancel();
    void paintWaveform (juce::Graphics&);
    void paintStackedFrames (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskSampleBrowser)
};
