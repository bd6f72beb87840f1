#include "ui/editor/PanelInk.h"
#include "ui/editor/VeskEditorContent.h"
#include "ui/effects/DetailPlacement.h"
#include "ui/effects/PostBarFollow.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// Where the POST bar places its dots, PRE toggles and RESET, and where the
// POST detail shows the focused page (0 COMP, 1 EQ, 2 IMAGE, 3 LIMIT).

namespace
{
using veskdetail::place;
using veskdetail::placeKnob;

const char* const postNames[] = { "COMP", "EQ", "IMAGE", "LIMIT" };

/** The PRE toggle's help as the bar shows it: which module it moves and where that module runs now. */
juce::String postPreHelp (const char* module, bool beforeRack)
{
    return juce::String ("PRE - process ") + module + " before the EFFECTS rack instead of after it. Now "
           + (beforeRack ? "before" : "after") + " the rack.";
}

/** RESET's help names the page it resets, the one the POST detail shows. */
juce::String postResetHelp (const char* page)
{
    return juce::String ("RESET - puts every control of the ") + page + " page back to its default (one undo step).";
}

/** A knob cell whose caption grows about the knob's centre when its text is wider than the cell (BASS MONO). */
void placeKnobFitted (juce::Slider& knob, juce::Label& caption, int x, int captionY)
{
    placeKnob (knob, caption, x, captionY);
    const int needed = veskink::textWidth (veskink::caption(), caption.getText()) + 2;
    if (needed > caption.getWidth())
        caption.setBounds (caption.getBounds().withSizeKeepingCentre (needed, caption.getHeight()));
}
} // namespace

void VeskEditorContent::layoutPostDotBar()
{
    postDotRect = {};
    const auto bar = postBarRect;
    if (bar.isEmpty())
    {
        for (auto& pre : postPreButtons)
            pre.setVisible (false);
        postResetButton.setVisible (false);
        return;
    }
    // COMP, EQ and IMAGE in their chain order, LIMIT always last, a quarter of the bar each;
    // the 52 px on the right hold RESET.
    const int q = (bar.getWidth() - 52) / 4, o = (bar.getWidth() - 52) / 8;
    const int y = bar.getCentreY() - 4;
    const auto& order = processor.getPostChain().order;
    for (int position = 0; position < 3; ++position)
    {
        const auto module = (size_t) juce::jlimit (0, 2, order[(size_t) position].load (std::memory_order_relaxed));
        const auto dot = juce::Rectangle<int> (bar.getX() + o + q * position - 4, y, 8, 8);
        postDotRect[module] = dot;
        // PRE follows its module's name, which is painted right of the dot.
        const int nameWidth = veskink::textWidth (veskink::caption(), postNames[module]);
        postPreShown[module] = processor.getPostChain().beforeRackGroup[module].load (std::memory_order_relaxed);
        auto& pre = postPreButtons[module];
        pre.setToggleState (postPreShown[module], juce::dontSendNotification);
        place (pre, dot.getX() + nameWidth + 24, bar.getY() + 18, 40, 18);
        storeHelp (pre, postPreHelp (postNames[module], postPreShown[module]));
    }
    postDotRect[3] = { bar.getX() + o + q * 3 - 4, y, 8, 8 };
    place (postResetButton, bar.getRight() - 52, bar.getY() + 18, 48, 18);
    storeHelp (postResetButton, postResetHelp (postNames[focusedPost >= 0 && focusedPost <= 3 ? focusedPost : 1]));
}

void VeskEditorContent::layoutPostDetail()
{
    juce::Component* const controls[] = { &compMeters,    &postEqDisplay,  &eqNodesButton, &eqNodesCaption,
                                           &eqBandCombo,   &eqEditButton,   &eqDecadeButton, &monoCheckButton,
                                           &imageDisplay,  &limitDisplay };
    for (auto* c : controls)
        c->setVisible (false);
    const auto hideAll = [] (auto& components) {
        for (auto& c : components)
            c.setVisible (false);
    };
    hideAll (compKnobs);
    hideAll (compCaptions);
    hideAll (eqKnobs);
    hideAll (eqCaptions);
    hideAll (imageKnobs);
    hideAll (imageCaptions);
    hideAll (limitKnobs);
    hideAll (limitCaptions);
    hideAll (limitButtons);

    const auto area = postDetailRect;
    if (! area.isEmpty())
        postDetailShownRect = area;
    repaint (postDetailShownRect.expanded (48).getIntersection (getLocalBounds()));

    const bool open = ! sectionCollapsed[Post] && ! area.isEmpty();
    const int page = open ? juce::jlimit (0, 3, focusedPost) : -1;

    // The shown page's display goes live; the taps feed only what is on screen.
    const bool eqLive = page == 1, eqWasLive = postEqDisplay.analyserLive;
    postEqDisplay.analyserLive = eqLive;
    processor.eqTapEnabled = eqLive;
    if (eqLive)
    {
        const double rate = processor.getSampleRate();
        postEqDisplay.sampleRate = rate > 0.0 ? rate : 48000.0;
        if (! eqWasLive)
        {
            // The model may have changed while the page was hidden.
            postEqDisplay.reloadFromProcessorIfChanged();
            postEqDisplay.updateLiveEq();
        }
    }
    else
    {
        postEqDisplay.spectrumValid = false;
        postEqDisplay.liveCurve = false;
    }
    const bool scopeLive = page == 2;
    if (imageDisplay.scopeLive && ! scopeLive)
    {
        imageDisplay.hasTrace = false;
        imageDisplay.sampleCountSeen = -1;
        imageDisplay.staleTicks = 0;
        imageDisplay.scopePoints.clear();
    }
    imageDisplay.scopeLive = scopeLive;
    processor.imageTapEnabled = scopeLive;
    const bool historyLive = page == 3;
    if (! historyLive)
    {
        limitDisplay.history.clear();
        limitDisplay.hasData = false;
    }
    limitDisplay.historyLive = historyLive;
    if (page >= 0)
    {
        const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        if (page == 0)
        {
            // DEPTH TIME MIX / IN OUT at the left, LOW MID HIGH / LO X HI X at the right, meters between.
            const int columns[] = { x + 53, x + 125, x + 89, x + 161, x + w - 255, x + w - 183, x + w - 111, x + 197,
                                    x + w - 219, x + w - 147 };
            const int rows[] = { 19, 19, 119, 119, 19, 19, 19, 19, 119, 119 };
            for (size_t k = 0; k < compKnobs.size(); ++k)
                placeKnob (compKnobs[k], compCaptions[k], columns[k], y + rows[k]);
            place (compMeters, x + 285, y + 13, juce::jmax (w, 630) - 570, 204);
            compMeters.repaint();
        }
        else if (page == 1)
        {
            const int ex = x + (int) std::lround (0.061 * w);
            place (postEqDisplay, ex, y + 4, x + w - ex - 198, h - 18);
            place (eqDecadeButton, x + w - 246, y + 7, 44, 14);
            place (eqEditButton, x + w - 296, y + 7, 44, 14);
            place (eqNodesCaption, ex + 38, y + 10, 100, 14);
            place (eqNodesButton, x + w - 174, y + 4, 58, 22);
            place (eqBandCombo, x + w - 100, y + 4, 58, 22);
            placeKnob (eqKnobs[0], eqCaptions[0], x + w - 174, y + 32);
            placeKnob (eqKnobs[1], eqCaptions[1], x + w - 100, y + 32);
            placeKnob (eqKnobs[2], eqCaptions[2], x + w - 174, y + 130);
            placeKnob (eqKnobs[3], eqCaptions[3], x + w - 100, y + 130);
        }
        else if (page == 2)
        {
            for (size_t k = 0; k < imageKnobs.size(); ++k)
                placeKnobFitted (imageKnobs[k], imageCaptions[k], x + 53 + 72 * (int) k, y + 52);
            place (monoCheckButton, x + 94, y + 156, 120, 22);
            const int dw = juce::jlimit (120, 360, w - 348);
            place (imageDisplay, x + 295 + juce::jmax (0, (w - 348 - dw) / 2), y + 10, dw, 210);
        }
        else
        {
            for (size_t k = 0; k < limitKnobs.size(); ++k)
                placeKnob (limitKnobs[k], limitCaptions[k], x + 53 + 72 * (int) k, y + 27);
            // CLEAN AUTO / PUNCH TRUE PEAK / CLIP DELTA
            for (int k = 0; k < 6; ++k)
                place (limitButtons[(size_t) k], k < 3 ? x + 86 : x + 198, y + 129 + 26 * (k % 3), 96, 22);
            showLimitStyle (limitStyleValue());
            limitButtons[5].setToggleState (processor.limitDelta.load(), juce::dontSendNotification);
            const int lx = juce::jmax (x + 357, x + w - 496);
            place (limitDisplay, lx, y + 10, juce::jmin (x + w - lx - 12, 460), 210);
        }
    }
    // The POST targets follow every post layout.
    registerPostModTargets();
}

void veskpostbar::followChain (VeskEditorContent& panel)
{
    if (panel.postBarRect.isEmpty())
        return;
    const auto& chain = panel.processor.getPostChain();
    bool same = true;
    for (size_t m = 0; m < 3; ++m)
        same &= chain.beforeRackGroup[m].load (std::memory_order_relaxed) == panel.postPreShown[m];
    // The dots stand left to right in the chain's order.
    for (size_t position = 0; position + 1 < 3; ++position)
    {
        const auto here = (size_t) juce::jlimit (0, 2, chain.order[position].load (std::memory_order_relaxed));
        const auto next = (size_t) juce::jlimit (0, 2, chain.order[position + 1].load (std::memory_order_relaxed));
        same &= panel.postDotRect[here].getX() < panel.postDotRect[next].getX();
    }
    if (same)
        return;
    panel.layoutPostDotBar();
    panel.repaint (panel.postBarRect);
}
