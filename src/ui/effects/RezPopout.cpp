/*
 * Holds the analyser window's data and controls: falling spectra, a ring of past output rows, the
 * waterfall image made from it and the side-chain pitch trail. The editor hands it a status and
 * either a picture or null on each tick; takePicture moves the spectra on and scrolls the
 * waterfall, and setStatus repaints just what changed. A new layout, range or level preset
 * rebuilds the image from the ring, so the past is redrawn to match. View choices other than
 * FREEZE are kept in the processor's settings and read back by restoreUi.
 */
#include "ui/effects/RezPopout.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace veskrez
{
namespace
{
const juce::Colour popoutAccent { RezPopout::accentArgb };
// The spectra are spaced logarithmically from 30 Hz to 16 kHz: the bin of f is 1024 * ln (f / 30)
// / gridSpan, so each octave takes the same number of bins.
constexpr float gridSpan = 6.2791467f; // ln (16000 / 30)
const char* const rangeNames[] = { "FULL", "LOW", "MID", "HIGH" };
const char* const dbNames[] = { "60", "90", "120" };

/** The waterfall's colours, dark through the popoutAccent to a pale pink, computed once. */
const std::array<juce::PixelARGB, 256>& colourLut()
{
    static const auto table = [] {
        std::array<juce::PixelARGB, 256> t {};
        for (int i = 0; i < 256; ++i)
        {
            const float v = (float) i / 255.0f;
            // The accent sits at 0.7 of the ramp. Entry 128 has v = 0.502 and is mixed about 72 %
            // of the way from the dark end to the accent.
            const auto c = v < 0.7f ? juce::Colour (0xFF050308).interpolatedWith (popoutAccent, v / 0.7f)
                                    : popoutAccent.interpolatedWith (juce::Colour (0xFFFFD6EE), (v - 0.7f) / 0.3f);
            t[(size_t) i] = c.getPixelARGB();
        }
        return t;
    }();
    return table;
}

} // namespace

// FULL and other presets reach beyond the 30 Hz to 16 kHz grid, so part of their axis has no bins
// behind it. An index out of range is clamped.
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

// -200 stands for no data. It lies below the largest span of 120 dB, so an unwritten level draws
// as the darkest colour, and it stays apart from the -90 dB floor the spectra fall to.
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
        // The returned action keeps a reference to the flag, which works because the flags passed
        // in are members and live as long as the items.
        return [this, &flag, store, relayout] {
            flag = ! flag;
            // Switching the hold off drops the old peaks, so switching it on again starts from the
            // present levels.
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
    // FREEZE is not stored, so reopening the window never starts with a held picture.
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
            // The history keeps levels for the whole grid, not colours, so rows already gone by
            // can be redrawn for the new preset.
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

// The order here is the order in which layoutAll places the items, and layoutAll tells the group
// starts by address.
std::vector<TipItem*> RezPopout::items()
{
    return { &inItem, &outItem, &waterfallItem, &peakItem, &freezeItem, &rangeItems[0], &rangeItems[1],
             &rangeItems[2], &rangeItems[3], &dbItems[0], &dbItems[1], &dbItems[2] };
}

void RezPopout::closeAction() { closeContent(); }

// Reads the stored view choices, clamping the presets in case the settings hold other numbers. It
// does not lay out or repaint; the caller follows with layoutAll.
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

// Style 1 marks an item that is on or chosen, style 2 the rest. Call it after any change to the
// flags or presets.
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
    // Until the house look-and-feel is set, the plain letters font stands in, so measuring works
    // at any time.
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

// Places the items in rows from the left, wrapping where the width runs out, and shares the height
// left over between spectrum and waterfall. It ends by rebuilding the waterfall, whose column map
// depends on the new width.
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
        // The x > 34 test keeps the first item of a row from wrapping, however narrow the window
        // is. A wrapped item also loses its group gap.
        if (x > 34 && x + gap + width > limit)
            x = 34, y += 20, ++rows;
        if (x > 34)
            x += gap;
        item->setBounds (x, y, width, 18);
        x += width;
    }
    const int rowsHeight = rows * 20;
    const int w = getWidth() < 54 ? 1 : getWidth() - 52;
    // With one row of items and a height of 500, spare is 500 - 20 - 88 = 392.
    const int spare = getHeight() - rowsHeight - 88;
    const int h = spare < 2 ? 1 : spare;
    plotArea = { 40, 40 + rowsHeight, w, h };
    if (showWaterfall && spare > 120)
    {
        // For h = 392 the waterfall gets 118 pixels and the spectrum 392 - 118 - 4 = 270, the 4
        // being the gap between them.
        const int wf = juce::jlimit (36, 220, juce::roundToInt (0.3 * h));
        spectrumArea = { 40, 40 + rowsHeight, w, juce::jmax (0, h - wf - 4) };
        waterfallArea = { 40, 40 + rowsHeight + h - wf, w, wf };
    }
    else
    {
        spectrumArea = plotArea;
        // The empty area makes rebuildWaterfall drop the image and pushHistoryRow skip drawing.
        waterfallArea = {};
    }
    plotCacheKey.fill (-1);
    plotCacheKey[7] = plotCacheKey[8] = 0;
    rebuildWaterfall();
    repaint();
}

// Works out which bins each pixel column covers, then draws the image again from the history ring.
// A hidden or empty waterfall ends with no image and no column map.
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
        // 1000 Hz gives ln (33.33) = 3.507, so 1024 * 3.507 / 6.279 is about 571.9 and the bin is
        // 571.
        return f <= 0.001f ? 0 : juce::jlimit (0, bins - 1, (int) std::floor (1024.0f * std::log (f / 30.0f) / gridSpan));
    };
    for (int x = 0; x < ww; ++x)
    {
        // f0 and f1 are the column's edges on a logarithmic axis. With FULL and 1000 columns,
        // column 500 starts at 20 * 1000^0.5, about 632 Hz.
        const float f0 = lo * std::pow (hi / lo, (float) x / (float) ww);
        const float f1 = lo * std::pow (hi / lo, (float) (x + 1) / (float) ww);
        // Columns wholly outside the grid keep -1 and are drawn in the darkest colour.
        if (f1 < 30.0f || f0 > 16000.0f)
            continue;
        const int a = binAt (juce::jmax (f0, 30.0f));
        columnBinLo[(size_t) x] = a;
        // Holds at least one bin per column; when zoomed in, neighbouring columns may share the
        // same bin.
        columnBinHi[(size_t) x] = juce::jmax (a, binAt (juce::jmin (f1, 16000.0f)));
    }
    juce::Image::BitmapData bitmap (waterfallImage, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < wh; ++y)
    {
        // Row 0 is the newest. Going back from the head wraps round the ring: head 2 and y 3 give
        // -1, which becomes the last row. Rows not yet recorded are filled dark.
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
        // Takes the loudest bin under the column, so a narrow partial is not averaged away when
        // many bins share a pixel.
        float m = -200.0f;
        for (int b = a; b <= columnBinHi[(size_t) x]; ++b)
            m = juce::jmax (m, row[b]);
        // Maps -span to 0 dB onto 0 to 1, then squares it to darken quiet levels. At a 90 dB span,
        // -45 dB gives 0.5, then 0.25, which is colour 64.
        float t = juce::jlimit (0.0f, 1.0f, (m + span) / span);
        t *= t;
        *pixel = lut[(size_t) juce::jlimit (0, 255, (int) (t * 255.0f + 0.5f))];
    }
}

// Adds newestRow to the ring and scrolls the image by one line. The ring is fed even while the
// waterfall is hidden, so switching it on shows the recent past.
void RezPopout::pushHistoryRow()
{
    historyHead = (historyHead + 1) % historyRows;
    std::copy (newestRow.begin(), newestRow.end(), history.begin() + historyHead * bins);
    // Counts up to historyRows and stays there, once old rows start being overwritten.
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
    // While frozen neither pictures nor fading ticks get through, so the time spent frozen leaves
    // no rows in the waterfall.
    if (frozen)
        return;
    // The status line counts the picture's pitches and partials.
    const int pitches = snap.pitchCount, partials = snap.partialCount;
    followPicture (picture);
    if (snap.pitchCount != pitches || snap.partialCount != partials)
        repaint (statusStrip());
}

void RezPopout::setStatus (const Status& next)
{
    // The plot depends on the mode, the root and, in SCALE mode only, the note mask. A chord
    // change at the same root therefore does not repaint it.
    const auto plotKey = [] (const Status& s) { return std::tuple (s.mode, s.rootPitchClass, s.mode == 3 ? s.pitchClassMask : 0); };
    if (plotKey (next) != plotKey (status))
        repaint (plotArea.getIntersection (getLocalBounds()));
    // A trail with a pitch in it scrolls every tick.
    const bool trailMoves = pitchTrailCount >= 5 && std::any_of (pitchTrail.begin(), pitchTrail.end(), [] (float e) { return e > 0.0f; });
    // Like the plot test above, this must run before status is replaced, since it compares the new
    // values with the old.
    if (! (next == status) || trailMoves)
        repaint (statusStrip());
    status = next;
}

// Writes into a ring and overwrites the oldest entry when full. pitchTrailHead is the next slot to
// write, unlike historyHead, which is the newest row.
void RezPopout::pushPitchTrail (float log2Hz, bool voiced)
{
    pitchTrail[(size_t) pitchTrailHead] = log2Hz;
    pitchTrailVoiced[(size_t) pitchTrailHead] = voiced;
    pitchTrailHead = (pitchTrailHead + 1) % trailLength;
    pitchTrailCount = juce::jmin (pitchTrailCount + 1, trailLength);
}

// Resets only the indices; the old values stay in the arrays until they are overwritten.
void RezPopout::clearPitchTrail() { pitchTrailHead = pitchTrailCount = 0; }

// Moves the spectra on by one tick. Levels rise at once and fall by 2.5 dB per tick, so a 0 dB
// peak needs 36 ticks to reach the -90 dB floor. A null picture means that none arrived, whereas a
// picture without coarse data counts as silence.
void RezPopout::followPicture (const veskfx::RezModule::Picture* picture)
{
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
                // Without fine data one coarse value serves four bins: bins 0 to 3 read coarse
                // value 0.
                const float in = fine ? picture->fineIn[(size_t) i] : picture->coarseIn[(size_t) (i / 4)];
                const float out = fine ? picture->fineOut[(size_t) i] : picture->coarseOut[(size_t) (i / 4)];
                newestRow[(size_t) i] = out;
                inSpectrum[(size_t) i] = in > inSpectrum[(size_t) i] ? in : juce::jmax (-90.0f, inSpectrum[(size_t) i] - 2.5f);
                outSpectrum[(size_t) i] = out > outSpectrum[(size_t) i] ? out : juce::jmax (-90.0f, outSpectrum[(size_t) i] - 2.5f);
                // The held peak sinks by just 0.15 dB per tick unless the output exceeds it; with
                // the hold off the line stays at the no-data value.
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
    // Holds the count before this tick, so the first tick without a picture sees 0. Pitches and
    // partials survive six such ticks and go on the seventh, which bridges short gaps between
    // pictures.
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
    // Once the levels have settled, a window without a waterfall stops adding rows and repainting.
    // With the waterfall showing it keeps scrolling through silence.
    if (before < 7 || fell || showWaterfall)
    {
        pushHistoryRow();
        repaint (plotArea.getIntersection (getLocalBounds()));
    }
}

// Precision follows size: 1234 gives 1.23 kHz, 440 gives 440 Hz and 82.41 gives 82.4 Hz.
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
    // The lower bound keeps the logarithm defined at 0 Hz. Frequencies off the grid land in the
    // first or last bin, so readoutSegs checks the range itself.
    return juce::jlimit (0, bins - 1, (int) std::floor (1024.0f * std::log (juce::jmax (hz, 0.001f) / 30.0f) / gridSpan));
}

// A higher level gives a shorter text. With one voice, level 0 shows note, cents, frequency and
// state, level 1 drops the frequency and level 2 the state as well. With two or more, level 1
// drops the state and level 2 also the confidences.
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
        // Orders the notes from low to high, so the text does not depend on which voice holds
        // which note.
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
        // Converts to a note number with 440 Hz as 69. 450 Hz gives 69.39, which reads as 39 cents
        // above the nearest note.
        const double m = 12.0 * std::log2 (status.scHz / 440.0) + 69.0;
        cents = (int) std::lround (100.0 * (m - std::round (m)));
    }
    // A negative number brings its own minus sign, so only zero and above need the plus.
    const auto centsText = (cents >= 0 ? " +" : " ") + juce::String (cents) + " ct";
    if (level == 2)
        return name + centsText;
    if (level == 1)
        return name + centsText + "   " + state;
    return name + centsText + "   " + formatHz (status.scHz) + "   " + state;
}

// Splits the hover readout into pieces; the flag is true for measured values and false for labels
// and spacing. At 1 Hz or below the note name stays empty.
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
    // Separates the -200 no-data mark from real levels, which do not fall below -90 in the
    // spectra.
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

// Joins the same pieces readoutSegs returns, so the plain text cannot differ from them.
juce::String RezPopout::readoutText (float hz) const
{
    juce::String text;
    for (const auto& seg : readoutSegs (hz))
        text << seg.text;
    return text;
}

// Only the column matters: moving straight up or down inside the plot repaints nothing, and
// leaving the plot sets -1.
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
    // A drag that began on the window's top strip goes on moving it; any other drag acts as
    // hovering.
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

// The strip is the top 30 pixels (y 0 to 29), the height getMouseCursor uses, and ends at the
// close button.
void RezPopout::mouseDown (const juce::MouseEvent& e) { dragStripPress (e, e.y <= 29 && e.x < closeButton.getX()); }

void RezPopout::mouseUp (const juce::MouseEvent& e) { dragStripRelease (e); }

juce::MouseCursor RezPopout::getMouseCursor() { return dragStripCursor (*this, { 0, 0, getWidth(), 30 }); }

bool RezPopout::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape closes the window. Other keys, and Escape with a modifier, return false
    // so that they can be handled elsewhere.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    closeAction();
    return true;
}
} // namespace veskrez
