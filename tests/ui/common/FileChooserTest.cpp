// File choosers: floating windows are lowered while one is open and raised
// again before the caller sees the answer, whatever the answer is.
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/common/AlwaysOnTop.h"
#include "ui/common/VeskDialogs.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// The component is declared before its desktop holder, so the holder is destroyed first, while the
// component it refers to still exists.
struct FloatingWindow
{
    explicit FloatingWindow (bool onTop, juce::Point<int> at)
    {
        window.setSize (120, 80);
        desktop = std::make_unique<DesktopWindow> (window, at);
        window.setAlwaysOnTop (onTop);
    }
    juce::Component window;
    std::unique_ptr<DesktopWindow> desktop;
};

// The registry is shared by the whole process. Declared first in a test, this runs last and leaves
// no entries behind for the next test.
struct ClearRegistry
{
    ~ClearRegistry() { VeskDialogs::alwaysOnTopRegistry().clear(); }
};
} // namespace

TEST (AlwaysOnTopChooser, LowersFloatingWindowsOnlyWhileTheChooserIsOpen)
{
    ClearRegistry clear;
    for (const bool cancel : { false, true })
    {
        // Three kinds of window: registered and on top, registered but not on top, and on top
        // without being registered. Only the first may be changed by the chooser.
        FloatingWindow floating (true, { 40, 40 }), parented (false, { 200, 40 }), unregistered (true, { 400, 40 });
        VeskDialogs::registerAlwaysOnTopWindow (&floating.window);
        VeskDialogs::registerAlwaysOnTopWindow (&parented.window);

        DialogScript script;
        VeskDialogs::ChooserRequest request;
        request.title = "LOAD TUNING";
        request.initial = juce::File ("/tmp");
        request.patterns = "*.scl;*.kbm";
        // The window states are sampled inside the callback. Checked afterwards, they could not
        // show that raising came before the answer.
        bool called = false, raisedBeforeCallback = false, parentedLeftAlone = false;
        juce::Array<juce::File> chosen;
        VeskDialogs::launchFileChooser (request, [&] (const juce::Array<juce::File>& files) {
            called = true;
            chosen = files;
            raisedBeforeCallback = floating.window.isAlwaysOnTop();
            parentedLeftAlone = ! parented.window.isAlwaysOnTop();
        });
        ASSERT_EQ (script.choosers.size(), 1u);
        EXPECT_EQ (script.choosers[0].title, "LOAD TUNING");
        EXPECT_EQ (script.choosers[0].patterns, "*.scl;*.kbm");
        EXPECT_EQ (script.choosers[0].initial, juce::File ("/tmp"));

        EXPECT_FALSE (floating.window.isAlwaysOnTop()); // lowered while open
        // A registered window that was not on top has nothing to lower, and the callback checks
        // that it is not raised afterwards either.
        EXPECT_FALSE (parented.window.isAlwaysOnTop());
        EXPECT_TRUE (unregistered.window.isAlwaysOnTop());

        ASSERT_TRUE (cancel ? script.cancelChooser() : script.chooseFile (juce::File ("/tmp/a.scl")));
        EXPECT_FALSE (called); // answered asynchronously
        EXPECT_TRUE (drainMessages());
        ASSERT_TRUE (called) << cancel;
        EXPECT_TRUE (raisedBeforeCallback) << cancel;
        EXPECT_TRUE (parentedLeftAlone) << cancel;
        // Cancelling still calls back, with an empty list, so a caller tells it from a choice by
        // the size.
        EXPECT_EQ (chosen.size(), cancel ? 0 : 1);
        EXPECT_TRUE (unregistered.window.isAlwaysOnTop());
        // These windows die at the end of each pass while the clearing guard lives on until the
        // test ends, so they are taken out here.
        VeskDialogs::unregisterAlwaysOnTopWindow (&floating.window);
        VeskDialogs::unregisterAlwaysOnTopWindow (&parented.window);
    }
}

TEST (AlwaysOnTopChooser, WindowsComeBackWhenTheChooserGoesAwayUnanswered)
{
    ClearRegistry clear;
    FloatingWindow first (true, { 40, 40 });
    // Held by pointer so that it can be destroyed while the chooser is still open.
    auto second = std::make_unique<FloatingWindow> (true, juce::Point<int> (200, 40));
    VeskDialogs::registerAlwaysOnTopWindow (&first.window);
    VeskDialogs::registerAlwaysOnTopWindow (&second->window);
    {
        DialogScript script;
        VeskDialogs::launchFileChooser ({}, {}); // an empty callback still restores the windows
        EXPECT_FALSE (first.window.isAlwaysOnTop());
        second.reset(); // a lowered window deleted while the chooser is open is skipped
    } // the script drops the pending answer, as the framework does with a deleted chooser
    // No callback ever ran here, so raising the windows cannot depend on an answer arriving;
    // dropping the pending request has to be enough.
    EXPECT_TRUE (first.window.isAlwaysOnTop());
}

TEST (AlwaysOnTopChooser, RegistryHoldsEachWindowOnceAndShedsDeadOnes)
{
    ClearRegistry clear;
    auto& registry = VeskDialogs::alwaysOnTopRegistry();
    juce::Component a, c;
    auto b = std::make_unique<juce::Component>();
    VeskDialogs::registerAlwaysOnTopWindow (&a);
    VeskDialogs::registerAlwaysOnTopWindow (&a);
    VeskDialogs::registerAlwaysOnTopWindow (b.get());
    VeskDialogs::registerAlwaysOnTopWindow (&c);
    VeskDialogs::registerAlwaysOnTopWindow (nullptr);
    // Five calls leave three entries: a, b and c. The repeated a and the null pointer are ignored.
    EXPECT_EQ (registry.size(), 3u);

    b.reset();
    EXPECT_EQ (registry.size(), 3u); // dead entries linger until the next unregistration
    VeskDialogs::unregisterAlwaysOnTopWindow (&a);
    // Removing a also sweeps out the entry of the deleted b, so the count falls from 3 to 1.
    ASSERT_EQ (registry.size(), 1u);
    EXPECT_EQ (registry[0].getComponent(), &c);
}
