// House alerts: outline from the opening window, default button, input
// scaling, ink over the skin, the real modal path, and borrowing the house
// look-and-feel safely while panels come and go.
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskAlert.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using VeskDialogs::Alert;

// The destructor sets 1.0 and not the earlier value, so two of these must not be nested.
struct ScopedAlertScale
{
    explicit ScopedAlertScale (float s) { vkAlertScale() = s; }
    ~ScopedAlertScale() { vkAlertScale() = 1.0f; }
};

// A button without the property counts as not default.
bool isDefault (const juce::Component& c) { return (bool) c.getProperties().getWithDefault ("vkDefaultButton", false); }

// Returns either the buttons or the text editors and skips other children such as labels. They
// come in child order, which the tests rely on when they index the result. The alert keeps
// ownership of the components.
std::vector<juce::Component*> childrenOf (const Alert& alert, bool wantButtons)
{
    std::vector<juce::Component*> found;
    for (auto* child : alert.getChildren())
        if ((dynamic_cast<juce::Button*> (child) != nullptr) == wantButtons
            && (wantButtons || dynamic_cast<juce::TextEditor*> (child) != nullptr))
            found.push_back (child);
    return found;
}
} // namespace

TEST (HouseAlert, OutlineComesFromTheNearestPublishedBorderIndex)
{
    // This alert never goes through finishAlert, so its outline is the look-and-feel's own and
    // serves as the reference for the cases where no border colour applies.
    const auto plainOutline = [] {
        Alert alert ("T", "m", juce::MessageBoxIconType::NoIcon);
        return alert.findColour (juce::AlertWindow::outlineColourId);
    }();
    struct Case { int windowIndex; bool innerPublishes; int innerIndex; juce::uint32 expected; };
    const Case cases[] = {
        { 2, false, 0, 0x662AD7FF },              // pop-out window with index 2
        { 0, false, 0, 0x66FF905F },
        { 2, true, -1, plainOutline.getARGB() },  // the nearest publisher decides, even when it says none
        { 9, false, 0, plainOutline.getARGB() },  // out of range: the look-and-feel's outline
    };
    for (const auto& c : cases)
    {
        juce::Component window, inner, owner;
        // The chain is window, inner, owner. The search starts at the owner and climbs, so an
        // index published on inner is met before the one on window.
        window.addChildComponent (inner);
        inner.addChildComponent (owner);
        veskborder::publish (window, c.windowIndex);
        if (c.innerPublishes)
            veskborder::publish (inner, c.innerIndex);
        Alert alert ("T", "m", juce::MessageBoxIconType::NoIcon);
        VeskDialogs::finishAlert (&alert, &owner);
        EXPECT_EQ (alert.findColour (juce::AlertWindow::outlineColourId).getARGB(), c.expected) << c.windowIndex;
        alert.followTimer.stopTimer();
    }
    // An index just past the last colour or below zero yields fully transparent, which stands for
    // no border.
    EXPECT_EQ (veskborder::colour (6).getARGB(), 0u);
    EXPECT_EQ (veskborder::colour (-1).getARGB(), 0u);
}

TEST (HouseAlert, OnlyOneOfSeveralButtonsIsTheDefault)
{
    Alert lone ("T", "m", juce::MessageBoxIconType::NoIcon);
    lone.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    VeskDialogs::finishAlert (&lone, nullptr);
    // With a single button there is nothing to tell apart, so it is not marked even though it
    // answers the return key.
    EXPECT_FALSE (isDefault (*childrenOf (lone, true).at (0)));
    EXPECT_TRUE (lone.isAlwaysOnTop()); // no owner: no parenting, always on top
    EXPECT_FALSE (lone.followTimer.isTimerRunning());

    Alert pair ("T", "m", juce::MessageBoxIconType::NoIcon);
    pair.addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    pair.addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    VeskDialogs::finishAlert (&pair, nullptr);
    const auto buttons = childrenOf (pair, true);
    ASSERT_EQ (buttons.size(), 2u);
    // Of the two, SAVE carries the return key and gets the mark, while CANCEL on escape stays
    // plain.
    EXPECT_TRUE (isDefault (*buttons[0]));
    EXPECT_FALSE (isDefault (*buttons[1]));
}

TEST (HouseAlert, InputsGrowWithTheDisplayScale)
{
    struct Case { float scale; int height, step, buttonShift; };
    // Buttons move by n (h - 22) - 18 n when that is positive, and otherwise
    // only as far as the gap rule asks (16 px, 16 s when scaled up).
    const Case cases[] = { { 1.0f, 22, 0, 0 }, { 1.5f, 33, 11, 0 }, { 2.0f, 44, 22, 4 * 3 }, { 3.0f, 44, 22, 4 * 3 } };
    for (const auto& c : cases)
    {
        // The scale has to be in place before finishAlert runs, because that is where the inputs
        // are resized.
        ScopedAlertScale scale (c.scale);
        Alert alert ("RENAME", "", juce::MessageBoxIconType::NoIcon);
        for (auto* name : { "a", "b", "c" })
            alert.addTextEditor (name, "text");
        alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
        alert.addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        // finishAlert moves and resizes these same editors, so the pointers taken here can be used
        // to compare positions before and after.
        const auto inputs = childrenOf (alert, false);
        ASSERT_EQ (inputs.size(), 3u);
        std::vector<int> tops;
        for (auto* input : inputs)
            tops.push_back (input->getY());
        const int buttonsTopBefore = childrenOf (alert, true).at (0)->getY();
        const int heightBefore = alert.getHeight();

        VeskDialogs::finishAlert (&alert, nullptr);
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            EXPECT_EQ (inputs[i]->getHeight(), c.height) << c.scale;
            // Each input is pushed down by the growth of those above it. At scale 2 the first
            // stays where it was and the third moves 2 x 22 = 44 pixels.
            EXPECT_EQ (inputs[i]->getY(), tops[i] + (int) i * c.step) << c.scale;
        }
        // With three inputs at scale 2 the shift is 3 x 22 - 3 x 18 = 12. At 1.5 it would be 33 -
        // 54 = -21, which counts as 0 and leaves only the gap rule.
        const int shiftFromScaling = c.buttonShift;
        const int buttonsTop = childrenOf (alert, true).at (0)->getY();
        // The gap follows the scale between 1 and 2: 16 at 1.0, 24 at 1.5, and 32 at both 2.0 and
        // 3.0.
        const int gap = (int) std::nearbyint (16.0f * std::max (1.0f, std::min (c.scale, 2.0f)));
        EXPECT_GE (buttonsTop - inputs.back()->getBottom(), gap) << c.scale;
        // A lower bound only, since the gap rule may push the buttons further than the scaling
        // does.
        EXPECT_GE (buttonsTop, buttonsTopBefore + shiftFromScaling) << c.scale;
        // The alert grows by exactly as much as its buttons moved, so the margin below them is
        // unchanged.
        EXPECT_EQ (alert.getHeight() - heightBefore, buttonsTop - buttonsTopBefore) << c.scale;
    }
}

TEST (HouseAlert, LetteringTurnsToInkWithTheSkin)
{
    // A destructor does the reset because a failed ASSERT leaves the test early, and the mode
    // would otherwise leak into later tests.
    struct Restore
    {
        ~Restore() { veskcarapace::globalSkinMode() = -1; }
    } restore;
    veskcarapace::globalSkinMode() = 0;
    Alert alert ("NAME", "", juce::MessageBoxIconType::NoIcon);
    alert.addTextEditor ("name", "Bright Pad");
    alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    VeskDialogs::finishAlert (&alert, nullptr);
    auto* editor = alert.getTextEditor ("name");
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (alert.inkOn);

    veskcarapace::globalSkinMode() = 1;
    // An alert that is already open changes over on its own tick, without being finished again.
    alert.ticker.timerCallback();
    EXPECT_TRUE (alert.inkOn);
    // 204 is 0.8 of 255, the same ink alpha a skinned window reports.
    EXPECT_EQ (alert.findColour (juce::AlertWindow::textColourId), vkText.withAlpha ((juce::uint8) 204));
    EXPECT_TRUE ((bool) editor->getProperties().getWithDefault ("vkFrost", false));
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getAlpha(), 204);

    veskSetContrastColours (true);
    EXPECT_EQ (VeskDialogs::inkColour().getAlpha(), 255);
    veskSetContrastColours (false);

    veskcarapace::globalSkinMode() = 0;
    alert.ticker.timerCallback();
    EXPECT_FALSE (alert.inkOn);
    EXPECT_FALSE (editor->getProperties().contains ("vkFrost"));
    // Turning the skin off removes the colour overrides instead of writing plain colours over
    // them, so the look-and-feel decides again.
    EXPECT_FALSE (editor->isColourSpecified (juce::TextEditor::backgroundColourId));
    EXPECT_FALSE (alert.isColourSpecified (juce::AlertWindow::textColourId));
}

TEST (HouseAlert, MessageShowsAsARealModalAlertOverItsOwner)
{
    juce::Component owner;
    owner.setSize (200, 100);
    DesktopWindow window (owner);
    bool dismissed = false;
    VeskDialogs::veskShowMessage (&owner, juce::MessageBoxIconType::WarningIcon, "EXPORT FAILED", "disk full",
                                  [&] { dismissed = true; });
    // The alert is reached through the list of live alerts because veskShowMessage hands back no
    // pointer.
    ASSERT_EQ (VeskDialogs::liveAlerts().size(), 1u);
    auto* alert = VeskDialogs::liveAlerts().front();
    EXPECT_EQ (alert->getName(), "EXPORT FAILED");
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_TRUE (alert->isAlwaysOnTop()); // no child windows here: kept on top instead
    EXPECT_TRUE (alert->followTimer.isTimerRunning());
    EXPECT_EQ (alert->getNumButtons(), 1);

    alert->followTimer.timerCallback();
    EXPECT_TRUE (alert->isAlwaysOnTop());

    // The key goes in through juce::Component, where keyPressed is public. Escape works although
    // the message has only one button.
    ASSERT_TRUE (static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Dismissal is completed through the message queue, so neither the callback nor the deletion
    // can be checked before it is drained. The alert pointer must not be used after this.
    EXPECT_TRUE (drainMessages());
    EXPECT_TRUE (dismissed);
    EXPECT_TRUE (VeskDialogs::liveAlerts().empty()); // deleted on dismissal
}

TEST (HouseAlert, FollowTimerStopsWhenTheOwnerGoes)
{
    auto owner = std::make_unique<juce::Component>();
    owner->setSize (200, 100);
    auto window = std::make_unique<DesktopWindow> (*owner);
    Alert alert ("T", "m", juce::MessageBoxIconType::NoIcon);
    alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    VeskDialogs::finishAlert (&alert, owner.get());
    EXPECT_TRUE (alert.followTimer.isTimerRunning());
    EXPECT_EQ (alert.ownerRef.getComponent(), owner.get());
    // The desktop holder refers to the owner, so it has to go first.
    window.reset();
    owner.reset();
    // ownerRef does not keep the owner alive. The next tick finds it gone and stops the timer, so
    // nothing goes on following a deleted window.
    alert.followTimer.timerCallback();
    EXPECT_FALSE (alert.followTimer.isTimerRunning());
}

TEST (HouseAlert, WriteFailureNamesTheActionAndPath)
{
    // The script catches the alert as plain data, so no modal window opens and nothing needs
    // dismissing.
    DialogScript script;
    VeskDialogs::showWriteFailed (nullptr, "SAVE FAILED", juce::File ("/tmp/x.xml"), "write");
    ASSERT_EQ (script.alerts.size(), 1u);
    const auto& shown = script.alerts[0];
    EXPECT_EQ (shown.title, "SAVE FAILED");
    const auto lines = juce::StringArray::fromLines (shown.message);
    ASSERT_GE (lines.size(), 3);
    // The last argument is the verb placed after "Could not", followed by the full path.
    EXPECT_EQ (lines[0], "Could not write /tmp/x.xml");
    EXPECT_EQ (lines[1], "");
    EXPECT_TRUE (lines[2].contains ("folder exists and is writable"));
    EXPECT_FALSE (shown.message.containsIgnoreCase ("macOS"));
    EXPECT_EQ (shown.buttons, juce::StringArray ("OK"));
    // The single button at index 0 answers both return and escape.
    EXPECT_EQ (shown.returnButton, 0);
    EXPECT_EQ (shown.escapeButton, 0);
}

TEST (HouseAlert, ClosingPanelsRepointOpenAlertsAwayFromTheirLookAndFeel)
{
    // Crash test for the sanitizer build: the look-and-feel an open alert
    // borrowed is destroyed; the alert must never draw with it afterwards.
    auto older = std::make_unique<VeskLookAndFeel>();
    auto newer = std::make_unique<VeskLookAndFeel>();
    VeskDialogs::registerHouseLookAndFeel (*older);
    VeskDialogs::registerHouseLookAndFeel (*newer);
    VeskDialogs::registerHouseLookAndFeel (*newer); // once only
    EXPECT_EQ (VeskDialogs::houseLookAndFeelRegistry().size(), 2u);

    VeskDialogs::veskShowMessage (nullptr, juce::MessageBoxIconType::NoIcon, "NOTE", "text");
    ASSERT_EQ (VeskDialogs::liveAlerts().size(), 1u);
    auto* alert = VeskDialogs::liveAlerts().front();
    // The most recently registered look-and-feel is the one an alert borrows.
    EXPECT_EQ (&alert->getLookAndFeel(), newer.get());

    // Unregistering comes before the destruction, because this call is what moves open alerts to
    // the next look-and-feel while the old one still exists.
    VeskDialogs::unregisterHouseLookAndFeel (*newer);
    newer.reset();
    EXPECT_EQ (&alert->getLookAndFeel(), older.get());
    EXPECT_TRUE (alert->usesHouseLookAndFeel);
    writeSnapshot (renderComponent (*alert), "HouseAlert", "repointed");

    // With the last house look-and-feel gone, the alert falls back to JUCE's default one and its
    // flag is cleared.
    VeskDialogs::unregisterHouseLookAndFeel (*older);
    older.reset();
    EXPECT_EQ (&alert->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_FALSE (alert->usesHouseLookAndFeel);
    // The picture is not needed; drawing it is the check, as any use of the destroyed
    // look-and-feel would show up here.
    renderComponent (*alert);
    EXPECT_TRUE (VeskDialogs::houseLookAndFeelRegistry().empty());

    // Ending the modal state and draining the queue deletes the alert, which the empty list
    // confirms.
    alert->exitModalState (0);
    EXPECT_TRUE (drainMessages());
    EXPECT_TRUE (VeskDialogs::liveAlerts().empty());
}
