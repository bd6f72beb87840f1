/*
 * Lays out and paints the browser. resized() shares out the height and width step by step and
 * stores the resulting areas, which paint() and the drag handling then use. paint() first settles
 * whether the skin was drawn and how strong its ink is, because the two picture painters rely on
 * that ink. The strip above the buttons then gets a waveform, a stack of wavetable frames or a
 * line of text.
 */
#include "ui/settings/VeskSampleBrowser.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"

#include <cmath>

// Where the browser's controls sit, and how it paints its panel, title and
// the picture strip above the buttons.

namespace
{
juce::uint8 alphaByte (float a)
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return (juce::uint8) std::lround (255.0f * a);
}

// Scales the existing alpha: 255 with ink 0.8 gives 204. The cap is a long because lround returns
// one and jmin wants equal types.
juce::Colour inkedColour (juce::Colour c, float ink)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255L, std::lround (c.getAlpha() * ink)));
}

// The size stops at zero: a width of 10 inset by 6 becomes 0, not -2.
juce::Rectangle<int> inset (juce::Rectangle<int> r, int by)
{
    return { r.getX() + by, r.getY() + by, juce::jmax (0, r.getWidth() - 2 * by), juce::jmax (0, r.getHeight() - 2 * by) };
}
} // namespace

juce::String veskSampleDurationText (double seconds)
{
    // The unit is chosen before rounding, so 0.9996 is still shown in milliseconds, while exactly
    // 1.0 gives "1.000 s".
    if (seconds < 1.0)
        return juce::String (seconds * 1000.0) + " ms";
    return juce::String (seconds, 3) + " s";
}

std::vector<int> veskStackedFrameOrder (int n)
{
    std::vector<int> order;
    // Without this, n = 0 would divide by zero below.
    if (n < 1)
        return order;
    // With 100 frames the step is 100 / 40 = 2, and the order runs 98, 96, ... 0, which is 50
    // frames. Whole division means that up to 79 frames are drawn without skipping.
    const int stride = juce::jmax (1, n / juce::jmin (40, n));
    for (int i = (n - 1) - ((n - 1) % stride); i >= 0; i -= stride)
        order.push_back (i);
    return order;
}

// Spends a budget: every gap and row takes at most what is left, so no size goes negative in a
// small window. At a height of 428, H is 400, the title takes 24 and its gap 8, the button row 34,
// which puts y at 380 and leaves L = 324 for list and picture.
void VeskSampleBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    const int W = juce::jmax (0, w - 28), H = juce::jmax (0, h - 28);
    panelArea = { 0, 0, w, h };

    const int hh = juce::jmin (24, H);
    dragStrip = { 14, 14, W, hh };
    int r = H - hh;
    const int g1 = juce::jmin (8, r);
    r -= g1;

    const int rh = juce::jmin (34, r);
    r -= rh;
    const int y = 14 + hh + g1 + r;
    const int g2 = juce::jmin (10, r);
    int L = r - g2;

    const int a = juce::jmin (150, W);
    autoPreviewToggle.setBounds (14, y, a, rh);
    int x = 14 + a, f = W - a;
    if (mode == wavetableMode)
    {
        // Places from the left, paying for the gap before the width; x + f stays at the right
        // margin throughout.
        const auto place = [&] (juce::Component& c, int gap, int width) {
            gap = juce::jmin (gap, f);
            x += gap;
            f -= gap;
            width = juce::jmin (width, f);
            c.setBounds (x, y, width, rh);
            x += width;
            f -= width;
        };
        place (fullWaveformToggle, 8, 130);
        place (resynthesizeToggle, 6, 130);
    }

    int right = x + f;
    const auto placeLeftwards = [&] (juce::Component& c, int gap) {
        gap = juce::jmin (gap, f);
        right -= gap;
        f -= gap;
        const int width = juce::jmin (90, f);
        right -= width;
        f -= width;
        c.setBounds (right, y, width, rh);
    };
    // Placed from the right edge inwards, so when space runs out PLAY shrinks first and CANCEL
    // last.
    placeLeftwards (cancelButton, 0);
    placeLeftwards (loadButton, 8);
    placeLeftwards (playButton, 8);

    int e = mode == wavetableMode ? 180 : 120;
    // The list keeps at least 170 px and the picture gets the rest, up to its wish. With L = 324
    // in sample mode it gets its 120; with L = 200 it would get 30, which is under 48, so it is
    // dropped and the list takes the full 200.
    e = L < 170 ? 0 : juce::jmin (e, L - 170);
    if (e < 48)
        waveArea = {};
    else
    {
        L -= e;
        waveArea = { 14, 14 + hh + g1 + L, W, e };
        L -= juce::jmin (10, L);
    }
    if (fileBrowser != nullptr)
        fileBrowser->setBounds (14, 14 + hh + g1, W, L);
}

void VeskSampleBrowser::paint (juce::Graphics& g)
{
    skinPainted = veskcarapace::paintWindowBackground (g, *this, getLocalBounds());
    if (skinPainted)
        inkAlpha = veskcarapace::inkAlphaFor (*this);
    else
    {
        inkAlpha = 1.0f;
        g.fillAll (vkBgDark.withAlpha ((juce::uint8) 0xE6));
        g.setColour (vkBgMid);
        g.fillRoundedRectangle (panelArea.toFloat(), 6.0f);
    }

    g.setColour (vkAcid.withAlpha (alphaByte (0.35f * inkAlpha)));
    g.drawRoundedRectangle (panelArea.toFloat(), 6.0f, 1.0f);

    // Under the skin the list's background is transparent, so its face is painted here, behind it.
    // The display interface is not itself a Component, hence the cast, and getLocalArea() converts
    // the list's bounds to this component's coordinates.
    if (skinPainted && skinActive && fileBrowser != nullptr)
        if (auto* display = fileBrowser->getDisplayComponent())
            if (auto* shown = dynamic_cast<juce::Component*> (display))
                veskcarapace::style::windowFace (g, *this, getLocalArea (shown, shown->getLocalBounds()), 0.0f,
                                                 juce::Colour (0xFF08090C), false, 1.0f);

    g.setColour (inkedColour (vkText, inkAlpha));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (caption, dragStrip, juce::Justification::centredLeft, true);

    if (waveArea.getWidth() <= 0 || waveArea.getHeight() <= 0)
        return;
    if (! skinPainted
        || ! veskcarapace::style::windowFace (g, *this, waveArea, 0.0f, juce::Colour (0xFF08090C), false, 1.0f))
    {
        g.setColour (vkBgDark);
        g.fillRect (waveArea);
    }
    g.setColour (vkDim.withAlpha (alphaByte (0.4f * inkAlpha)));
    g.drawRect (waveArea, 1);

    if (mode == wavetableMode && ! frames.empty())
        paintStackedFrames (g);
    else if (mode == sampleMode && thumbnail.getTotalLength() > 0.0)
        paintWaveform (g);
    else
    {
        g.setColour (inkedColour (vkDim, inkAlpha));
        g.setFont (juce::Font (13.0f));
        // A chosen file gets "reading..." for as long as there is no thumbnail length or frame to
        // draw.
        const char* status = selectedIsFile() ? "reading..."
                                              : (mode == wavetableMode ? "select a wavetable" : "select a sample");
        g.drawText (status, waveArea, juce::Justification::centred, true);
    }
}

void VeskSampleBrowser::paintWaveform (juce::Graphics& g)
{
    const auto inner = inset (waveArea, 6);
    const double length = thumbnail.getTotalLength();
    const int n = thumbnail.getNumChannels();
    g.setColour (vkAcid.withAlpha ((juce::uint8) 0xE6));
    for (int c = 0; c < n; ++c)
    {
        // Both edges come from the same formula, so neighbouring rows meet without a gap: three
        // channels in 100 px end at 33, 66 and 100.
        const int top = inner.getY() + c * inner.getHeight() / n;
        const int bottom = inner.getY() + (c + 1) * inner.getHeight() / n;
        thumbnail.drawChannel (g, { inner.getX(), top, inner.getWidth(), bottom - top }, 0.0, length, c, 1.0f);
    }
    g.setColour (inkedColour (vkDim, inkAlpha));
    g.setFont (juce::Font (12.0f));
    g.drawText (veskSampleDurationText (length), inset (waveArea, 10), juce::Justification::topRight, true);
}

void VeskSampleBrowser::paintStackedFrames (juce::Graphics& g)
{
    const int n = (int) frames.size();
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (waveArea);

    // The shares add up to the padded area. Across, 0.84 for a frame plus 0.16 of shift make 1.
    // Down, with Hp = 100, the front baseline is at 78 and the rearmost at 22, each with a swing
    // of 22, so samples from -1 to 1 reach from 0 to 100.
    const float Wp = (float) juce::jmax (0, waveArea.getWidth() - 20);
    const float Hp = (float) juce::jmax (0, waveArea.getHeight() - 20);
    const float fw = 0.84f * Wp, A = 0.22f * Hp;
    const juce::Point<float> D { 0.16f * Wp, 0.56f * Hp };
    const juce::Point<float> O { (float) waveArea.getX() + 10.0f, (float) waveArea.getY() + 10.0f + 0.78f * Hp };

    for (const int i : veskStackedFrameOrder (n))
    {
        const auto& frame = frames[(size_t) i];
        const int m = (int) frame.size();
        if (m < 2)
            continue;
        // Depth from 0 at the front to 1 at the back; a single frame sits at the front, without a
        // division by zero.
        const float t = n > 1 ? (float) i / (float) (n - 1) : 0.0f;
        const juce::Point<float> F { O.x + t * D.x, O.y - t * D.y };
        juce::Path path;
        path.startNewSubPath (F.x, F.y - frame[0] * A);
        // Draws 220 points whatever the frame length, picking samples without interpolation. At j
        // = 219 the index is m - 1, the last sample.
        for (int j = 1; j <= 219; ++j)
            path.lineTo (F.x + ((float) j / 219.0f) * fw, F.y - frame[(size_t) (j * (m - 1) / 219)] * A);
        const auto colour = vkViolet.interpolatedWith (vkAcid, t);
        // Alpha falls from 0.9 at the front to 0.35 at the back.
        g.setColour (colour.withAlpha (alphaByte ((1.0f - t) * 0.55f + 0.35f)));
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (inkedColour (vkDim, inkAlpha));
    g.setFont (juce::Font (12.0f));
    g.drawText (juce::String (n) + (n == 1 ? " frame" : " frames"), inset (waveArea, 6),
                juce::Justification::topRight, true);
}
