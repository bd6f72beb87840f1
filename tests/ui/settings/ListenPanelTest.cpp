// The LISTEN window: opened from the SAMPLE menu, every control writes the
// processor's listen settings, the poll reads them back, FREEZE commits what
// is heard, and the drawing shows the status, pitch and descriptor bars.
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/HeaderRig.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/settings/VeskListenPanel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The editor on the desktop with the LISTEN window opened the way a user opens it. */
struct ListenWindowRig
{
    // Declared first and so destroyed last: the driver and the dialog script go while the editor
    // and its popout still exist.
    HeaderOnDesktop rig;
    DialogScript script;
    // Neither this pointer nor the window pointer owns anything: the editor and its popouts do.
    // Both stay null until open() reaches them.
    VeskEditorContent* panel = nullptr;
    VeskDesktopContentWindow<VeskListenPanel>* window = nullptr;
    std::unique_ptr<PeerDriver> driver;

    // Returns false at the first stage that fails, leaving window or driver null. Tests have to
    // assert the result before they use content() or click().
    bool open()
    {
        panel = &rig.openHeader();
        rig.click (panel->sampleButton);
        // Choosing the item only queues the menu's answer. The window exists once the messages
        // have been drained, so it must not be fetched earlier.
        if (! script.choosePath ("INPUT...") || ! drainMessages())
            return false;
        window = panel->popouts.listenPanel.get();
        if (window == nullptr)
            return false;
        driver = std::make_unique<PeerDriver> (*window);
        return true;
    }
    VeskListenPanel& content() { return window->content; }
    VeskListen::ListenSettings& settings() { return rig.processor().listenSettings; }
    // Clicks go to the LISTEN window's own peer. Controls of the main editor, such as the SAMPLE
    // button, need rig.click() instead.
    void click (juce::Component& c) { driver->click (driver->centreOf (c)); }
};
} // namespace

TEST (ListenPanel, TimeTextsReadAndParseAsTheUserTypesThem)
{
    // No processor is attached: the conversions between values and text work on the knobs alone.
    VeskListenPanel panel;
    const struct
    {
        // The knobs keep different units: speed is in seconds, smooth in milliseconds and amount
        // in percent. So 0.15 on one and 150 on another would both read "150 ms".
        juce::Slider* knob;
        double value;
        const char* text;
    } shown[] = {
        { &panel.speedKnob, 0.15, "150 ms" }, { &panel.speedKnob, 1.0, "1.00 s" },
        { &panel.speedKnob, 0.999, "999 ms" }, { &panel.speedKnob, 1.25, "1.25 s" },
        { &panel.smoothKnob, 0.0, "OFF" },     { &panel.smoothKnob, 120.0, "120 ms" },
        { &panel.smoothKnob, 1000.0, "1.00 s" }, { &panel.amountKnob, 50.0, "50.0 %" },
    };
    for (const auto& c : shown)
        EXPECT_EQ (c.knob->getTextFromValue (c.value), c.text) << c.value;

    const struct
    {
        const char* typed;
        // A number without a unit counts as milliseconds, so "2" is 0.002 s while "2 s" is 2 s.
        // Case and outer spaces do not matter, and text without a number gives 0.
        float seconds;
    } parsed[] = { { "150", 0.15f }, { "150 ms", 0.15f }, { "0.15 s", 0.15f }, { "2", 0.002f },
                   { "2 s", 2.0f },  { "1.5s", 1.5f },    { "  1.5 S ", 1.5f }, { "fast", 0.0f } };
    for (const auto& c : parsed)
        EXPECT_FLOAT_EQ (veskListenSecsFromText (c.typed), c.seconds) << c.typed;

    EXPECT_DOUBLE_EQ (panel.smoothKnob.getValueFromText ("off"), 0.0);
    EXPECT_DOUBLE_EQ (panel.smoothKnob.getValueFromText (""), 0.0);
    // The text is parsed to float seconds and brought back to milliseconds, hence a tolerance
    // instead of an exact match.
    EXPECT_NEAR (panel.smoothKnob.getValueFromText ("250 ms"), 250.0, 1e-3);

    const char* const ranges[] = { "FULL  30 Hz", "FULL  30 Hz", "LOW  40 Hz", "MID  80 Hz", "HIGH  160 Hz",
                                   "HIGH  160 Hz" };
    // Starts at -1, hence the i + 1 in the lookup. Indices outside 0 to 3 take the nearest end: -1
    // reads as FULL and 4 as HIGH.
    for (int i = -1; i <= 4; ++i)
        EXPECT_EQ (VeskListenPanel::rangeText (i), ranges[i + 1]) << i;
}

TEST (ListenPanel, OpensFromTheSampleMenuWithTheFreshDefaults)
{
    ListenWindowRig r;
    ASSERT_TRUE (r.open());
    auto& c = r.content();
    EXPECT_TRUE (veskPopoutShowing (r.panel->popouts.listenPanel));
    EXPECT_TRUE (c.isVisible());
    EXPECT_EQ (c.listenButton.getButtonText(), "LISTEN");
    EXPECT_FALSE (c.listenButton.getToggleState());
    EXPECT_FALSE (c.targetA.getToggleState());
    EXPECT_TRUE (c.targetB.getToggleState());
    EXPECT_FALSE (c.targetBoth.getToggleState());
    EXPECT_EQ (c.amountKnob.getTextFromValue (c.amountKnob.getValue()), "100.0 %");
    EXPECT_EQ (c.speedKnob.getTextFromValue (c.speedKnob.getValue()), "150 ms");
    EXPECT_EQ (c.smoothKnob.getTextFromValue (c.smoothKnob.getValue()), "OFF");
    // SMOOTH and QUANTIZE act on the tracked pitch, so both stay disabled while TRACK PITCH is
    // off.
    EXPECT_FALSE (c.smoothKnob.isEnabled());
    EXPECT_FALSE (c.quantizeButton.isEnabled());
    EXPECT_EQ (c.rangeButton.getButtonText(), "LOW  40 Hz");
    // Only lock 8, SHAPE, starts locked, which is bit 8 or 0x100 in the lock mask.
    for (int i = 0; i < VeskListenPanel::numLocks; ++i)
        EXPECT_EQ (c.lockButtons[(size_t) i].getToggleState(), i == 8) << i;
    EXPECT_FALSE (c.freezeButton.isEnabled());
    // The SHAPE lock has a tooltip of its own, but its help text is the general lock rule taken
    // from the first lock.
    EXPECT_EQ (c.lockButtons[8].getHelpText(), c.lockButtons[0].getTooltip());
    EXPECT_TRUE (c.lockButtons[8].getTooltip().startsWith ("Unlock to let INPUT pick SHAPE 2"));
}

TEST (ListenPanel, ClicksWriteTheListenSettingsAndThePollReadsThemBack)
{
    ListenWindowRig r;
    ASSERT_TRUE (r.open());
    auto& c = r.content();
    auto& s = r.settings();

    r.click (c.listenButton);
    EXPECT_TRUE (s.on());
    EXPECT_EQ (c.listenButton.getButtonText(), "LISTENING");
    EXPECT_TRUE (c.freezeButton.isEnabled());

    // The order matters. QUANTIZE can only be clicked after TRACK PITCH has enabled it, and the
    // lock masks build on each other: 0x100 plus bit 0 gives 0x101, then clearing bit 8 leaves
    // 0x001.
    const struct
    {
        juce::Button* button;
        std::function<bool()> written;
        const char* what;
    } clicks[] = {
        { &c.targetA, [&s] { return s.target.load() == 0; }, "A" },
        { &c.targetBoth, [&s] { return s.target.load() == 2; }, "BOTH" },
        { &c.targetB, [&s] { return s.target.load() == 1; }, "B" },
        { &c.trackPitchButton, [&s] { return s.trackPitch.load(); }, "TRACK PITCH" },
        { &c.quantizeButton, [&s] { return s.pitchQuantize.load(); }, "QUANTIZE (enabled by TRACK PITCH)" },
        { &c.lockButtons[0], [&s] { return s.lockMask.load() == 0x101; }, "lock BRIGHT" },
        { &c.lockButtons[8], [&s] { return s.lockMask.load() == 0x001; }, "unlock SHAPE" },
    };
    for (const auto& step : clicks)
    {
        r.click (*step.button);
        r.rig.tick(); // the poll follows, as it does while the window shows
        // Checked after the poll, so the written value also has to survive the controls being
        // refreshed from the settings.
        EXPECT_TRUE (step.written()) << step.what;
    }
    EXPECT_TRUE (c.smoothKnob.isEnabled());

    // Typed knob values, clamped into the settings' ranges.
    c.speedKnob.setValue (c.speedKnob.getValueFromText ("2"), juce::sendNotificationSync);
    // "2" means 2 ms, which is below the shortest speed and is raised to 0.02 s.
    EXPECT_FLOAT_EQ (s.speedSec.load(), 0.02f);
    c.speedKnob.setValue (c.speedKnob.getValueFromText ("2 s"), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (s.speedSec.load(), 2.0f);
    c.amountKnob.setValue (50.0, juce::sendNotificationSync);
    // The knob counts in percent and the setting is a fraction, so 50 becomes 0.5.
    EXPECT_FLOAT_EQ (s.amount.load(), 0.5f);
    c.smoothKnob.setValue (c.smoothKnob.getValueFromText ("250 ms"), juce::sendNotificationSync);
    EXPECT_NEAR (s.pitchSmoothSec.load(), 0.25f, 1e-6f);

    // The poll shows what the processor holds, and nothing it sets writes back.
    s.target = 0;
    s.amount = 0.25f;
    s.speedSec = 1.0f;
    // Sets bits 0 to 8, one for each lock.
    s.lockMask = 0x1FF;
    s.trackPitch = false;
    r.rig.tick();
    EXPECT_TRUE (c.targetA.getToggleState());
    EXPECT_FALSE (c.targetB.getToggleState());
    EXPECT_NEAR (c.amountKnob.getValue(), 25.0, 0.05);
    EXPECT_EQ (c.speedKnob.getTextFromValue (c.speedKnob.getValue()), "1.00 s");
    for (auto& lock : c.lockButtons)
        EXPECT_TRUE (lock.getToggleState());
    EXPECT_FALSE (c.smoothKnob.isEnabled());
    EXPECT_FALSE (c.quantizeButton.isEnabled());
    // If refreshing the controls sent notifications, their handlers would write back here, and a
    // rounded knob value could replace the exact setting.
    EXPECT_EQ (s.target.load(), 0);
    EXPECT_FLOAT_EQ (s.amount.load(), 0.25f);
}

TEST (ListenPanel, RangeMenuPicksAndADismissKeepsTheChoice)
{
    ListenWindowRig r;
    ASSERT_TRUE (r.open());
    auto& c = r.content();
    r.click (c.rangeButton);
    ASSERT_TRUE (r.script.menuOpen());
    juce::StringArray items;
    // The script records the menus it is shown, and the last one is the menu just opened.
    for (const auto& item : r.script.menus.back())
        items.add (juce::String (item.id) + " " + item.text + (item.ticked ? " *" : ""));
    EXPECT_EQ (items.joinIntoString ("|"), "1 FULL  30 Hz|2 LOW  40 Hz *|3 MID  80 Hz|4 HIGH  160 Hz");
    ASSERT_TRUE (r.script.choosePath ("HIGH  160 Hz"));
    ASSERT_TRUE (drainMessages());
    // Item ids start at 1 and the ranges at 0, so id 4 is stored as 3.
    EXPECT_EQ (r.settings().pitchRange.load(), 3);
    EXPECT_EQ (c.rangeButton.getButtonText(), "HIGH  160 Hz");

    r.click (c.rangeButton);
    // JUCE reports a dismissed menu as 0, which is no item's id. Taking it as a choice would store
    // -1.
    ASSERT_TRUE (r.script.dismissMenu());
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (r.settings().pitchRange.load(), 3);
}

TEST (ListenPanel, FreezeEndsListeningAndClosingKeepsListening)
{
    ListenWindowRig r;
    ASSERT_TRUE (r.open());
    auto& c = r.content();

    r.click (c.listenButton);
    ASSERT_TRUE (r.settings().on());
    r.click (c.freezeButton);
    // No tick is called between the click and these checks, so FREEZE itself has to refresh the
    // buttons.
    EXPECT_FALSE (r.settings().on());
    EXPECT_EQ (c.listenButton.getButtonText(), "LISTEN");
    EXPECT_FALSE (c.freezeButton.isEnabled());

    // Escape with Ctrl held is not the panel's; a plain Escape closes it and LISTEN keeps running.
    r.click (c.listenButton);
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (c.isVisible());
    r.click (c.closeButton);
    EXPECT_FALSE (veskPopoutShowing (r.panel->popouts.listenPanel));
    // The listening state lives in the processor's settings, not in the window, so hiding the
    // window does not end it.
    EXPECT_TRUE (r.settings().on());

    // Opening again shows the same window with the settings as they stand.
    r.rig.click (r.panel->sampleButton);
    ASSERT_TRUE (r.script.choosePath ("INPUT..."));
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (veskPopoutShowing (r.panel->popouts.listenPanel));
    // The window is hidden and shown again, not rebuilt, which keeps the reference c and the rig's
    // driver usable after a close.
    EXPECT_EQ (r.panel->popouts.listenPanel.get(), r.window);
    EXPECT_EQ (c.listenButton.getButtonText(), "LISTENING");
    // A true result means the key was used up, while the Ctrl variant above returns false and
    // stays free for others.
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (c.isVisible());
}

TEST (ListenPanel, EveryButtonCaptionFitsItsButton)
{
    ListenWindowRig r;
    ASSERT_TRUE (r.open());
    // The captions are measured as they stand after opening: LISTEN rather than LISTENING, and LOW
    // for the range.
    auto& c = r.content();
    std::vector<juce::TextButton*> buttons { &c.listenButton, &c.targetA,       &c.targetB,     &c.targetBoth,
                                             &c.trackPitchButton, &c.quantizeButton, &c.rangeButton, &c.freezeButton,
                                             &c.closeButton };
    for (auto& lock : c.lockButtons)
        buttons.push_back (&lock);
    for (auto* b : buttons)
    {
        // Asks each button's own look and feel, so the measured font is the one chosen for that
        // button height.
        const auto font = b->getLookAndFeel().getTextButtonFont (*b, b->getHeight());
        EXPECT_LE (font.getStringWidthFloat (b->getButtonText()), (float) b->getWidth() - 4.0f) << b->getButtonText();
        // Sets a floor for the font, so a caption cannot pass the width check by shrinking until
        // it is hard to read.
        EXPECT_GE (font.getHeight(), 7.0f) << b->getButtonText();
    }
}
