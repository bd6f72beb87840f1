/*
 * A menu pick becomes a curve or EQ model that replaces the editor's present one after an undo
 * step, and saving turns the present state into text in the presets folder. Both menus go through
 * showPresetMenu, which hands the chosen id or file to a handler of their own. Curve heights are
 * stored as 0..1, mapped to the editor's value range when applied and mapped back when saved. Menu
 * and prompt callbacks hold the editor through a SafePointer, since it may be gone when they run.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "platform/AtomicFileWrite.h"
#include "platform/ContainedPaths.h"
#include "ui/common/VeskDialogs.h"
#include "ui/curves/CurvePresetShapes.h"

#include <algorithm>

// The PRESETS menus: built-in curve and EQ shapes, the user's saved preset
// files, and SAVE AS... which writes the present curve as one small file.

namespace
{
constexpr int saveAsId = 99999;
constexpr int firstFileId = 100;

/** The preset files directly in the folder, by name without extension, case ignored. */
juce::Array<juce::File> presetFiles (const std::function<juce::File()>& folderOf, const char* pattern)
{
    juce::Array<juce::File> files;
    if (! folderOf)
        return files;
    const auto folder = folderOf();
    // An unset callback, an empty path or a missing folder all give an empty list, and the menu
    // then has no USER section.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return files;
    files = folder.findChildFiles (juce::File::findFiles, false, pattern);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0;
    });
    return files;
}

/** What a menu pick loads: the item id, and the user file it names (null for a built-in). */
using PresetPick = std::function<void (VeskDrawEditor&, int id, const juce::File* file)>;

/** Adds the user files and SAVE AS... to a menu of built-ins and shows it under PRESETS. */
void showPresetMenu (VeskDrawEditor& editor, juce::PopupMenu menu, const char* pattern, void (VeskDrawEditor::*saveAs)(),
                     PresetPick pick)
{
    const auto files = presetFiles (editor.getPresetsFolder, pattern);
    if (! files.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("USER");
        for (int i = 0; i < files.size(); ++i)
            menu.addItem (firstFileId + i, files[i].getFileNameWithoutExtension());
    }
    menu.addSeparator();
    menu.addItem (saveAsId, "SAVE AS...");

    juce::Component::SafePointer<VeskDrawEditor> self (&editor);
    // The file list is captured by value, so an id still names the file shown under it if the
    // folder changes while the menu is open.
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&editor.presetsButton),
                           [self, files, saveAs, pick = std::move (pick)] (int r) {
                               if (self == nullptr || r <= 0)
                                   return;
                               if (r == saveAsId)
                               {
                                   ((*self).*saveAs)();
                                   return;
                               }
                               // SAVE AS... has to be handled before this, because its id also
                               // lies above firstFileId. With 3 files, id 102 picks files[2],
                               // while the built-in 5000 gives an offset of 4900 and passes null.
                               const bool isFile = r >= firstFileId && r - firstFileId < files.size();
                               pick (*self, r, isFile ? &files.getReference (r - firstFileId) : nullptr);
                           });
}
} // namespace

void VeskDrawEditor::showPresetsMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("BUILT-IN");
    const std::pair<const char*, int> builtIns[] = {
        { "ADSR", 1 },        { "RAMP UP", 2 },   { "EXPONENTIAL", 5000 }, { "S SHAPE", 5001 }, { "SINE", 3 },
        { "TRIANGLE", 4 },    { "ARCH", 5002 },   { "GATE", 5 },           { "3 STEPS", 5003 }, { "4 STEPS", 5004 },
        { "2 RAMP", 5005 },   { "3 RAMP", 5006 }, { "4 RAMP", 5007 },      { "8 RANDOM STEPS", 6 },
    };
    for (const auto& [caption, id] : builtIns)
        menu.addItem (id, caption);
    showPresetMenu (*this, menu, "*.mseg", &VeskDrawEditor::showPresetSaveAsDialog,
                    [] (VeskDrawEditor& e, int r, const juce::File* file) {
                        if (r >= 5000 && r <= 5007)
                            e.applyPresetModel (veskcurvepresets::veskShapeModel (r), true);
                        else if (r >= 1 && r <= 4)
                            e.applyPresetModel (veskcurvepresets::fixedShape (r), false);
                        else if (r == 5)
                            e.applyPresetModel (e.captureScratchModel ([&e] { e.builtInGate(); }), false);
                        else if (r == 6)
                            e.applyPresetModel (e.captureScratchModel ([&e] { e.builtInEightRandomSteps(); }), false);
                        else if (file != nullptr)
                        {
                            // A file that does not parse leaves the curve alone and adds no undo
                            // step.
                            VeskMsegModel model;
                            if (veskParseMsegModel (file->loadFileAsString(), model))
                                e.applyPresetModel (model, false);
                        }
                    });
}

void VeskDrawEditor::showEqPresetsMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("BUILT-IN");
    // Ids follow the order of the captions and go straight to builtInEq, so TILT UP is 6. A
    // caption moved here must keep its id matched to its shape there.
    int id = 1;
    for (const char* caption : { "FLAT", "LOW CUT", "HIGH CUT", "PRESENCE", "SMILE", "TILT UP", "TILT DOWN", "TELEPHONE" })
        menu.addItem (id++, caption);
    showPresetMenu (*this, menu, "*.veskeq", &VeskDrawEditor::showEqPresetSaveAsDialog,
                    [] (VeskDrawEditor& e, int r, const juce::File* file) {
                        veskpost::VeskEqModel model;
                        if (r >= 1 && r <= 8)
                            model = veskcurvepresets::builtInEq (r);
                        else if (file != nullptr)
                            veskpost::veskParseEqModel (file->loadFileAsString(), model);
                        else
                            return;
                        // An id that is neither a built-in nor a file has returned by now, so it
                        // leaves no undo step behind.
                        e.pushUndo();
                        e.loadEqModel (model);
                        e.deselectAllNodes();
                        e.syncButtons();
                        e.repaint();
                    });
}

// Fewer than two nodes cannot form a segment, so such a model is dropped before the undo step is
// taken.
void VeskDrawEditor::applyPresetModel (const VeskMsegModel& model, bool scaleCurveBends)
{
    if (model.nodes.size() < 2)
        return;
    pushUndo();
    const float lo = valueLow(), hi = valueHigh();
    nodes.clear();
    // Heights are clamped to 0..1 before they are mapped: in a range of -1..1, 0.75 becomes 0.5.
    for (const auto& n : model.nodes)
        nodes.push_back ({ n.x, juce::jlimit (0.0f, 1.0f, n.y) * (hi - lo) + lo, false });
    bends = model.bends;
    segTypes = model.types;
    // In a range of -1..1, a CURVE bend of 0.3 becomes 0.6, while other types keep theirs. User
    // files are loaded without this scaling because saving writes the bends as they stand, so a
    // reload gives the same numbers.
    if (scaleCurveBends)
        for (size_t k = 0; k < bends.size() && k < segTypes.size(); ++k)
            if (segTypes[k] == veskcurvetext::curve)
                bends[k] *= hi - lo;
    if (isMsegKind())
    {
        msegLoopStart = model.loopStart;
        msegLoopEnd = model.loopEnd;
    }
    mode = nodesMode;
    deselectAllNodes();
    syncButtons();
    rasterize();
    repaint();
}

// Turns a generator that draws into the live curve into a source of models. It runs on a flat
// two-node curve, the result is copied out, and the user's curve is put back, so the undo step
// that applyPresetModel takes next holds that curve. Just nodes, bends and segTypes are restored;
// a generator that changes other state would leave it changed.
VeskMsegModel VeskDrawEditor::captureScratchModel (const std::function<void()>& generator)
{
    const auto keptNodes = nodes;
    const auto keptBends = bends;
    const auto keptTypes = segTypes;
    nodes = { { 0.0f, 0.0f }, { 1.0f, 0.0f } };
    bends = { 0.0f };
    segTypes = { (int) veskcurvetext::curve };
    generator();

    VeskMsegModel model;
    for (const auto& n : nodes)
        model.nodes.push_back ({ n.x, n.y });
    model.bends = bends;
    model.types = segTypes;
    nodes = keptNodes;
    bends = keptBends;
    segTypes = keptTypes;
    return model;
}

void VeskDrawEditor::builtInGate()
{
    // Holds 1 over the first half and 0 over the second; the last point closes the second hold.
    paintBrushCell ({ { 0.0f, 1.0f, (int) veskcurvetext::hold }, { 0.5f, 0.0f, (int) veskcurvetext::hold }, { 1.0f, 0.0f, 0 } });
}

void VeskDrawEditor::builtInEightRandomSteps()
{
    juce::Random random;
    random.setSeedRandomly();
    for (int i = 0; i < 8; ++i)
    {
        const float r = random.nextFloat();
        const float end = (float) (i + 1) / 8.0f;
        // Step i covers i/8 to (i + 1)/8, so step 2 runs from 0.25 to 0.375. Its closing point
        // takes the height of a node already at that position, or 0 when none lies within 0.0001.
        float endY = 0.0f;
        for (const auto& n : nodes)
            if (std::abs (n.x - end) <= 0.0001f)
                endY = n.y;
        paintBrushCell ({ { (float) i / 8.0f, r, (int) veskcurvetext::hold }, { end, endY, 0 } });
    }
}

// Saving -----------------------------------------------------------------------

void VeskDrawEditor::askPresetName (const juce::String& title, std::function<void (const juce::String&)> save)
{
    // With no folder callback there is nowhere to save, so no prompt appears. writePresetFile
    // calls the callback untested and relies on this check.
    if (! getPresetsFolder)
        return;
    VeskDialogs::AlertRequest request;
    request.title = title;
    request.message = "Preset name:";
    request.buttons = { "SAVE", "CANCEL" };
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = this;
    request.textFieldNames = { "name" };
    request.textFieldTexts = { juce::String() };
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showPrompt (request, [self, save = std::move (save)] (int button, const juce::StringArray& texts) {
        // A name made of spaces alone counts as empty, and nothing is saved.
        const auto name = texts[0].trim();
        if (self != nullptr && button == 0 && name.isNotEmpty())
            save (name);
    });
}

void VeskDrawEditor::writePresetFile (const juce::String& name, const char* extension, const juce::String& text)
{
    auto folder = getPresetsFolder();
    folder.createDirectory();
    // An empty File from childOf counts as a failed write: the && skips the writing and the
    // failure message is shown.
    const auto file = veskplatform::paths::childOf (folder, veskcurvepresets::fileNameFor (name) + extension);
    const bool written = file != juce::File() && veskplatform::replaceFileAtomically (file, [&text] (juce::OutputStream& out) {
        return out.writeText (text, false, false, "\r\n");
    });
    if (! written)
        VeskDialogs::showWriteFailed (this, "SAVE FAILED", file, "write");
}

void VeskDrawEditor::showPresetSaveAsDialog()
{
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    askPresetName ("SAVE CURVE PRESET", [self] (const juce::String& name) {
        if (self == nullptr)
            return;
        // The model is built once the name is confirmed, so it holds the curve as it is at that
        // moment.
        auto& e = *self;
        const float lo = e.valueLow(), hi = e.valueHigh();
        VeskMsegModel model;
        // This undoes the mapping in applyPresetModel: in a range of -1..1, a node at 0.5 is saved
        // as 0.75. Loop points are written for every kind of editor, but applyPresetModel takes
        // them back just for MSEG kinds.
        for (const auto& n : e.nodes)
            model.nodes.push_back ({ n.x, (n.y - lo) / (hi - lo) });
        model.bends = e.bends;
        model.types = e.segTypes;
        model.loopStart = e.msegLoopStart;
        model.loopEnd = e.msegLoopEnd;
        e.writePresetFile (name, ".mseg", veskSerializeMsegModel (model));
    });
}

void VeskDrawEditor::showEqPresetSaveAsDialog()
{
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    askPresetName ("SAVE EQ PRESET", [self] (const juce::String& name) {
        if (self != nullptr)
            self->writePresetFile (name, ".veskeq", self->serializeEqModel());
    });
}
