/*
 * Builds the dialog that offers a newer version. The platform's link is picked and tested first,
 * because the result decides both the message and the buttons: a download choice or a lone OK. The
 * release notes stay out of the message and go into a scrolling box, built by a factory function
 * on the request. A link is opened only from the callback of the first button.
 */
#include "ui/settings/UpdateDialog.h"

#include "net/update/UpdateText.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/editor/VeskEditorContent.h"
#include "ui/settings/UpdateCheckShared.h"

namespace VeskDialogs
{
AlertNotesBox::AlertNotesBox (const juce::String& notes, const juce::Font& font, float scale)
{
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (true);
    editor.setPopupMenuEnabled (false);
    editor.setJustification (juce::Justification::topLeft);
    editor.setFont (font);
    editor.setText (notes, false);
    addAndMakeVisible (editor);
    // At scale 1 this gives 440 by 208 pixels. A size change calls resized, which fits the editor
    // to the box.
    setSize (juce::roundToInt (440.0f * scale), juce::roundToInt (207.9f * scale));
}

void AlertNotesBox::resized() { editor.setBounds (0, 0, getWidth(), getHeight()); }
} // namespace VeskDialogs

namespace veskupdate
{
bool isOfferableLink (const juce::String& link)
{
    const auto bytes = link.toStdString();
    const bool http = link.startsWithIgnoreCase ("http://") && bytes.size() >= 8;
    const bool https = link.startsWithIgnoreCase ("https://") && bytes.size() >= 9;
    if (! http && ! https)
        return false;
    // Bytes are compared as unsigned, so UTF-8 bytes from 0x80 up pass instead of turning negative
    // and falling below 0x21.
    for (const char c : bytes)
        if ((unsigned char) c < 0x21 || (unsigned char) c == 0x7F)
            return false;
    return true;
}
} // namespace veskupdate

void VeskEditorContent::showUpdateDialog (const veskupdate::Snapshot& snapshot)
{
    // This build's own download: the tarball on Linux.
#if JUCE_MAC
    const auto& platformLink = snapshot.macUrl;
#elif JUCE_WINDOWS
    const auto& platformLink = snapshot.windowsUrl;
#else
    const auto& platformLink = snapshot.linuxUrl;
#endif
    const auto link = updateUtf8 (platformLink);
    const bool linkValid = veskupdate::isOfferableLink (link);

    auto message = "v" + snapshot.version + " is available. You have v" + std::string (veskProgramVersion) + ".";
    const auto title = tarvolupdate::trimBody (snapshot.title, 120);
    if (! title.empty())
        message += "\n\n" + title;
    const auto notes = tarvolupdate::trimBody (snapshot.body, 8000);
    if (! linkValid)
        message += "\n\nThis update is not available for your platform yet.";

    VeskDialogs::AlertRequest request;
    request.title = updateUtf8 ("VESK UPDATE AVAILABLE");
    request.message = updateUtf8 (message);
    auto* parent = getParentComponent();
    request.owner = parent != nullptr && parent->isShowing() ? parent : static_cast<juce::Component*> (this);
    if (! notes.empty())
    {
        // The notes are captured by value, so the factory doesn't depend on this method's locals;
        // scale and font are looked up when it runs.
        request.makeContent = [text = updateUtf8 (notes)]() -> std::unique_ptr<juce::Component> {
            const float scale = vkClampedAlertScale();
            auto* lnf = VeskDialogs::houseLookAndFeel();
            auto& look = lnf != nullptr ? *lnf : juce::LookAndFeel::getDefaultLookAndFeel();
            const auto font = look.getAlertWindowMessageFont().withHeight (14.0f * scale);
            return std::make_unique<VeskDialogs::AlertNotesBox> (text, font, scale);
        };
    }
    if (linkValid)
    {
        request.buttons = { "DOWNLOAD NOW", "LATER" };
        request.returnButton = 0;
        request.escapeButton = 1;
        // The callback holds its own copy of the link and doesn't touch the editor, so it needs
        // neither when the button is pressed.
        VeskDialogs::showAlert (request, [link] (int button) {
            if (button == 0)
                veskupdate::linkLauncher() (link);
        });
        return;
    }
    request.buttons = { "OK" };
    request.returnButton = 0;
    request.escapeButton = 0;
    VeskDialogs::showAlert (request);
}
