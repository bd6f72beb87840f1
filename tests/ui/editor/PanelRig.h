#pragma once

#include "processor/PluginProcessor.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "ui/editor/VeskEditorContent.h"

#include <gtest/gtest.h>

#include <memory>

namespace vesktest::ui
{
/** A fresh processor in a fresh home (prepared, two blocks rendered) and a
    main panel built on it on demand, so each case starts from the state the
    test sets up before building. */
class PanelRig
{
public:
    PanelRig()
    {
        host.prepare (48000.0, 256);
        host.render (2);
    }

    VeskAudioProcessor& processor() { return host.vesk(); }

    /** Builds (or rebuilds) the panel on the processor's current state. */
    VeskEditorContent& build()
    {
        panel.reset();
        panel = std::make_unique<VeskEditorContent> (processor());
        return *panel;
    }

    /** Sets a parameter to a plain value, as the host would. */
    void setParam (const juce::String& id, float value)
    {
        auto* param = processor().getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    /** Writes every collapse key into the state tree. */
    void setAllCollapsed (bool collapsed)
    {
        for (int i = 0; i < 10; ++i)
            processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (i), collapsed, nullptr);
    }

    /** Activates exactly the given MOD slots. */
    void setActiveSlots (std::initializer_list<int> active)
    {
        auto& slots = processor().getModEngine().slots;
        for (auto& slot : slots)
            slot.active = false;
        for (int k : active)
            slots[(size_t) k].active = true;
    }

    ScopedTempHome home;
    TestHost host;
    std::unique_ptr<VeskEditorContent> panel;
};

/** A test suite that shares one built panel: for cases that change what the
    panel shows, never its make-up. */
class SharedPanelSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        rig = new PanelRig();
        rig->build();
    }
    static void TearDownTestSuite()
    {
        delete rig;
        rig = nullptr;
    }

    static inline PanelRig* rig = nullptr;
};
} // namespace vesktest::ui
