#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesktest::ui
{
/** Installed on a component (which then owns it), it records every repaint
    the component or any of its children asks for, and lets each go on to the
    window as before. It sees what the code asks to repaint, not what the
    window system repaints on its own (a late first expose, say). The window
    paints a top-level component directly, so its painting is unchanged. */
struct RepaintRecorder : juce::CachedComponentImage
{
    static RepaintRecorder& installOn (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder;
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++asks;
        all = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++asks;
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    void clear()
    {
        areas.clear();
        all = false;
    }
    bool nothingAsked() const { return areas.empty() && ! all; }

    std::vector<juce::Rectangle<int>> areas;
    bool all = false;
    /** Every repaint asked for since it was installed (`clear` keeps it). */
    int asks = 0;
};
} // namespace vesktest::ui
