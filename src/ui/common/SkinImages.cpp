/*
 * Turns skin file names into images and keeps the decoded results for the whole process. A request
 * goes through the shared set first, then to the override folder, then to the embedded resources.
 * The look-and-feel slots and the shared set hold handles to the same pixels, so a slot sheet's
 * memory is freed only after both clearSlots and releaseSharedSheets have run and no other holder
 * is left.
 */
#include "ui/common/SkinImages.h"
#include "ui/common/SkinPng.h"
#include "ui/common/VeskLookAndFeel.h"

#include <BinaryData.h>

#include <map>

namespace veskskin
{
namespace
{
// Returns a reference to one function-local static, so the setter and the getter work on the same
// folder and it is constructed on first use.
juce::File& overrideSlot()
{
#if JUCE_DEBUG
    static juce::File folder { "/tmp/vesk-skin-dev" };
#else
    static juce::File folder;
#endif
    return folder;
}

struct SlotFile
{
    juce::Image* slot;
    const char* file;
};

const SlotFile slotFiles[] = {
    { &VeskLookAndFeel::valueWindow, "Vesk_VALUEWINDOW.png" },
    { &VeskLookAndFeel::winButton, "Vesk_WIN_BUTTON.png" },
    { &VeskLookAndFeel::winPreset, "Vesk_WIN_PRESET.png" },
    { &VeskLookAndFeel::winSquare, "Vesk_WIN_SQUARE.png" },
    { &VeskLookAndFeel::winSeed, "Vesk_WIN_SEED.png" },
    { &VeskLookAndFeel::winRandomize, "Vesk_WIN_RANDOMIZE.png" },
    { &VeskLookAndFeel::winSteps, "Vesk_WIN_STEPS.png" },
    { &VeskLookAndFeel::winDir, "Vesk_WIN_DIR.png" },
    { &VeskLookAndFeel::winWide, "Vesk_WIN_WIDE.png" },
    { &VeskLookAndFeel::winModCombo, "Vesk_WIN_MODCOMBO.png" },
    { &VeskLookAndFeel::winFiltCombo, "Vesk_WIN_FILTCOMBO.png" },
    { &VeskLookAndFeel::winPolarity, "Vesk_WIN_POLARITY.png" },
    { &VeskLookAndFeel::winEngKey, "Vesk_WIN_ENGKEY.png" },
    { &VeskLookAndFeel::winFxType, "Vesk_WIN_FXTYPE.png" },
    { &VeskLookAndFeel::winFxToggle, "Vesk_WIN_FXTOGGLE.png" },
    { &VeskLookAndFeel::winFxCombo, "Vesk_WIN_FXCOMBO.png" },
    { &VeskLookAndFeel::winModDisp, "Vesk_WIN_MODDISP.png" },
    { &VeskLookAndFeel::winFiltDisp, "Vesk_WIN_FILTDISP.png" },
    { &VeskLookAndFeel::winModMeter, "Vesk_WIN_MODMETER.png" },
    { &VeskLookAndFeel::winModSaveDel, "Vesk_WIN_MODSAVEDEL.png" },
    { &VeskLookAndFeel::winStepSeq, "Vesk_WIN_STEPSEQ.png" },
    { &VeskLookAndFeel::winShowAll, "Vesk_WIN_SHOWALL.png" },
    { &VeskLookAndFeel::engineSlot, "Vesk_02_ENGINESLOT.png" },
    { &VeskLookAndFeel::sliderKnob, "Vesk_SLIDERKNOB.png" },
    { &VeskLookAndFeel::sliderKnobV, "Vesk_SLIDERKNOB_V.png" },
};
struct SharedSheets
{
    std::map<juce::String, juce::Image> images;
    std::vector<juce::Image> knobFrames;
    // Separate from the emptiness of knobFrames: a strip that failed to load also leaves no
    // frames, and without the flag each call would try to load it again.
    bool framesCut = false;
    int decodes = 0;
};

SharedSheets& shared()
{
    static SharedSheets sheets;
    return sheets;
}
} // namespace

juce::Image sharedSheet (const juce::String& fileName)
{
    auto& sheets = shared();
    auto found = sheets.images.find (fileName);
    if (found != sheets.images.end())
        return found->second;
    ++sheets.decodes;
    // A null image from a failed load is stored as well, so the same name is not tried again until
    // releaseSharedSheets.
    return sheets.images[fileName] = loadSkinImage (fileName);
}

// The reference is to the shared vector itself, which releaseSharedSheets empties; a caller that
// needs frames beyond that must copy the images, which share their pixels.
const std::vector<juce::Image>& sharedKnobFrames()
{
    auto& sheets = shared();
    if (! sheets.framesCut)
    {
        // The frames are copies, so the strip itself is not kept.
        ++sheets.decodes;
        sheets.knobFrames = cutKnobFrames (loadSkinImage ("Vesk_KNOB_STRIP.png"));
        sheets.framesCut = true;
    }
    return sheets.knobFrames;
}

// The decode count is left alone, so it keeps rising over release and reload.
void releaseSharedSheets()
{
    auto& sheets = shared();
    sheets.images.clear();
    sheets.knobFrames.clear();
    sheets.framesCut = false;
}

int sharedSheetDecodes() { return shared().decodes; }

void setOverrideFolder (const juce::File& folder) { overrideSlot() = folder; }

juce::File overrideFolder() { return overrideSlot(); }

std::vector<juce::Image> cutKnobFrames (const juce::Image& strip)
{
    std::vector<juce::Image> frames;
    if (! strip.isValid())
        return frames;
    const int side = strip.getWidth();
    // Integer division drops a partial frame: a strip 64 wide and 6450 high gives 100 frames and
    // leaves the last 50 rows unused. A strip lower than it is wide gives none.
    const int count = strip.getHeight() / side;
    frames.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        frames.push_back (strip.getClippedImage ({ 0, i * side, side, side }).createCopy());
    return frames;
}

void fillSlots()
{
    for (const auto& entry : slotFiles)
        *entry.slot = sharedSheet (entry.file);
}

void clearSlots()
{
    for (const auto& entry : slotFiles)
        *entry.slot = juce::Image();
}
} // namespace veskskin

juce::String veskSkinResourceName (const juce::String& fileName)
{
    // Spaces and dots must be replaced first, or the filter would drop them. Names that differ
    // only in dropped characters, such as a hyphen, end up as the same resource.
    return fileName.replaceCharacters (" .", "__")
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

juce::Image loadSkinImage (const juce::String& fileName)
{
    const auto folder = veskskin::overrideFolder();
    if (folder != juce::File())
    {
        const auto file = folder.getChildFile (fileName);
        // A file that exists here decides the result: if it does not decode, the null image is
        // returned and the embedded sheet is not tried.
        if (file.existsAsFile())
            return juce::ImageFileFormat::loadFrom (file);
    }
    int size = 0;
    const char* data = BinaryData::getNamedResource (veskSkinResourceName (fileName).toRawUTF8(), size);
    if (data == nullptr || size <= 4)
        return {};
    const auto image = veskskin::decodeEmbeddedPng (data, (size_t) size);
    // The direct decoder returns a null image for PNG kinds it does not handle, and the
    // framework's reader then gets the same bytes.
    return image.isValid() ? image : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
