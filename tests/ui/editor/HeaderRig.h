#pragma once

#include "EditorOnDesktop.h"
#include "support/TestHost.h"
#include "processor/settings/FactoryBank.h"
#include "ui/editor/PanelServiceCalls.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesktest::ui
{
/** The wrapper the processor is made in; it must be chosen before the processor exists. */
struct MadeInWrapper
{
    explicit MadeInWrapper (juce::AudioProcessor::WrapperType type) : wrapper (type) {}
    ScopedWrapperType wrapper;
};

/** The whole editor on the test desktop, made as a plug-in or as the
    stand-alone application, with the header controls reachable by a click. */
struct HeaderOnDesktop : MadeInWrapper, EditorOnDesktop
{
    explicit HeaderOnDesktop (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_LV2)
        : MadeInWrapper (type)
    {
        // A processor made in a wrapper installs the factory bank; the tests
        // of this rig drive a library of their own presets, so once the
        // install has run its folder is taken out again.
        EXPECT_TRUE (TestHost::pumpMessagesUntil ([this] { return processor().factoryBankReport().has_value(); }, 20000));
        veskfactory::factoryFolder().deleteRecursively();
    }

    VeskEditorContent& openHeader()
    {
        auto& p = open();
        // A control the top bar holds without having given it a place gets a cell of
        // its own in the bar's first row, so a click reaches it through the window.
        int cell = 0;
        for (auto* child : editor->bar().getChildren())
            if (child->getBounds().isEmpty())
                child->setBounds (6 + 48 * cell++, 12, 44, 22);
        return p;
    }

    /** Clicks a control through the window. */
    void click (juce::Component& control) { driver->click (driver->centreOf (control)); }
    void rightClick (juce::Component& control) { driver->rightClick (driver->centreOf (control)); }
};

/** Records what the panel asks of the subsystems that are not built yet. */
struct ServiceCalls
{
    ServiceCalls()
    {
        veskservicecalls::listener() = [this] (const juce::String& call) { calls.add (call); };
    }
    ~ServiceCalls() { veskservicecalls::listener() = nullptr; }

    juce::StringArray calls;
};
} // namespace vesktest::ui
