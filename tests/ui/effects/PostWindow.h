#pragma once
// The editor on the test desktop with POST open, and how a user reaches its pages.
#include "../editor/EditorOnDesktop.h"

namespace vesktest::ui
{
namespace post
{
enum Page { comp, eq, image, limit };
}

struct PostWindow : EditorOnDesktop
{
    PostWindow()
    {
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Post), false,
                                                           nullptr);
        open();
    }

    /** Shows a page as a user does: a click on its dot in the POST bar. */
    void focus (int page)
    {
        driver->click (centre (panel().postDotRect[(size_t) page]));
        ASSERT_EQ (panel().focusedPost, page);
    }

    /** A vertical drag on a knob through the window: up when its value sits in the lower half. */
    void turn (juce::Slider& knob)
    {
        const auto from = centre (knob.getBoundsInParent());
        const int dy = knob.valueToProportionOfLength (knob.getValue()) < 0.5 ? -60 : 60;
        driver->drag (from, from.translated (0, dy));
    }

    /** Renders about `seconds` of audio through the processor. */
    juce::AudioBuffer<float> render (double seconds) { return host.renderSeconds (seconds).audio; }
};
} // namespace vesktest::ui
