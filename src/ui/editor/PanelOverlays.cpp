/*
 * Paints the marks that lie over the editor's child controls, from routing ticks and rings to
 * hover warnings, drop markers and the scroll thumb, and also the version label. JUCE calls
 * paintOverChildren after the children have painted, and its blocks draw from visibility flags,
 * routing masks and drag state held by the editor. Later blocks cover earlier ones, so their order
 * is a stacking order. The thumb's geometry comes from scrollThumbRect, while the label takes its
 * text and font height from two small helpers.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/editor/PanelInk.h"
#include "ui/editor/ProgramVersion.h"

using veskink::nearest;

namespace
{
/** A slot colour's alpha at ink, then x 1.0 for a live routing or x 0.3 for a dormant one. */
juce::Colour markColour (juce::Colour slot, float ink, bool live)
{
    // Ink is applied before the live or dormant factor: an a of 200 stays 200 when live and
    // becomes 60 when dormant.
    const int a = veskink::alpha (ink, slot.getAlpha());
    return slot.withAlpha ((juce::uint8) juce::jmin (255, nearest (a * (live ? 1.0 : 0.3))));
}
} // namespace

void VeskEditorContent::paintOverChildren (juce::Graphics& g)
{
    const float ink = carapaceInkAlpha();
    const int W = getWidth(), H = getHeight();
    const auto font = veskink::caption();

    // 1. AIR ticks of engine A, then B.
    for (int k = 0; k < 2; ++k)
    {
        const auto& label = airCaptions[(size_t) k];
        // Without a routing bit or a colour flag there is no mark. When both are set, the ticks
        // win over the dot.
        if (! label.isVisible() || (airModMask[(size_t) k] == 0 && ! airColoured[(size_t) k]))
            continue;
        const auto lb = label.getBounds().toFloat();
        const float tw = veskTextWidth (font, "AIR");
        const juce::Point<float> anchor (lb.getX() + lb.getWidth() / 2 + tw / 2 + 6, lb.getY() + lb.getHeight() / 2);
        // This paints above the children, so without the test the mark would land on top of the
        // open colour popup.
        if (airColorPopup.isVisible() && airColorPopup.getBounds().toFloat().contains (anchor))
            continue;
        if (airModMask[(size_t) k] != 0)
        {
            // Counts drawn ticks, not slots, which keeps them packed: bits 1 and 5 give ticks at
            // offsets 0 and 2, with a 1 px gap.
            int j = 0;
            for (int s = 0; s < 12; ++s)
            {
                if ((airModMask[(size_t) k] & (1u << s)) == 0)
                    continue;
                g.setColour (markColour (slotColour[(size_t) s], ink, (airLiveModMask[(size_t) k] & (1u << s)) != 0));
                g.fillRect ((int) std::floor (anchor.x - 2) + 2 * j, nearest (anchor.y - 3), 1, 6);
                ++j;
            }
        }
        else
        {
            g.setColour (vkText.withAlpha (veskink::alpha (ink, 0x99)));
            g.fillEllipse (anchor.x - 2.2f, anchor.y - 2.2f, 4.4f, 4.4f);
        }
    }

    // 2. Rings around the PLAY EDIT button, one per routed slot.
    if (patternModMask != 0 && playEditButton.isVisible())
    {
        juce::Graphics::ScopedSaveState saved (g);
        const auto b = playEditButton.getBounds().toFloat();
        int j = 0;
        for (int s = 0; s < 12; ++s)
        {
            if ((patternModMask & (1u << s)) == 0)
                continue;
            // Ring j is a 1 px stroke centred d outside the button: 0.5, 2.5, then 4.5, so a 1 px
            // gap stays between rings. The corner radius grows along, as 4, 6, 8.
            const float kk = (float) (2 * j + 1), d = kk - 0.5f;
            g.setColour (markColour (slotColour[(size_t) s], ink, (patternLiveModMask & (1u << s)) != 0));
            g.drawRoundedRectangle (b.getX() - d, b.getY() - d, juce::jmax (0.0f, b.getWidth() + 2 * d),
                                    juce::jmax (0.0f, b.getHeight() + 2 * d), kk + 3, 1.0f);
            ++j;
        }
    }

    // 3. Hover warnings: the two RAND buttons, then the POLY switches of modules 0..3 while off.
    {
        const auto bang = veskLettersFont (24.0f, juce::Font::bold);
        for (int i = 0; i < 2; ++i)
        {
            // Listener 0 watches the modulation RAND, 1 the effects RAND: effects first.
            const int h = i == 0 ? 1 : 0;
            if (! randHoverShown[(size_t) h])
                continue;
            const auto p = randHoverPos[(size_t) h];
            g.setFont (bang);
            g.setColour (juce::Colours::white);
            g.drawText ("!", p.x - 21, p.y - 10, 30, 24, juce::Justification::centred, false);
        }
        for (int m = 0; m < 4; ++m)
        {
            // Hover entries 2 to 5 belong to modules 0 to 3.
            const auto h = (size_t) (2 + m);
            if (! randHoverShown[h] || fxModules[(size_t) m].polyButton.getToggleState())
                continue;
            const auto p = randHoverPos[h];
            const int tw = veskink::textWidth (bang, "!");
            g.setFont (bang);
            g.setColour (juce::Colours::white);
            g.drawText ("!", p.x - 21, p.y - 10, tw + 2, 24, juce::Justification::centredLeft, false);
            g.setFont (veskLettersFont (11.0f, juce::Font::bold).withExtraKerningFactor (0.08f));
            g.drawText ("HIGH CPU", p.x + tw - 17, p.y - 4, 80, 13, juce::Justification::centredLeft, false);
        }
    }

    // 4. RERE8R page dot: another page of the resonator has a routing.
    const auto& rez = fxModules[6];
    if (! sectionCollapsed[Effects] && focusedFx == 6 && rez.pageButton.isVisible())
    {
        // Clamping makes an out-of-range stored page usable. The loop skips the current page and
        // stops at the first routed one: on page 1 it asks 0, then 2.
        const int current = juce::jlimit (0, 2, (int) processor.getParameterState().state.getProperty ("fxRezPage", 0));
        bool routed = false;
        for (int page = 0; page < 3 && ! routed; ++page)
            routed = page != current && rezPageHasRouting (page);
        if (routed)
        {
            const auto r = rez.pageButton.getBounds().toFloat();
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xD9));
            g.fillEllipse (r.getRight() - 9, r.getY() - 4, 10, 10);
            const auto a = kFxAccent[6];
            // Moves a channel about a quarter of the way to white: 0 becomes 66 and 255 stays 255.
            const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255 - (255 - c) * 0.740741); };
            g.setColour (juce::Colour (lighten (a.getRed()), lighten (a.getGreen()), lighten (a.getBlue()), a.getAlpha()));
            g.fillEllipse (r.getRight() - 8, r.getY() - 3, 8, 8);
        }
    }

    // 5, 6. Drop markers of the FX and POST reorder drags.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    if (fxDragActive && fxDropTarget >= 0 && ! fxBarRect.isEmpty())
    {
        const auto b = fxBarRect;
        // The pitch is a fixed 98 px and only the first offset follows the bar width. In a 686 px
        // bar at x 0, target 0 gives 49 - 29 = 20 and target 2 gives 216.
        g.fillRect (b.getX() + b.getWidth() / 14 + 98 * juce::jmin (fxDropTarget, 6) - 29, b.getY() + 2, 2,
                    b.getHeight() - 4);
    }
    if (postDragActive && postDropTarget >= 0 && ! postBarRect.isEmpty())
    {
        const auto b = postBarRect;
        const int q = b.getWidth() - 52, t = juce::jmin (postDropTarget, 2);
        // Steps by a quarter of q: a width of 692 makes q 640, so t of 0, 1 and 2 give offsets 0,
        // 160 and 320.
        g.fillRect (b.getX() + ((2 * t + 1) * q) / 8 - q / 8, b.getY() + 2, 2, b.getHeight() - 4);
    }

    // 7. The scroll thumb.
    const auto thumb = scrollThumbRect();
    if (! thumb.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (
            (juce::uint8) (scrollbarFade >= 1.0f ? 255 : nearest (255.0 * scrollbarFade))));
        g.fillRoundedRectangle (thumb, 3.0f);
    }
    juce::ignoreUnused (W, H);
}

// Returns an empty rectangle when the thumb has faded out, nothing can scroll or the track is 8 px
// or shorter; the painter tests for that.
juce::Rectangle<float> VeskEditorContent::scrollThumbRect() const
{
    if (! (scrollbarFade > 0.004f) || maxScrollY <= 0)
        return {};
    const int W = getWidth(), H = getHeight();
    // V is the height left without the scroll range, and T the track below the top 52 px. With H
    // 1052 and maxScrollY 400, V is 652, T is 600 and the thumb is 90 long. At scrollY 200 it
    // starts at 52 + 510 / 2 = 307.
    const int V = H - maxScrollY, T = V - 52;
    if (T <= 8)
        return {};
    const float v = 0.25f * (float) T * (float) (V - 52) / (float) (juce::jmax (H, 53) - 52);
    const float L = v < 14.0f ? 14.0f : juce::jmin ((float) T, v);
    const float y = 52.0f + ((float) T - L) * (float) scrollY / (float) maxScrollY;
    return { (float) (W - 7), y, 6.0f, L };
}

void VeskEditorContent::paintVersionLabel (juce::Graphics& g, float alpha)
{
    const auto dim = vkDim.withAlpha ((juce::uint8) juce::jmin (255, nearest (alpha * vkDim.getAlpha())));
    g.setColour (dim);
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        juce::GlyphArrangement bpm;
        bpm.addLineOfText (veskink::caption (8.5f), "BPM", 0.0f, 0.0f);
        const auto box = bpm.getBoundingBox (0, -1, true);
        // The text was laid out at the origin, so this shift centres its measured box on x 99.5
        // and puts the baseline at 16.5.
        bpm.moveRangeOfGlyphs (0, -1, 99.5f - (box.getX() + box.getWidth()) / 2.0f, 16.5f);
        bpm.draw (g);
    }
    const auto text = versionLabelText();
    const auto font = mainLookAndFeel.numbersFont (versionLabelHeight());
    juce::GlyphArrangement label;
    label.addLineOfText (font, text, 15.25f, 34.0f);
    label.draw (g);
}

juce::String VeskEditorContent::versionLabelText() { return "v" + juce::String (veskProgramVersion); }

float VeskEditorContent::versionLabelHeight() const
{
    juce::GlyphArrangement measure;
    measure.addLineOfText (mainLookAndFeel.numbersFont (10.0f), versionLabelText(), 0.0f, 0.0f);
    const float bw = measure.getBoundingBox (0, -1, true).getWidth();
    // Fits the text into about 58 px by scaling from its width at height 10: a width of 50 keeps
    // 10, while 100 would need 5.8 and is held at 6. A zero width falls back to 10, which avoids
    // the division.
    return bw > 0.0f ? juce::jmax (6.0f, juce::jmin (10.0f, 582.5f / bw)) : 10.0f;
}
