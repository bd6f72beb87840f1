#include "ui/effects/RezPopout.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace veskrez
{
namespace
{
const juce::Colour accent { 0xFFBA438D };
constexpr float gridSpan = 6.2791467f; // ln (16000 / 30)
const char* const rangeNames[] = { "FULL", "LOW", "MID", "HIGH" };
const char* const dbNames[] = { "60", "90", "120" };

juce::Colour accentAt (juce::uint8 alpha) { return accent.withAlpha (alpha); }
juce::Colour accentAt (float a)
{
    return accent.withAlpha ((juce::uint8) (a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f)));
}

/** The waterfall's colours, dark through the accent to a pale pink, computed once. */
const std::array<juce::PixelARGB, 256>& colourLut()
{
    static const auto table = [] {
        std::array<juce::PixelARGB, 256> t {};
        for (int i = 0; i < 256; ++i)
        {
            const float v = (float) i / 255.0f;
            const auto c = v < 0.7f ? juce::Colour (0xFF050308).interpolatedWith (accent, v / 0.7f)
                                    : accent.interpolatedWith (juce::Colour (0xFFFFD6EE), (v - 0.7f) / 0.3f);
            t[(size_t) i] = c.getPixelARGB();
        }
        return t;
    }();
    return table;
}

float binCentreHz (int bin) { return 30.0f * std::pow (16000.0f / 30.0f, ((float) bin + 0.5f) / 1024.0f); }
} // namespace

std::pair<float, float> rangeForPreset (int index)
{
    static const std::pair<float, float> ranges[] = { { 20.0f, 20000.0f }, { 20.0f, 500.0f }, { 100.0f, 5000.0f },
                                                      { 1000.0f, 20000.0f } };
    return ranges[juce::jlimit (0, 3, index)];
}

float dbRangeForIdx (int index)
{
    static const float spans[] = { 60.0f, 90.0f, 120.0f };
    return spans[juce::jlimit (0, 2, index)];
}

RezPopout::RezPopout() : history ((size_t) (historyRows * bins), -200.0f)
{
    snap.stretchExp = snap.shiftRatio = 1.0f;
    inSpectrum.fill (-90.0f);
    outSpectrum.fill (-90.0f);
    peakHoldLine.fill (-200.0f);
    newestRow.fill (0.0f);
    plotCacheKey.fill (-1);
    plotCacheKey[7] = plotCacheKey[8] = 0;
    setOpaque (true);
    setWantsKeyboardFocus (true);

    closeButton.setColour (juce::TextButton::buttonColourId, vkBgMid);
    closeButton.setColour (juce::TextButton::textColourOffId, vkDim);
    closeButton.setTooltip ("Close the RERE8R window (Escape).");
    closeButton.onClick = [this] { closeAction(); };
    addAndMakeVisible (closeButton);

    const auto setUp = [this] (TipItem& item, const juce::String& caption, const juce::String& tip,
                               std::function<void()> action) {
        item.setTextAndStyle (caption, 2);
        item.setTooltip (tip);
        item.onClick = std::move (action);
        item.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (item);
    };
    const auto toggled = [this] (bool& flag, bool store, bool relayout) {
        return [this, &flag, store, relayout] {
            flag = ! flag;
            if (&flag == &peakHold && ! peakHold)
                peakHoldLine.fill (-200.0f);
            if (store)
                storeUi();
            syncItems();
            if (relayout)
                layoutAll();
            repaint();
        };
    };
    setUp (inItem, "IN", "IN - show the input spectrum (the dim fill).", toggled (showIn, true, false));
    setUp (outItem, "OUT", "OUT - show the resonator output (the pink line).", toggled (showOut, true, false));
    setUp (waterfallItem, "WATERFALL",
           "WATERFALL - the output over time below the spectrum, newest on top. Brighter pink is louder.",
           toggled (showWaterfall, true, true));
    setUp (peakItem, "PEAK HOLD",
           "PEAK HOLD - keep the loudest level reached at each frequency as a thin line that slowly sinks.",
           toggled (peakHold, true, false));
    setUp (freezeItem, "FREEZE",
           "FREEZE - holds the picture so you can inspect it. This freezes the DISPLAY only, never the audio (that is "
           "the module's own FREEZE).",
           toggled (frozen, false, false));
    // Picking a range or level preset re-maps the waterfall; the current one does nothing.
    const auto presetPick = [this] (int& preset, int k) {
        return [this, &preset, k] {
            if (k == preset)
                return;
            preset = k;
            storeUi();
            syncItems();
            rebuildWaterfall();
            repaint();
        };
    };
    for (int k = 0; k < 4; ++k)
    {
        const auto [lo, hi] = rangeForPreset (k);
        setUp (rangeItems[(size_t) k], rangeNames[k],
               "RANGE " + juce::String (rangeNames[k]) + " - the frequency axis shows " + juce::String ((int) lo) + " Hz to "
                   + juce::String ((int) hi) + " Hz.",
               presetPick (rangePreset, k));
    }
    for (int k = 0; k < 3; ++k)
        setUp (dbItems[(size_t) k], dbNames[k],
               "DB RANGE " + juce::String (dbNames[k]) + " - the level axis spans 0 dB down to -" + dbNames[k] + " dB.",
               presetPick (dbRangeIndex, k));
}

RezPopout::~RezPopout() = default;

std::vector<TipItem*> RezPopout::items()
{
    return { &inItem, &outItem, &waterfallItem, &peakItem, &freezeItem, &rangeItems[0], &rangeItems[1],
             &rangeItems[2], &rangeItems[3], &dbItems[0], &dbItems[1], &dbItems[2] };
}

void RezPopout::closeAction() { closeContent(); }

void RezPopout::restoreUi()
{
    if (processor == nullptr)
        return;
    auto& settings = processor->settings();
    showIn = settings.getInt ("rezPopIn", 1) != 0;
    showOut = settings.getInt ("rezPopOut", 1) != 0;
    showWaterfall = settings.getInt ("rezPopWf", 1) != 0;
    peakHold = settings.getInt ("rezPopPeak", 0) != 0;
    rangePreset = juce::jlimit (0, 3, settings.getInt ("rezPopRange", 0));
    dbRangeIndex = juce::jlimit (0, 2, settings.getInt ("rezPopDb", 1));
    frozen = false;
    syncItems();
}

void RezPopout::storeUi()
{
    if (processor == nullptr)
        return;
    auto& settings = processor->settings();
    settings.setValue ("rezPopIn", showIn ? 1 : 0);
    settings.setValue ("rezPopOut", showOut ? 1 : 0);
    settings.setValue ("rezPopWf", showWaterfall ? 1 : 0);
    settings.setValue ("rezPopPeak", peakHold ? 1 : 0);
    settings.setValue ("rezPopRange", rangePreset);
    settings.setValue ("rezPopDb", dbRangeIndex);
}

void RezPopout::syncItems()
{
    const std::pair<TipItem*, bool> toggles[] = { { &inItem, showIn }, { &outItem, showOut },
                                                  { &waterfallItem, showWaterfall }, { &peakItem, peakHold },
                                                  { &freezeItem, frozen } };
    for (const auto& [item, on] : toggles)
        item->setTextAndStyle (item->text, on ? 1 : 2);
    for (int k = 0; k < 4; ++k)
        rangeItems[(size_t) k].setTextAndStyle (rangeNames[k], k == rangePreset ? 1 : 2);
    for (int k = 0; k < 3; ++k)
        dbItems[(size_t) k].setTextAndStyle (dbNames[k], k == dbRangeIndex ? 1 : 2);
}

juce::Font RezPopout::lettersFontOf (float height) const
{
    if (dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()) != nullptr)
        return veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f).withHeight (height);
    return veskLettersFont (height, juce::Font::plain);
}

juce::Font RezPopout::numbersFontOf (float height) const
{
    if (auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()))
        return house->numbersFont (height);
    return veskLettersFont (height, juce::Font::plain);
}

void RezPopout::resized()
{
    closeButton.setBounds (getWidth() - 34, 5, 28, 20);
    layoutAll();
}

void RezPopout::layoutAll()
{
    const auto f = lettersFontOf (9.0f);
    int x = 34, y = 34, rows = 1;
    const int limit = getWidth() - 12;
    for (auto* item : items())
    {
        item->font = f;
        item->fontHeight = 9.0f;
        const int width = (int) std::ceil (f.getStringWidthFloat (item->text)) + 14;
        const int gap = item == &waterfallItem ? 6 : (item == &rangeItems[0] || item == &dbItems[0]) ? 14 : 0;
        if (x > 34 && x + gap + width > limit)
            x = 34, y += 20, ++rows;
        if (x > 34)
            x += gap;
        item->setBounds (x, y, width, 18);
        x += width;
    }
    const int rowsHeight = rows * 20;
    const int w = getWidth() < 54 ? 1 : getWidth() - 52;
    const int spare = getHeight() - rowsHeight - 88;
    const int h = spare < 2 ? 1 : spare;
    plotArea = { 40, 40 + rowsHeight, w, h };
    if (showWaterfall && spare > 120)
    {
        const int wf = juce::jlimit (36, 220, juce::roundToInt (0.3 * h));
        spectrumArea = { 40, 40 + rowsHeight, w, juce::jmax (0, h - wf - 4) };
        waterfallArea = { 40, 40 + rowsHeight + h - wf, w, wf };
    }
    else
    {
        spectrumArea = plotArea;
        waterfallArea = {};
    }
    plotCacheKey.fill (-1);
    plotCacheKey[7] = plotCacheKey[8] = 0;
    rebuildWaterfall();
    repaint();
}

void RezPopout::rebuildWaterfall()
{
    waterfallImage = {};
    columnBinLo.clear();
    columnBinHi.clear();
    const int ww = waterfallArea.getWidth(), wh = waterfallArea.getHeight();
    if (! showWaterfall || ww <= 0 || wh <= 0)
        return;
    waterfallImage = juce::Image (juce::Image::ARGB, ww, wh, true);
    const auto [lo, hi] = rangeForPreset (rangePreset);
    columnBinLo.assign ((size_t) ww, -1);
    columnBinHi.assign ((size_t) ww, -1);
    const auto binAt = [] (float f) {
        return f <= 0.001f ? 0 : juce::jlimit (0, bins - 1, (int) std::floor (1024.0f * std::log (f / 30.0f) / gridSpan));
    };
    for (int x = 0; x < ww; ++x)
    {
        const float f0 = lo * std::pow (hi / lo, (float) x / (float) ww);
        const float f1 = lo * std::pow (hi / lo, (float) (x + 1) / (float) ww);
        if (f1 < 30.0f || f0 > 16000.0f)
            continue;
        const int a = binAt (juce::jmax (f0, 30.0f));
        columnBinLo[(size_t) x] = a;
        columnBinHi[(size_t) x] = juce::jmax (a, binAt (juce::jmin (f1, 16000.0f)));
    }
    juce::Image::BitmapData bitmap (waterfallImage, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < wh; ++y)
    {
        if (y < historyCount)
            drawRow (bitmap, y, &history[(size_t) (((historyHead - y) % historyRows + historyRows) % historyRows * bins)]);
        else
            for (int x = 0; x < ww; ++x)
                *reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y)) = colourLut()[0];
    }
}

void RezPopout::drawRow (juce::Image::BitmapData& bitmap, int y, const float* row)
{
    const float span = dbRangeForIdx (dbRangeIndex);
    const auto& lut = colourLut();
    for (int x = 0; x < bitmap.width; ++x)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y));
        const int a = x < (int) columnBinLo.size() ? columnBinLo[(size_t) x] : -1;
        if (a < 0)
        {
            *pixel = lut[0];
            continue;
        }
        float m = -200.0f;
        for (int b = a; b <= columnBinHi[(size_t) x]; ++b)
            m = juce::jmax (m, row[b]);
        float t = juce::jlimit (0.0f, 1.0f, (m + span) / span);
        t *= t;
        *pixel = lut[(size_t) juce::jlimit (0, 255, (int) (t * 255.0f + 0.5f))];
    }
}

void RezPopout::pushHistoryRow()
{
    historyHead = (historyHead + 1) % historyRows;
    std::copy (newestRow.begin(), newestRow.end(), history.begin() + historyHead * bins);
    historyCount = juce::jmin (historyCount, historyRows - 1) + 1;
    if (! showWaterfall || waterfallArea.isEmpty() || ! waterfallImage.isValid() || waterfallImage.getHeight() < 2)
        return;
    juce::Image::BitmapData bitmap (waterfallImage, juce::Image::BitmapData::readWrite);
    for (int y = bitmap.height - 1; y > 0; --y)
        std::memmove (bitmap.getLinePointer (y), bitmap.getLinePointer (y - 1), (size_t) bitmap.lineStride);
    drawRow (bitmap, 0, newestRow.data());
}

void RezPopout::takePicture (const veskfx::RezModule::Picture* picture)
{
    if (frozen)
        return;
    if (picture != nullptr)
    {
        snap = *picture;
        snapLive = picture->coarseCount > 0;
        ticksSinceSnap = 0;
        if (snapLive)
        {
            const bool fine = picture->fineCount > 0;
            for (int i = 0; i < bins; ++i)
            {
                const float in = fine ? picture->fineIn[(size_t) i] : picture->coarseIn[(size_t) (i / 4)];
                const float out = fine ? picture->fineOut[(size_t) i] : picture->coarseOut[(size_t) (i / 4)];
                newestRow[(size_t) i] = out;
                inSpectrum[(size_t) i] = in > inSpectrum[(size_t) i] ? in : juce::jmax (-90.0f, inSpectrum[(size_t) i] - 2.5f);
                outSpectrum[(size_t) i] = out > outSpectrum[(size_t) i] ? out : juce::jmax (-90.0f, outSpectrum[(size_t) i] - 2.5f);
                peakHoldLine[(size_t) i] = peakHold ? juce::jmax (out, peakHoldLine[(size_t) i] - 0.15f) : -200.0f;
            }
        }
        else
        {
            newestRow.fill (-90.0f);
            for (int i = 0; i < bins; ++i)
            {
                inSpectrum[(size_t) i] = juce::jmax (-90.0f, inSpectrum[(size_t) i] - 2.5f);
                outSpectrum[(size_t) i] = juce::jmax (-90.0f, outSpectrum[(size_t) i] - 2.5f);
                peakHoldLine[(size_t) i] = peakHold ? juce::jmax (peakHoldLine[(size_t) i] - 0.15f, -90.0f) : -200.0f;
            }
            snap.pitchCount = snap.partialCount = 0;
        }
        pushHistoryRow();
        repaint (plotArea.getIntersection (getLocalBounds()));
        return;
    }
    const int before = ticksSinceSnap++;
    if (before >= 6)
    {
        snap.pitchCount = snap.partialCount = 0;
        snapLive = false;
    }
    newestRow.fill (-90.0f);
    bool fell = false;
    for (auto* spectrum : { &inSpectrum, &outSpectrum })
        for (auto& v : *spectrum)
            if (v > -90.0f)
            {
                v = juce::jmax (-90.0f, v - 2.5f);
                fell = true;
            }
    if (peakHold)
        for (auto& v : peakHoldLine)
            v -= 0.15f;
    if (before < 7 || fell || showWaterfall)
    {
        pushHistoryRow();
        repaint (plotArea.getIntersection (getLocalBounds()));
    }
}

juce::String RezPopout::formatHz (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    if (hz >= 100.0f)
        return juce::String ((int) std::nearbyint (hz)) + " Hz";
    return juce::String (hz, 1) + " Hz";
}

int RezPopout::binOf (float hz)
{
    return juce::jlimit (0, bins - 1, (int) std::floor (1024.0f * std::log (juce::jmax (hz, 0.001f) / 30.0f) / gridSpan));
}

juce::String RezPopout::sidechainText (int level) const
{
    if (status.mode != 4)
        return {};
    if (status.scState <= 0)
        return "NO SIDECHAIN";
    if (status.scState == 1)
        return "LISTENING";
    const juce::String state = status.scState == 3 ? "VOICED" : "UNVOICED";
    if (status.scVoiceCount >= 2)
    {
        std::vector<std::pair<float, float>> voices;
        for (const auto& v : status.scVoices)
            if (v.first > 1.0f)
                voices.push_back (v);
        std::stable_sort (voices.begin(), voices.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        juce::StringArray notes;
        for (const auto& [hz, confidence] : voices)
            notes.add (level == 2 ? noteNameOfHz (hz)
                                  : noteNameOfHz (hz) + " "
                                        + juce::String (juce::roundToInt (100.0f * juce::jlimit (0.0f, 1.0f, confidence)))
                                        + "%");
        const auto text = notes.isEmpty() ? juce::String ("NO NOTES") : notes.joinIntoString ("   ");
        return level == 0 ? text + "   " + state : text;
    }
    juce::String name;
    int cents = 0;
    if (status.scHz > 1.0f)
    {
        name = noteNameOfHz (status.scHz);
        const double m = 12.0 * std::log2 (status.scHz / 440.0) + 69.0;
        cents = (int) std::lround (100.0 * (m - std::round (m)));
    }
    const auto centsText = (cents >= 0 ? " +" : " ") + juce::String (cents) + " ct";
    if (level == 2)
        return name + centsText;
    if (level == 1)
        return name + centsText + "   " + state;
    return name + centsText + "   " + formatHz (status.scHz) + "   " + state;
}

std::vector<RezPopout::Seg> RezPopout::readoutSegs (float f) const
{
    juce::String name;
    double cents = 0.0;
    if (f > 1.0f)
    {
        const double m = 12.0 * std::log2 ((double) f / 440.0) + 69.0;
        cents = (m - std::round (m)) * 100.0;
        name = noteNameOfHz (f);
    }
    const bool onGrid = f >= 30.0f && f <= 16000.0f;
    const float in = onGrid ? inSpectrum[(size_t) binOf (f)] : -200.0f;
    const float out = onGrid ? outSpectrum[(size_t) binOf (f)] : -200.0f;
    const auto level = [] (float v) { return v > -150.0f ? juce::String (v, 1) : juce::String ("--"); };
    return { { formatHz (f), true },
             { "   ", false },
             { name, true },
             { " " + juce::String (cents >= 0.0 ? "+" : "") + juce::String ((int) std::lround (cents)) + " ct", true },
             { "   IN ", false },
             { level (in), true },
             { "   OUT ", false },
             { level (out), true },
             { " dB", false } };
}

juce::String RezPopout::readoutText (float hz) const
{
    juce::String text;
    for (const auto& seg : readoutSegs (hz))
        text << seg.text;
    return text;
}

float RezPopout::xOf (float hz) const
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    return (float) plotArea.getX() + (float) plotArea.getWidth() * std::log (juce::jmax (hz, 0.001f) / lo) / std::log (hi / lo);
}

float RezPopout::hzAtX (int x) const
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const float t = juce::jlimit (0.0f, 1.0f, (float) (x - plotArea.getX()) / (float) juce::jmax (1, plotArea.getWidth()));
    return lo * std::pow (hi / lo, t);
}

float RezPopout::yOf (float db) const
{
    const float span = dbRangeForIdx (dbRangeIndex);
    return (float) spectrumArea.getBottom() - juce::jlimit (0.0f, 1.0f, (db + span) / span) * (float) spectrumArea.getHeight();
}

void RezPopout::paintPlotCache()
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const int w = plotArea.getWidth(), h = plotArea.getHeight(), f = spectrumArea.getHeight();
    const std::array<int, 9> key { w, h, f, rangePreset, dbRangeIndex, status.mode, status.rootPitchClass,
                                   status.mode == 3 ? status.pitchClassMask : 0, (int) vkDim.getARGB() };
    if (key == plotCacheKey && plotCache.isValid())
        return;
    plotCacheKey = key;
    plotCache = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (plotCache);
    g.fillAll (juce::Colour (0xFF000000));
    const auto localX = [this] (float hz) { return xOf (hz) - (float) plotArea.getX(); };
    g.setColour (accentAt ((juce::uint8) 0x12));
    for (int k = 0; k <= 6; ++k)
        g.fillRect (0, juce::jlimit (0, juce::jmax (0, f - 1), k * f / 6), w, 1);
    g.setColour (accentAt ((juce::uint8) 0x0B));
    for (float hz : { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
        if (hz >= lo && hz <= hi)
            g.fillRect ((int) std::floor (localX (hz)), 0, 1, h);
    const bool bands = status.mode == 3 && status.pitchClassMask != 0;
    const auto noteHz = [] (double m) { return (float) (440.0 * std::pow (2.0, (m - 69.0) / 12.0)); };
    for (int n = 12; n <= 120; ++n)
    {
        const float hz = noteHz (n);
        if (hz * 1.03f < lo || hz / 1.03f > hi)
            continue;
        const int p = n % 12;
        const float xl = localX (noteHz (n - 0.5)), xr = localX (noteHz (n + 0.5));
        const bool inScale = bands && (status.pitchClassMask & (1 << p)) != 0;
        if (inScale)
        {
            g.setColour (accentAt ((juce::uint8) (p == status.rootPitchClass ? 0x1C : 0x0E)));
            g.fillRect (juce::Rectangle<float> (xl, 0.0f, juce::jmax (1.0f, xr - xl), (float) f));
        }
        if (xr - xl < 1.5f)
            continue;
        const bool black = p == 1 || p == 3 || p == 6 || p == 8 || p == 10;
        g.setColour (inScale ? accentAt ((juce::uint8) (p == status.rootPitchClass ? 0xF2 : 0x99))
                             : juce::Colour (black ? 0x0DB9A8C4u : 0x21B9A8C4u));
        g.fillRect (juce::Rectangle<float> (xl + 0.5f, (float) (f - 8), juce::jmax (1.0f, xr - xl - 1.0f), 8.0f));
    }
    g.setColour (accentAt ((juce::uint8) 0x33));
    for (float hz : { 32.703f, 65.406f, 130.81f, 261.63f, 523.25f, 1046.50f, 2093.00f, 4186.01f })
        if (hz >= lo && hz <= hi)
            g.fillRect ((int) std::floor (localX (hz)), 0, 1, h);
    if (! waterfallArea.isEmpty())
    {
        g.setColour (accentAt ((juce::uint8) 0x1F));
        g.fillRect (juce::Rectangle<float> (0.0f, (float) f + 1.5f, (float) w, 1.0f));
    }
}

void RezPopout::paintTrace (juce::Graphics& g, const std::array<float, bins>& levels, int kind)
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const int a = juce::jlimit (1, bins - 1, binOf (juce::jmax (lo, 30.0f)));
    const int b = juce::jlimit (0, bins - 2, binOf (juce::jmin (hi, 16000.0f)));
    if (a - 1 > b + 1)
        return;
    juce::Path path;
    float firstX = 0.0f, lastX = 0.0f;
    bool any = false;
    const float sx = (float) spectrumArea.getX(), sw = (float) spectrumArea.getWidth();
    for (int j = a - 1; j <= b + 1; ++j)
    {
        const float x = xOf (binCentreHz (j));
        if (x < sx - 2.0f || x > sx + sw + 2.0f || (any && x - lastX < 0.6f))
            continue;
        const float y = yOf (levels[(size_t) j]);
        if (! any)
        {
            firstX = x;
            if (kind == 0)
            {
                path.startNewSubPath (x, (float) spectrumArea.getBottom());
                path.lineTo (x, y);
            }
            else
                path.startNewSubPath (x, y);
        }
        else
            path.lineTo (x, y);
        lastX = x;
        any = true;
    }
    if (! any)
        return;
    juce::ignoreUnused (firstX);
    if (kind == 0)
    {
        path.lineTo (lastX, (float) spectrumArea.getBottom());
        path.closeSubPath();
        g.setColour (juce::Colour (0x33B9A8C4));
        g.fillPath (path);
    }
    else if (kind == 1)
    {
        g.setColour (juce::Colour (0x8CF6D3E8));
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        g.setColour (accentAt ((juce::uint8) 0x33));
        g.strokePath (path, juce::PathStrokeType (3.4f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
        g.setColour (accent);
        g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
    }
}

void RezPopout::drawSegs (juce::Graphics& g, const std::vector<Seg>& segs, int x, int y, juce::Colour colour) const
{
    g.setColour (colour);
    for (const auto& seg : segs)
    {
        const auto font = seg.numeric ? numbersFontOf (11.0f) : lettersFontOf (10.0f);
        const int w = (int) std::ceil (font.getStringWidthFloat (seg.text));
        g.setFont (font);
        g.drawText (seg.text, x, y, w + 1, 14, juce::Justification::centredLeft, false);
        x += w;
    }
}

int RezPopout::segsWidth (const std::vector<Seg>& segs) const
{
    int width = 0;
    for (const auto& seg : segs)
        width += (int) std::ceil ((seg.numeric ? numbersFontOf (11.0f) : lettersFontOf (10.0f)).getStringWidthFloat (seg.text));
    return width;
}

void RezPopout::paint (juce::Graphics& g)
{
    const int width = getWidth();
    float ink = 1.0f;
    if (veskcarapace::paintWindowBackground (g, *this, getLocalBounds()))
    {
        ink = veskcarapace::inkAlphaFor (*this);
        g.setColour (juce::Colour (0x2408090C));
        g.fillRect (0, 0, width, 30);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
        g.fillRect (0, 0, width, 1);
        g.setColour (juce::Colour (0x61000000));
        g.fillRect (0, 29, width, 1);
    }
    else
    {
        g.fillAll (vkBgPanel);
        g.setColour (vkBgDark);
        g.fillRect (0, 0, width, 30);
        g.setColour (juce::Colour (0xFF262626));
        g.drawHorizontalLine (30, 0.0f, (float) width);
    }
    g.setFont (lettersFontOf (13.0f).boldened());
    g.setColour (vkText.withMultipliedAlpha (ink));
    g.drawText ("RERE8R", juce::Rectangle<int> (12, 0, width - 56, 30), juce::Justification::centredLeft, true);

    if (plotArea.getWidth() <= 0 || plotArea.getHeight() <= 0)
        return;
    paintPlotCache();
    g.drawImageAt (plotCache, plotArea.getX(), plotArea.getY());
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (spectrumArea);
        const auto [lo, hi] = rangeForPreset (rangePreset);
        const float top = (float) spectrumArea.getY(), bottom = (float) spectrumArea.getBottom();
        if (snapLive || ticksSinceSnap <= 7)
            for (int p = 0; p < juce::jmin (snap.pitchCount, veskfx::RezModule::maxPitches); ++p)
                for (int k = 0; k < juce::jmin (snap.partialCount, veskfx::RezModule::maxPartials); ++k)
                {
                    const float amp = snap.partialWeight[(size_t) k];
                    if (amp <= 0.0f)
                        continue;
                    const float f = snap.pitchHz[(size_t) p] * snap.shiftRatio * std::pow ((float) (k + 1), snap.stretchExp);
                    if (f < lo || f > hi || f < 30.0f || f > 16000.0f)
                        continue;
                    const int xi = (int) std::floor (xOf (f));
                    g.setColour (accentAt (0.06f + 0.1f * amp));
                    g.fillRect ((float) xi, top, 1.0f, bottom - top);
                    const float tick = 3.0f + 11.0f * amp;
                    g.setColour (accentAt (0.55f + 0.35f * amp));
                    g.fillRect ((float) xi, bottom - 8.0f - tick, 1.0f, tick);
                }
        if (showIn)
            paintTrace (g, inSpectrum, 0);
        if (peakHold)
            paintTrace (g, peakHoldLine, 1);
        if (showOut)
            paintTrace (g, outSpectrum, 2);
    }
    if (! waterfallArea.isEmpty() && waterfallImage.isValid())
        g.drawImageAt (waterfallImage, waterfallArea.getX(), waterfallArea.getY());

    if (hoverX >= plotArea.getX() && hoverX < plotArea.getRight())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x47));
        g.fillRect (hoverX, plotArea.getY(), 1, plotArea.getHeight());
        const auto segs = readoutSegs (hzAtX (hoverX));
        const int bw = segsWidth (segs) + 14;
        const int bx = juce::jmax (plotArea.getX() + 2, plotArea.getRight() - 4 - bw), by = plotArea.getY() + 36;
        g.setColour (juce::Colour (0xD1000000));
        g.fillRoundedRectangle ((float) bx, (float) by, (float) bw, 18.0f, 3.0f);
        g.setColour (accentAt ((juce::uint8) 0x73));
        g.drawRoundedRectangle ((float) bx + 0.5f, (float) by + 0.5f, (float) juce::jmax (0, bw - 1), 17.0f, 3.0f, 1.0f);
        drawSegs (g, segs, bx + 7, by + 2, vkDim);
    }
    g.setColour (accentAt ((juce::uint8) 0x38));
    g.drawRect (plotArea.expanded (1));

    const float span = dbRangeForIdx (dbRangeIndex);
    g.setFont (numbersFontOf (9.0f));
    g.setColour (vkDim.withAlpha ((juce::uint8) 0xD9));
    for (int k = 0; k <= 6; ++k)
    {
        const int y0 = spectrumArea.getY() + k * spectrumArea.getHeight() / 6 - 5;
        const int y = y0 < spectrumArea.getY() ? spectrumArea.getY() : juce::jmin (y0, spectrumArea.getBottom() - 10);
        g.drawText (juce::String (juce::roundToInt (-k * span / 6.0f)), 0, y, 35, 10, juce::Justification::centredRight, false);
    }
    if (! waterfallArea.isEmpty())
    {
        g.setFont (lettersFontOf (8.0f));
        g.setColour (vkDim.withAlpha ((juce::uint8) 0x8C));
        g.drawText ("NOW", 0, waterfallArea.getY() + 1, 35, 10, juce::Justification::centredRight, false);
    }
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const int below = plotArea.getBottom();
    g.setFont (lettersFontOf (9.0f).boldened());
    g.setColour (juce::Colour (0xE6C562A0));
    for (int o = 1; o <= 8; ++o)
        if (const float f = 440.0f * std::pow (2.0f, (float) (12 * o - 57) / 12.0f); f >= lo && f <= hi)
            g.drawText ("C" + juce::String (o), juce::roundToInt (xOf (f)) - 14, below + 3, 28, 11, juce::Justification::centred);
    g.setFont (numbersFontOf (9.0f));
    g.setColour (vkDim.withAlpha ((juce::uint8) 0xCC));
    int lastRight = -1000;
    for (int f : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        if ((float) f < lo || (float) f > hi)
            continue;
        const auto text = f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k";
        const int w = (int) g.getCurrentFont().getStringWidthFloat (text) + 4;
        const int lx = juce::roundToInt (xOf ((float) f) - (float) w / 2.0f);
        if (lx < lastRight + 2)
            continue;
        g.drawText (text, lx, below + 15, w, 11, juce::Justification::centred);
        lastRight = lx + w;
    }

    std::vector<Seg> line { { "MODE ", false }, { status.modeText, false } };
    if (status.detailText.isNotEmpty())
        line.push_back ({ "   " + status.detailText, false });
    line.insert (line.end(), { { "   PITCHES ", false }, { juce::String (snap.pitchCount), true },
                               { "   PARTIALS ", false }, { juce::String (snap.partialCount), true },
                               { "   SIZE ", false }, { status.sizeText, true },
                               { "   DECAY ", false }, { status.decayText, true } });
    const int y = getHeight() - 16;
    drawSegs (g, line, 40, y, vkDim.withMultipliedAlpha (ink));

    // The side-chain read-out takes the fullest of its three forms that fits right of the status line.
    if (sidechainText (0).isEmpty())
        return;
    const int statusRight = 40 + segsWidth (line);
    const auto font = lettersFontOf (10.0f);
    juce::String text;
    int tw = 0, tx = 0;
    for (int level = 0; level < 3; ++level)
    {
        text = sidechainText (level);
        tw = (int) std::ceil (font.getStringWidthFloat (text)) + 4;
        tx = getWidth() - 12 - tw;
        if (tx > statusRight + 14)
            break;
    }
    if (tx <= statusRight + 14)
        return;
    const auto colour = status.scState == 3 ? juce::Colour (0xFFD181B3)
                        : status.scState == 2 ? vkDim
                                              : vkDim.withMultipliedAlpha (0.6f);
    g.setFont (font);
    g.setColour (colour.withMultipliedAlpha (ink));
    g.drawText (text, tx, y, tw, 14, juce::Justification::centredRight, false);
}

void RezPopout::trackHover (const juce::MouseEvent& e)
{
    const int x = plotArea.contains (e.getPosition()) ? e.x : -1;
    if (x != hoverX)
    {
        hoverX = x;
        repaint (plotArea.getIntersection (getLocalBounds()));
    }
}

void RezPopout::mouseMove (const juce::MouseEvent& e) { trackHover (e); }

void RezPopout::mouseDrag (const juce::MouseEvent& e)
{
    if (stripDragging)
        dragStripDrag (e);
    else
        trackHover (e);
}

void RezPopout::mouseExit (const juce::MouseEvent&)
{
    if (hoverX >= 0)
    {
        hoverX = -1;
        repaint (plotArea.getIntersection (getLocalBounds()));
    }
}

void RezPopout::mouseDown (const juce::MouseEvent& e) { dragStripPress (e, e.y <= 29 && e.x < closeButton.getX()); }

void RezPopout::mouseUp (const juce::MouseEvent& e) { dragStripRelease (e); }

juce::MouseCursor RezPopout::getMouseCursor() { return dragStripCursor (*this, { 0, 0, getWidth(), 30 }); }

bool RezPopout::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    closeAction();
    return true;
}
} // namespace veskrez
