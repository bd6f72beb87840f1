#pragma once

#include "support/ui/PeerDriver.h"
#include "ui/modulation/MatrixRig.h"

#include <memory>

namespace vesktest::ui
{
/** The matrix window open on MOD 1 -> cutoff (0.5) and MOD 2 -> resonance (-0.3), both MODs at full DEPTH. */
struct PointerRig : MatrixRig
{
    PointerRig()
    {
        build();
        setParam ("lfo1_depth", 1.0f);
        setParam ("lfo2_depth", 1.0f);
        // The parameter state reaches the tree on a timer, through the undo
        // manager: flushed now, it never lands in a step a test is counting.
        (void) processor().getParameterState().copyState();
        processor().getUndoManager().clearUndoHistory();
        processor().writeRoutingsToState (nullptr);
        open();
        matrix().pollAndNotify();
        driver = std::make_unique<PeerDriver> (window());
    }

    static int target (const char* id) { return vesktargets::modTargetIndex (id); }

    int routeOf (int slot, const char* id)
    {
        for (int i = 0; i < (int) matrix().routes.size(); ++i)
            if (matrix().routes[(size_t) i].slot == slot && matrix().routes[(size_t) i].rowTarget == target (id))
                return i;
        ADD_FAILURE() << "no routing " << slot << " " << id;
        return -1;
    }

    float depth (int slot, int t) { return processor().getModEngine().depth[(size_t) (slot * vesktargets::numTargets + t)].get(); }
    float depth (int slot, const char* id) { return depth (slot, target (id)); }

    /** Window coordinates of a world point. */
    juce::Point<int> at (juce::Point<float> world)
    {
        auto& m = matrix();
        const auto local = juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + world * m.zoom;
        return window().getLocalPoint (&m, local).roundToInt();
    }

    juce::Point<float> badgeOf (int route)
    {
        juce::Point<float> c;
        EXPECT_TRUE (matrix().badgeCenterFor (route, c));
        return c;
    }

    /** MOD `slot`'s right output pin. */
    juce::Point<float> outputPin (int slot) { return matrix().nodes[(size_t) slot].pos + juce::Point<float> (113.0f, 32.0f); }

    /** The anchor of the target row of `id`, with its frame and row. */
    juce::Point<float> rowAnchor (const char* id, int* sectionOut = nullptr, int* rowOut = nullptr)
    {
        return rowAnchor (target (id), sectionOut, rowOut);
    }
    juce::Point<float> rowAnchor (int t, int* sectionOut = nullptr, int* rowOut = nullptr)
    {
        const auto& sections = matrix().sections;
        for (int f = 0; f < (int) sections.size(); ++f)
            for (int r = 0; r < (int) sections[(size_t) f].rows.size(); ++r)
            {
                const auto& frame = sections[(size_t) f];
                if (frame.rows[(size_t) r].target != t)
                    continue;
                if (sectionOut != nullptr)
                    *sectionOut = f;
                if (rowOut != nullptr)
                    *rowOut = r;
                const bool right = frame.origin.x + frame.size.x / 2.0f >= 75.0f;
                return { frame.origin.x + (right ? 44.0f : frame.size.x - 44.0f), frame.origin.y + frame.rows[(size_t) r].centreY };
            }
        ADD_FAILURE() << "no row " << t;
        return {};
    }

    /** A window point on empty graph, away from every tile, frame and wire, and from the minimap. */
    juce::Point<int> emptySpot()
    {
        auto& m = matrix();
        const auto g = m.graphArea;
        for (float y = g.getY() + 20.0f; y < g.getBottom() - 130.0f; y += 10.0f)
            for (float x = g.getX() + 20.0f; x < g.getRight() - 200.0f; x += 10.0f)
            {
                const auto w = m.toWorld ({ x, y });
                int s = -1, r = -1, pin = -1;
                if (m.hitTestNode (w) < 0 && m.hitTestSectionFrame (w) < 0 && m.hitTestWire (w) < 0
                    && m.hitTestOutputPin (w, pin) < 0 && ! m.hitTestTarget (w, s, r)
                    && m.hitTestWire (m.toWorld ({ x, y + 12.0f })) < 0)
                    return window().getLocalPoint (&m, juce::Point<float> (x, y)).roundToInt();
            }
        ADD_FAILURE() << "no empty spot";
        return {};
    }

    /** Undo as the header's arrow does it. */
    void undoStep() { panel->undoOrRedo (false); }

    std::unique_ptr<PeerDriver> driver;
};
} // namespace vesktest::ui
