/*
 * Draws a fixed table of images in code and saves each as a PNG. drawSkin walks the table, makes a
 * canvas of the entry's size, hands it to the draw function for the entry's style and passes the
 * result to writePng. The draw functions share only the colour constants. Later calls paint over
 * earlier ones, so the order inside a function decides what ends up on top.
 */
#include "Skin.h"
#include "PngWriter.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace artgen
{
namespace
{
const Rgba bgDark = hex (0x080808), bgMid = hex (0x141414), bgPanel = hex (0x1E1E1E);
const Rgba acid = hex (0xB4FF61), violet = hex (0xCF70FF), text = hex (0xF7F7F7), dim = hex (0xB4B4B4);

// A new style also needs a case in drawSkin: its switch has no default, so a style without one
// would be written out undrawn.
enum class Style { sheet, glass, bevel, frame, knobStrip, knobWell, sliderKnob, dotWell, meter, pad, button };

struct Image
{
    const char* file;
    int width, height;
    Style style;
    // Only its parity counts, and only for sheets, where drawSheet picks the accent colour by it.
    uint32_t seed;
};

// The sizes steer the drawing too: 312 by 19032 gives the knob strip 19032 / 312 = 61 frames, and
// the shape of a slider knob decides which way its mark runs.
const Image images[] = {
    { "VeskBpm.png", 77, 39, Style::button, 1 },          { "VeskTap.png", 67, 68, Style::button, 2 },
    { "Vesk_00_TOPBAR.png", 3600, 208, Style::sheet, 3 },  { "Vesk_01_DISPLAY.png", 3600, 712, Style::sheet, 4 },
    { "Vesk_02_ENGINESLOT.png", 791, 17, Style::bevel, 5 }, { "Vesk_02_ENGINES_2.png", 3600, 1580, Style::sheet, 6 },
    { "Vesk_02_ENGINES_UNLIT_2.png", 3600, 1580, Style::sheet, 7 }, { "Vesk_03_CONTROLS.png", 3600, 816, Style::sheet, 8 },
    { "Vesk_04_AMP.png", 3600, 450, Style::sheet, 9 },     { "Vesk_05_FILTER.png", 3600, 780, Style::sheet, 10 },
    { "Vesk_06_MODULATION.png", 3600, 1384, Style::sheet, 11 }, { "Vesk_06_MODULATION_XY.png", 3600, 1384, Style::sheet, 12 },
    { "Vesk_07_FXBAR.png", 3600, 472, Style::sheet, 13 },  { "Vesk_08_FXDETAIL.png", 3600, 472, Style::sheet, 14 },
    { "Vesk_09_GLASS.png", 3472, 680, Style::glass, 15 },  { "Vesk_10_BEVEL.png", 3600, 64, Style::bevel, 16 },
    { "Vesk_11_MODBEVEL.png", 3600, 90, Style::bevel, 17 }, { "Vesk_12_CTRLBEVEL.png", 3600, 32, Style::bevel, 18 },
    { "Vesk_13_PLAY-2.png", 3600, 877, Style::sheet, 19 }, { "Vesk_DOTWELL.png", 32, 32, Style::dotWell, 20 },
    { "Vesk_HEADER.png", 3600, 88, Style::bevel, 21 },     { "Vesk_KNOB_STRIP.png", 312, 19032, Style::knobStrip, 22 },
    { "Vesk_KNOB_WELL.png", 312, 312, Style::knobWell, 23 }, { "Vesk_SLIDERKNOB.png", 44, 76, Style::sliderKnob, 24 },
    { "Vesk_SLIDERKNOB_V.png", 72, 43, Style::sliderKnob, 25 }, { "Vesk_VALUEWINDOW.png", 208, 64, Style::frame, 26 },
    { "Vesk_WIN_BUTTON.png", 176, 96, Style::frame, 27 },  { "Vesk_WIN_DIR.png", 352, 88, Style::frame, 28 },
    { "Vesk_WIN_ENGKEY.png", 160, 56, Style::frame, 29 },  { "Vesk_WIN_FILTCOMBO.png", 264, 88, Style::frame, 30 },
    { "Vesk_WIN_FILTDISP.png", 584, 373, Style::pad, 31 }, { "Vesk_WIN_FXCOMBO.png", 400, 88, Style::frame, 32 },
    { "Vesk_WIN_FXTOGGLE.png", 240, 88, Style::frame, 33 }, { "Vesk_WIN_FXTYPE.png", 304, 88, Style::frame, 34 },
    { "Vesk_WIN_MODCOMBO.png", 336, 88, Style::frame, 35 }, { "Vesk_WIN_MODDISP.png", 658, 420, Style::pad, 36 },
    { "Vesk_WIN_MODMETER.png", 90, 420, Style::meter, 37 }, { "Vesk_WIN_MODSAVEDEL.png", 145, 66, Style::frame, 38 },
    { "Vesk_WIN_POLARITY.png", 160, 88, Style::frame, 39 }, { "Vesk_WIN_PRESET.png", 520, 96, Style::frame, 40 },
    { "Vesk_WIN_RANDOMIZE.png", 400, 88, Style::frame, 41 }, { "Vesk_WIN_SEED.png", 368, 88, Style::frame, 42 },
    { "Vesk_WIN_SHOWALL.png", 340, 66, Style::frame, 43 }, { "Vesk_WIN_SQUARE.png", 96, 96, Style::frame, 44 },
    { "Vesk_WIN_STEPS.png", 256, 96, Style::frame, 45 },   { "Vesk_WIN_STEPSEQ.png", 334, 178, Style::pad, 46 },
    { "Vesk_WIN_WIDE.png", 440, 88, Style::frame, 47 },    { "Vesk_WIN_XY.png", 584, 584, Style::pad, 48 },
};

void drawSheet (Canvas& c, const Image& im)
{
    const float w = (float) c.width(), h = (float) c.height();
    // The file name matters here: renaming an entry so that it gains or loses UNLIT or _XY changes
    // how its sheet is drawn.
    const bool unlit = std::string (im.file).find ("UNLIT") != std::string::npos;
    c.verticalGradient (0, 0, w, h, hex (0x1C1C1C), bgDark);
    c.roundedRectOutline (6, 6, w - 6, h - 6, 18, 3, hex (0x2C2C2C));
    c.line (24, 10, w - 24, 10, 2, hex (0x3A3A3A, 0.8f));
    // Section wells: a row of recessed panels, one per column of the section's
    // layout; the X/Y drawer is one surface around its pad, so one well.
    const bool oneSurface = std::string (im.file).find ("_XY") != std::string::npos;
    const int wells = oneSurface ? 1 : std::max (1, (int) (w / 900));
    for (int i = 0; i < wells; ++i)
    {
        // At a width of 3600 there are 4 columns of (3600 - 80) / 4 = 880 pixels, each with a well
        // of 850 and a gap of 30: the first runs from 40 to 890, the next starts at 920.
        const float x0 = 40 + i * (w - 80) / wells, x1 = x0 + (w - 80) / wells - 30;
        c.roundedRect (x0, 36, x1, h - 30, 14, bgMid);
        c.roundedRectOutline (x0, 36, x1, h - 30, 14, 2, hex (0x262626));
    }
    // Seed 4 gives acid and seed 3 violet; an unlit sheet ignores the choice and gets a grey line.
    const Rgba accent = (im.seed % 2 == 0) ? acid : violet;
    c.line (40, h - 14, w * 0.25f, h - 14, 4, unlit ? hex (0x303030) : mix (accent, bgDark, 0.35f));
}

void drawGlass (Canvas& c)
{
    c.fill ({ 1, 1, 1, 0 });
    c.verticalGradient (0, 0, (float) c.width(), (float) c.height(), hex (0xFFFFFF, 0.10f), hex (0xFFFFFF, 0.0f));
    c.roundedRectOutline (2, 2, c.width() - 2.0f, c.height() - 2.0f, 20, 2, hex (0xFFFFFF, 0.18f));
}

void drawBevel (Canvas& c)
{
    const float w = (float) c.width(), h = (float) c.height();
    c.verticalGradient (0, 0, w, h, hex (0x2A2A2A), hex (0x101010));
    c.line (0, 1, w, 1, 1.5f, hex (0x4A4A4A));
    c.line (0, h - 1, w, h - 1, 1.5f, hex (0x000000));
}

// The corner radius follows the shorter side, so a wide window does not get oversized corners: 176
// by 96 gives 96 * 0.22, about 21.
void drawFrame (Canvas& c)
{
    const float w = (float) c.width(), h = (float) c.height();
    c.fill ({ 0, 0, 0, 0 });
    c.roundedRect (2, 2, w - 2, h - 2, std::min (h, w) * 0.22f, bgPanel);
    c.roundedRectOutline (2, 2, w - 2, h - 2, std::min (h, w) * 0.22f, 2.5f, hex (0x3C3C3C));
    c.verticalGradient (6, 6, w - 6, h * 0.45f, hex (0xFFFFFF, 0.05f), hex (0xFFFFFF, 0.0f));
}

void drawButton (Canvas& c)
{
    // drawFrame clears the canvas first, so the dot has to come after it.
    drawFrame (c);
    const float w = (float) c.width(), h = (float) c.height();
    c.circle (w * 0.5f, h * 0.5f, std::min (w, h) * 0.12f, acid);
}

void drawPad (Canvas& c)
{
    const float w = (float) c.width(), h = (float) c.height();
    c.fill ({ 0, 0, 0, 0 });
    c.roundedRect (2, 2, w - 2, h - 2, 16, bgDark);
    // Runs from 1 to 7, as the outline already marks the edges; a pad 584 wide gets a line every
    // 73 pixels.
    for (int i = 1; i < 8; ++i)
    {
        c.line (w * i / 8.0f, 10, w * i / 8.0f, h - 10, 1, hex (0x222222));
        c.line (10, h * i / 8.0f, w - 10, h * i / 8.0f, 1, hex (0x222222));
    }
    c.roundedRectOutline (2, 2, w - 2, h - 2, 16, 3, hex (0x3C3C3C));
}

void drawMeter (Canvas& c)
{
    const float w = (float) c.width(), h = (float) c.height();
    c.fill ({ 0, 0, 0, 0 });
    c.roundedRect (4, 4, w - 4, h - 4, 10, bgDark);
    // The marks stop one step short of the lower margin: at a height of 420 the step is 19, so the
    // twentieth mark sits at 381 and not at 400.
    for (int i = 0; i < 20; ++i)
        c.line (18, 20 + i * (h - 40) / 20.0f, w - 18, 20 + i * (h - 40) / 20.0f, 2, hex (0x262626));
    c.roundedRectOutline (4, 4, w - 4, h - 4, 10, 2.5f, hex (0x3C3C3C));
}

// Draws one knob centred on cx, cy in a square of side size, with position running from 0 to 1.
// With y growing downwards the pointer turns clockwise from 135 degrees (lower left) through 270
// (straight up, at 0.5) to 405 (lower right).
void drawKnobFace (Canvas& c, float cx, float cy, float size, float position)
{
    const float r = size * 0.36f;
    const float start = 0.75f * 3.14159265f, sweep = 1.5f * 3.14159265f;
    // The shadow is larger than the face and set slightly lower; it goes first so that the face
    // leaves only its rim visible.
    c.circle (cx, cy + size * 0.02f, r + size * 0.03f, hex (0x000000, 0.6f));
    c.circle (cx, cy, r, hex (0x262626));
    c.ring (cx, cy, r - size * 0.01f, size * 0.012f, hex (0x3E3E3E));
    const float angle = start + sweep * position;
    c.line (cx + std::cos (angle) * r * 0.25f, cy + std::sin (angle) * r * 0.25f,
            cx + std::cos (angle) * r * 0.85f, cy + std::sin (angle) * r * 0.85f, size * 0.035f, text);
}

void drawKnobStrip (Canvas& c)
{
    c.fill ({ 0, 0, 0, 0 });
    const int frames = c.height() / c.width();
    const float s = (float) c.width();
    // Dividing by frames - 1 makes the last frame reach position 1: of 61 frames, frame 30 stands
    // at 0.5 and frame 60 at 1. This needs a strip of at least two frames.
    for (int i = 0; i < frames; ++i)
        drawKnobFace (c, s * 0.5f, s * (i + 0.5f), s, (float) i / (float) (frames - 1));
}

void drawKnobWell (Canvas& c)
{
    const float s = (float) c.width();
    c.fill ({ 0, 0, 0, 0 });
    c.circle (s * 0.5f, s * 0.5f, s * 0.47f, bgDark);
    c.ring (s * 0.5f, s * 0.5f, s * 0.45f, s * 0.012f, hex (0x2A2A2A));
    // Eleven ticks, 27 degrees apart, over the same arc as in drawKnobFace, so tick 5 matches the
    // pointer at 0.5; change both arcs together. The ticks start at 0.40 of the size, outside the
    // knob's radius of 0.36.
    for (int i = 0; i <= 10; ++i)
    {
        const float a = 0.75f * 3.14159265f + 1.5f * 3.14159265f * i / 10.0f;
        c.line (s * 0.5f + std::cos (a) * s * 0.40f, s * 0.5f + std::sin (a) * s * 0.40f,
                s * 0.5f + std::cos (a) * s * 0.44f, s * 0.5f + std::sin (a) * s * 0.44f, s * 0.01f, dim);
    }
}

void drawSliderKnob (Canvas& c)
{
    const float w = (float) c.width(), h = (float) c.height();
    c.fill ({ 0, 0, 0, 0 });
    c.roundedRect (3, 3, w - 3, h - 3, 6, hex (0x2E2E2E));
    c.roundedRectOutline (3, 3, w - 3, h - 3, 6, 2, hex (0x505050));
    // The mark crosses the longer side: 44 by 76 gets a horizontal one, 72 by 43 a vertical one.
    if (h > w)
        c.line (8, h * 0.5f, w - 8, h * 0.5f, 3, acid);
    else
        c.line (w * 0.5f, 8, w * 0.5f, h - 8, 3, acid);
}

void drawDotWell (Canvas& c)
{
    c.fill ({ 0, 0, 0, 0 });
    // These coordinates are fixed for the 32 by 32 image; at another size the well would be off
    // centre.
    c.circle (16, 16, 12, bgDark);
    c.ring (16, 16, 12, 2, hex (0x333333));
}
} // namespace

// Stops at the first image that fails and leaves the earlier ones in place. The folder must
// already exist, because writePng opens files without creating directories.
bool drawSkin (const std::string& folder)
{
    for (const auto& im : images)
    {
        Canvas c (im.width, im.height);
        switch (im.style)
        {
            case Style::sheet: drawSheet (c, im); break;
            case Style::glass: drawGlass (c); break;
            case Style::bevel: drawBevel (c); break;
            case Style::frame: drawFrame (c); break;
            case Style::button: drawButton (c); break;
            case Style::pad: drawPad (c); break;
            case Style::meter: drawMeter (c); break;
            case Style::knobStrip: drawKnobStrip (c); break;
            case Style::knobWell: drawKnobWell (c); break;
            case Style::sliderKnob: drawSliderKnob (c); break;
            case Style::dotWell: drawDotWell (c); break;
        }
        if (! writePng (c, folder + "/" + im.file))
        {
            std::fprintf (stderr, "vesk_artgen: could not write %s\n", im.file);
            return false;
        }
    }
    return true;
}
} // namespace artgen
