#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The embedded resource name of a skin file: spaces and dots become
    underscores, every other character that is not a letter, digit or
    underscore is dropped ("Vesk_13_PLAY-2.png" -> "Vesk_13_PLAY2_png"). */
juce::String veskSkinResourceName (const juce::String& fileName);

/** Decodes a skin sheet by file name: from the development override folder
    when one is set and holds that file, else from the embedded resources.
    A null image when neither has it or it does not decode. Message thread. */
juce::Image loadSkinImage (const juce::String& fileName);

namespace veskskin
{
/** The folder whose sheets replace the embedded ones. Debug builds start
    with a fixed development folder; release builds have none, so a shipped
    program never decodes files someone left there. Tests and tools may set
    one explicitly (an invalid File turns it off). */
void setOverrideFolder (const juce::File& folder);
juce::File overrideFolder();

/** Cuts a knob film strip into square frames (height / width of them, each a
    deep copy, frame 0 at the top); rows below the last whole frame are ignored. */
std::vector<juce::Image> cutKnobFrames (const juce::Image& strip);

/** Loads every class-wide skin slot of the house look-and-feel from its
    sheet, and empties them again. */
void fillSlots();
void clearSlots();

/** A skin sheet decoded once per process: the first call decodes it with
    `loadSkinImage`, later calls share that image until `releaseSharedSheets`.
    The section sheets are large (up to 3600 px wide), so a second panel and
    every later one share the first one's pictures. Message thread. */
juce::Image sharedSheet (const juce::String& fileName);
/** One of the panel's section sheets, taken from the shared set the first
    time anything draws or measures it. The carapace skin never draws the
    section sheets and a panel that is never shown never paints, so neither
    decodes the 168 MB they come to. Message thread. */
class SkinSheet
{
public:
    explicit SkinSheet (const char* fileName) : file (fileName) {}

    const juce::Image& image() const
    {
        if (! taken)
        {
            picture = sharedSheet (file);
            taken = true;
        }
        return picture;
    }
    operator const juce::Image&() const { return image(); }
    bool isValid() const { return image().isValid(); }
    int getWidth() const { return image().getWidth(); }
    int getHeight() const { return image().getHeight(); }
    juce::Rectangle<int> getBounds() const { return image().getBounds(); }

private:
    const char* file;
    mutable juce::Image picture;
    mutable bool taken = false;
};

/** The knob frames of the shared knob strip, cut once per process. */
const std::vector<juce::Image>& sharedKnobFrames();
/** Drops the shared sheets and frames (the last panel of the process closed). */
void releaseSharedSheets();
/** How many sheets were decoded into the shared set since the program started. */
int sharedSheetDecodes();
} // namespace veskskin
