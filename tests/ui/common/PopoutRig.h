#pragma once

#include "processor/PluginProcessor.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "support/ui/TestDisplays.h"
#include "support/ui/UiFixture.h"
#include "ui/common/VeskDesktopContentWindow.h"

#include <memory>

namespace vesktest::ui
{
/** A processor whose settings file lives in a fresh home, and an editor
    stand-in on the desktop at (300, 200), 900 × 700, for pop-out windows
    to open beside, on one display of 1920 × 1080. */
struct PopoutRig
{
    PopoutRig()
    {
        host.prepare (48000.0, 256);
        anchor.setSize (900, 700);
        anchorWindow = std::make_unique<DesktopWindow> (anchor, juce::Point<int> (300, 200));
    }

    VeskAudioProcessor& processor() { return host.vesk(); }
    GlobalUiSettings& settings() { return processor().settings(); }

    /** A window of the table's row for the name, built closed. */
    template <typename T>
    static std::unique_ptr<VeskDesktopContentWindow<T>> make (const char* name)
    {
        const auto& s = veskPopoutWindow (name);
        return std::make_unique<VeskDesktopContentWindow<T>> (s.name, s.defaultWidth, s.defaultHeight, s.minWidth,
                                                              s.minHeight);
    }

    ScopedDisplays displays { { displayOf ({ 0, 0, 1920, 1080 }) } };
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    juce::Component anchor;
    std::unique_ptr<DesktopWindow> anchorWindow;
};
} // namespace vesktest::ui
