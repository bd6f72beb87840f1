#pragma once

#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/common/PopoutWindowTable.h"
#include "ui/common/VeskDesktopContentWindow.h"
#include "ui/curves/VeskDrawEditor.h"

#include <cmath>

namespace vesktest::ui
{
/** The largest magnitude among the values. */
inline float peakOf (const std::vector<float>& values)
{
    float peak = 0.0f;
    for (float v : values)
        peak = std::max (peak, std::abs (v));
    return peak;
}

/** The curve editor in its own pop-out window on the desktop, driven through
    the window's peer, for one curve kind. Curve positions map to window
    pixels the way a user sees them: x across the curve area, values up. */
struct CurveWindowRig
{
    enum Kind { draw, mseg, eq, response, remap };

    explicit CurveWindowRig (Kind k) : kind (k)
    {
        auto& e = editor();
        e.msegKind = kind == mseg;
        e.eqKind = kind == eq;
        e.remapKind = kind == response || kind == remap;
        e.responseKind = kind == response;
        e.applyRemapVisibility();
        window.openWindow (nullptr, { 0, 0, 1200, 900 }, nullptr);
        e.resized();
        e.syncButtons();
    }

    VeskDrawEditor& editor() { return window.content; }

    /** Loads a node curve (kinds other than EQ). */
    void load (std::vector<VeskDrawEditor::Node> nodes, std::vector<float> bends = {}, std::vector<int> types = {})
    {
        auto& e = editor();
        bends.resize (nodes.size() - 1, 0.0f);
        types.resize (nodes.size() - 1, 1);
        e.nodes = std::move (nodes);
        e.bends = std::move (bends);
        e.segTypes = std::move (types);
        e.rasterize();
    }

    /** Loads EQ bands: x position, gain in dB, type and Q. */
    void loadBands (std::vector<std::array<float, 4>> bands)
    {
        auto& e = editor();
        e.nodes.clear();
        e.eqTypes.clear();
        e.eqQs.clear();
        e.eqEnabled.clear();
        for (const auto& b : bands)
        {
            e.nodes.push_back ({ b[0], b[1], false });
            e.eqTypes.push_back ((int) b[2]);
            e.eqQs.push_back (b[3]);
            e.eqEnabled.push_back (true);
        }
        e.rasterize();
    }

    /** The window pixel nearest to curve position x, value v. */
    juce::Point<int> at (float x, float v)
    {
        const auto area = editor().curveArea;
        const float px = (float) area.getX() + x * (float) (area.getWidth() - 1);
        const float centre = (float) (area.getY() + area.getHeight() / 2);
        const float half = (float) (area.getHeight() / 2 - 4);
        float py;
        if (kind == eq)
            py = centre - v / 24.0f * half;
        else if (kind == draw)
            py = centre - v * half;
        else
            py = (float) area.getBottom() - v * (float) area.getHeight();
        return window.getLocalPoint (&editor(), juce::Point<float> (px, py)).roundToInt();
    }

    /** Clicks a toolbar button the way a user does. */
    void press (juce::Component& button)
    {
        driver.click (driver.centreOf (button));
        drainMessages();
    }

    /** Clicks a toolbar button and picks an item of the menu it opens. */
    bool choose (juce::Component& button, int id)
    {
        press (button);
        const bool picked = script.chooseId (id);
        drainMessages();
        return picked;
    }

    /** A key typed into the editor, which holds the keyboard focus. */
    void key (int code, juce::ModifierKeys mods = {}, juce::juce_wchar text = 0)
    {
        editor().grabKeyboardFocus();
        driver.keyPress (juce::KeyPress (code, mods, text));
        drainMessages();
    }

    Kind kind;
    VeskDesktopContentWindow<VeskDrawEditor> window { "drawEditor", 760, 476, 640, 420 };
    PeerDriver driver { window };
    DialogScript script;
};
} // namespace vesktest::ui
