/*
 * Places the PLAY section's knobs, selectors and buttons at fixed x positions and at y offsets
 * from the top of playBodyRect. One shared list of controls drives visibility, so the whole group
 * disappears when the section is collapsed or has no area. Otherwise the selector widths are
 * measured first, and the positions that depend on them follow. A separate switch dims ORDER,
 * swaps its help text and records the state in playOrderDimmed.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/editor/PanelInk.h"

#include <cmath>

// The PLAY section's two rows of knobs and selectors, whose selector widths
// follow their longest item, and ORDER's dimming while PLAY runs in SEQ.

namespace
{
const char* const orderHelp =
    "ORDER - how held notes are stepped through: UP/DOWN family, CONVERGE/DIVERGE (edges toward/from the middle), "
    "THUMB/PINKY (alternate the lowest/highest note with each other note), AS PLAYED, CHORD (all held notes fire "
    "together each step), or one of 3 random modes. When OCTAVE ORDER is WITH ORDER, this order runs across every "
    "octave copy of every held note (one combined pool) instead of just the held notes themselves - e.g. a single "
    "held note with OCTAVES 3 under UP plays that note, then the same note an octave up, then two octaves up. A MOD "
    "target: a change takes effect when the next step fires, so a sounding note is never retuned. Modulating ORDER "
    "picks along the list from top to bottom.";
const char* const orderSeqHelp = "Inactive in SEQ: SEQ always plays the pattern grid.";

int rounded (float x) { return (int) std::lround (x); }
} // namespace

// The list must hold each control together with its caption, because layoutPlayDetail shows and
// hides only what it finds here. A new control left out would stay on screen when the section
// collapses.
std::vector<juce::Component*> VeskEditorContent::playDetailControls()
{
    std::vector<juce::Component*> all;
    for (size_t k = 0; k < playKnobs.size(); ++k)
        all.insert (all.end(), { &playKnobs[k], &playCaptions[k] });
    for (size_t k = 0; k < playGenKnobs.size(); ++k)
        all.insert (all.end(), { &playGenKnobs[k], &playGenCaptions[k] });
    all.insert (all.end(), { &transposeKnob, &transposeCaption, &lockKnob, &lockCaption });
    for (size_t k = 0; k < playOrderCombos.size(); ++k)
        all.insert (all.end(), { &playOrderCombos[k], &playOrderCaptions[k] });
    for (size_t k = 0; k < playCombos.size(); ++k)
        all.insert (all.end(), { &playCombos[k], &playComboCaptions[k] });
    all.insert (all.end(), { &playExtraCombo, &playExtraCaption, &playSyncButton, &playSyncNumerator,
                             &playSyncSlash, &playSyncDenominator, &playSyncCaption, &latchButton, &thruButton,
                             &playEditButton });
    return all;
}

void VeskEditorContent::layoutPlayDetail()
{
    const auto controls = playDetailControls();
    const auto body = playBodyRect;
    // This path leaves the bounds and playDetailRect as the last full layout set them.
    if (sectionCollapsed[Play] || body.getWidth() <= 0 || body.getHeight() <= 0)
    {
        for (auto* c : controls)
            c->setVisible (false);
        return;
    }
    for (auto* c : controls)
        c->setVisible (true);

    const int b = body.getY();
    // Only y is relative to the body; x is used as it stands. With y = 4 the caption covers 4 to
    // 18 and the knob 20 to 96.
    const auto knobAt = [b] (juce::Slider& knob, juce::Label& caption, int x, int y) {
        caption.setBounds (x, b + y, 58, 14);
        knob.setBounds (x, b + y + 16, 58, 76);
    };
    // A selector's caption sits above it; the gap depends on the row.
    const auto comboAt = [b, this] (juce::ComboBox& box, juce::Label& caption, int x, int captionY, int boxY,
                                    int width = -1) {
        // A negative width means "measure the items"; zero counts as a real width.
        const int w = width >= 0 ? width : comboWidthForItems (box);
        caption.setBounds (x, b + captionY, w, 14);
        box.setBounds (x, b + boxY, w, 22);
    };
    auto& order = playOrderCombos[0];
    auto& octOrder = playOrderCombos[1];
    auto& retrig = playOrderCombos[2];
    auto& velMode = playCombos[0];
    auto& key = playCombos[1];
    auto& scale = playCombos[2];
    auto& mode = playCombos[3];
    auto& chanceMode = playCombos[4];
    auto& shape = playCombos[5];
    const int wOct = comboWidthForItems (octOrder), wRetrig = comboWidthForItems (retrig);
    const int wKey = comboWidthForItems (key), wScale = comboWidthForItems (scale);
    const int wMode = comboWidthForItems (mode), wCMode = comboWidthForItems (chanceMode);
    const int wShape = comboWidthForItems (shape), wSource = comboWidthForItems (playExtraCombo);

    // First row.
    knobAt (playKnobs[0], playCaptions[0], 41, 4);
    comboAt (order, playOrderCaptions[0], 116, 4, 19);
    // Caption, button, number fields and slash form one block from 116 to 234; the fields and the
    // slash touch at 182 and 196.
    playSyncCaption.setBounds (116, b + 43, 118, 14);
    playSyncButton.setBounds (116, b + 58, 22, 24);
    playSyncNumerator.setBounds (144, b + 58, 38, 24);
    playSyncSlash.setBounds (182, b + 58, 14, 24);
    playSyncDenominator.setBounds (196, b + 58, 38, 24);
    knobAt (playKnobs[1], playCaptions[1], 251, 4);
    knobAt (playKnobs[2], playCaptions[2], 322, 4);
    knobAt (playKnobs[3], playCaptions[3], 395, 4);
    comboAt (octOrder, playOrderCaptions[1], 471, 4, 19, wOct);
    // LATCH and THRU centred under OCT ORDER.
    latchButton.setBounds (446 + wOct / 2, b + 48, 50, 22);
    // The box above starts at 471, so its centre is 471 + wOct / 2; half of the 50 px button taken
    // off gives 446.
    thruButton.setBounds (446 + wOct / 2, b + 74, 50, 22);
    comboAt (retrig, playOrderCaptions[2], 564, 4, 19, wRetrig);
    // Uses the width of the selector above it, so both edges of the two boxes line up.
    comboAt (velMode, playComboCaptions[0], 564, 57, 74, wRetrig);
    knobAt (playKnobs[4], playCaptions[4], 663, 4);
    comboAt (scale, playComboCaptions[2], 743, 4, 19, wScale);
    // KEY, an 8 px gap and EDIT centred under SCALE.
    const int d = (wScale - wKey - 52) / 2;
    // With wScale 120 and wKey 50, 18 px are left over and d is 9. A SCALE box narrower than the
    // pair makes d negative, and the pair then sticks out evenly on both sides.
    comboAt (key, playComboCaptions[1], 743 + d, 57, 74, wKey);
    playEditButton.setBounds (743 + d + wKey + 8, b + 74, 44, 22);

    // Second row.
    const auto font = veskink::caption();
    const int sw = std::max (140, rounded (veskTextWidth (font, "STEP 999")));
    const int cw = rounded (veskTextWidth (font, "CHANCE")) + 16;
    const int lw = std::max (cw, wCMode);
    // Zero or negative, as lw is at least wCMode. With wCMode 60 and lw 72, e is -6: the caption
    // runs from 133 to 205 and stays centred over the box at 139 to 199.
    const int e = (wCMode - lw) / 2;
    const int h = (e + 29) / 2;
    // The centre of a 58 px knob. The second choice ends the knob h px before the CHANCE caption,
    // the first moves it right as the MODE box grows. With wMode 40, e = -6 and h = 11 the choices
    // are 84 and 93, so the knob spans 64 to 122.
    const int k = std::max (wMode + 44, 110 + e - h);
    // The caption's right edge. The controls from TRANSPOSE to LOCK are counted from here, so a
    // wider caption pushes them all along.
    const int R = 139 + e + lw;

    comboAt (mode, playComboCaptions[3], 18, 111, 145, wMode);
    knobAt (playGenKnobs[0], playGenCaptions[0], k - 29, 111);
    // Placed by hand because its two lines need 28 px, while comboAt gives captions 14.
    auto& cmCaption = playComboCaptions[4];
    cmCaption.setBounds (139 + e, b + 111, lw, 28);
    cmCaption.setText ("CHANCE\nMODE", juce::dontSendNotification);
    if (cmCaption.getJustificationType() != juce::Justification::centredTop)
    {
        cmCaption.setJustificationType (juce::Justification::centredTop);
        cmCaption.repaint();
    }
    chanceMode.setBounds (139, b + 145, wCMode, 22);
    knobAt (transposeKnob, transposeCaption, R + h, 111);
    knobAt (playGenKnobs[1], playGenCaptions[1], R + h + 72, 111);
    knobAt (playGenKnobs[2], playGenCaptions[2], R + h + 144, 111);
    comboAt (shape, playComboCaptions[5], R + h + 210, 111, 145, wShape);
    // REPEATS and LOCK step by 109 less half the OCT ORDER width.
    const int offsetX = R + h + wShape + 218;
    // With wOct 90 the step is 64 px, which leaves 6 px between the 58 px knobs; a wider OCT ORDER
    // box packs them closer.
    const int stepX = 109 - wOct / 2;
    knobAt (playGenKnobs[3], playGenCaptions[3], offsetX, 111);
    knobAt (playGenKnobs[4], playGenCaptions[4], offsetX + stepX, 111);
    knobAt (lockKnob, lockCaption, offsetX + 2 * stepX, 111);
    // Capped at sw + 16, so that the box also ends at 888 at the latest.
    comboAt (playExtraCombo, playExtraCaption, 872 - sw, 153, 168, std::min (wSource, sw + 16));
    // The step readout ends at 888 whatever the text.
    playDetailRect = { 872 - sw, b + 111, sw + 16, 34 };
}

void VeskEditorContent::syncPlayOrderSeqDim (bool seq)
{
    playOrderDimmed = seq;
    auto& order = playOrderCombos[0];
    order.setEnabled (! seq);
    const float alpha = seq ? 0.35f : 1.0f;
    // Compared first, so repeated calls in the same mode do not set the alpha again.
    if (order.getAlpha() != alpha)
        order.setAlpha (alpha);
    storeHelp (order, seq ? orderSeqHelp : orderHelp);
}
