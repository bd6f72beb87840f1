/*
 * Builds the contents of two pop-out windows that show one pane per active slot of a kind: X/Y
 * pads and macro knobs. VeskSlotKindPopout finds the slots and condenses them into a signature;
 * the subclasses build panes from that list, lay them out and refresh them from live values. A
 * pane copies its slot's name and colour when constructed, so a change in either shows only after
 * rebuildPanes. Edits flow back through the processor for pads and through a parameter attachment
 * for knobs.
 */
#include "ui/modulation/SlotPopouts.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskDialogs.h"

#include <cmath>

// Slots count from 0 but the property and the fallback from 1: slot 0 reads "lfo1Name" and, when
// that is empty, shows "MOD 1".
juce::String veskPopoutSlotName (VeskAudioProcessor& processor, int slot)
{
    const auto name = processor.getParameterState().state.getProperty ("lfo" + juce::String (slot + 1) + "Name").toString();
    return name.isNotEmpty() ? name : "MOD " + juce::String (slot + 1);
}

namespace
{
/** The frame alpha of a pane: the colour's own, dimmed by the skin's ink while the skin shows. */
float inkOf (const juce::Component& c)
{
    return veskcarapace::skinActiveFor (c) ? veskcarapace::inkAlphaFor (c) : 1.0f;
}

// Scales the alpha instead of replacing it: alpha 200 at ink 0.5 becomes 100. The cap keeps a
// product above 255 from wrapping in the 8-bit cast.
juce::Colour inked (juce::Colour colour, float ink)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (colour.getAlpha() * ink)));
}
} // namespace

VeskSlotKindPopout::VeskSlotKindPopout (tarvol::SourceType k, const juce::String& titleText,
                                        const juce::String& closeTooltip, const juce::String& empty)
    : VeskPopoutBase (titleText, closeTooltip, empty), kind (k)
{
}

// Slot indices in ascending order, which is also the order of the panes. Without a processor the
// list is empty.
std::vector<int> VeskSlotKindPopout::slotsOfKind() const
{
    std::vector<int> found;
    if (processor == nullptr)
        return found;
    const auto& slots = processor->getModEngine().slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].active && slots[i].source.get() == kind)
            found.push_back ((int) i);
    return found;
}

juce::Colour VeskSlotKindPopout::colourOf (int slot) const
{
    return slotColours != nullptr && slot >= 0 && slot < 12 ? slotColours[slot] : vkViolet;
}

// Covers what a pane copies when built: slot index, name and colour. The processor is dereferenced
// inside the loop alone, and the loop has no slots when it is null.
juce::String VeskSlotKindPopout::slotSignature()
{
    juce::String sig;
    for (int slot : slotsOfKind())
        sig << slot << ":" << veskPopoutSlotName (*processor, slot) << ":" << (int) colourOf (slot).getARGB() << "|";
    return sig;
}

//============================================================================== X/Y PADS

VeskXyPopout::VeskXyPopout()
    : VeskSlotKindPopout (tarvol::SourceType::xy, "X/Y PADS", "Close the X/Y pad window (Escape).", "NO X/Y SLOTS")
{
}

// Panes hold a reference to this window, so they are destroyed here, while its other members still
// exist.
VeskXyPopout::~VeskXyPopout() { panes.clear(); }

void VeskXyPopout::rebuildPanes()
{
    while (! panes.empty())
        panes.pop_back();
    for (int slot : slotsOfKind())
    {
        // Held by pointer because the pad callbacks capture the pane's address, which must not
        // change when the vector grows.
        auto pane = std::make_unique<Pane> (*this, slot);
        addAndMakeVisible (*pane);
        panes.push_back (std::move (pane));
    }
}

// Picks the column count that gives the largest square panes, with gaps of 10 and the top 30
// pixels left free. For 420 x 330 and three panes the band is 300: one column allows 86, two allow
// 135, three allow 126. Two columns win, with the upper panes at x 70 and 215, y 40, and the last
// one centred at x 142, y 185.
std::vector<juce::Rectangle<int>> VeskXyPopout::paneRectsFor (int width, int height, int n)
{
    std::vector<juce::Rectangle<int>> rects;
    if (n <= 0)
        return rects;
    const int band = juce::jmax (height - 30, 0);
    int bestColumns = 1, bestSide = std::numeric_limits<int>::min();
    for (int c = 1; c <= n; ++c)
    {
        const int r = (n + c - 1) / c;
        const int s = juce::jmin ((band - 10 - 10 * r) / r, (width - 10 - 10 * c) / c);
        // The strict comparison keeps the smaller column count on a tie.
        if (s > bestSide)
            bestSide = s, bestColumns = c;
    }
    // A window too small for the panes still gets sides of 1, so later sizes and divisions work on
    // positive numbers.
    const int u = bestSide < 2 ? 1 : bestSide, c = bestColumns, rows = (n + c - 1) / c;
    for (int j = 0; j < n; ++j)
    {
        // The last row may be short; it is centred by its own pane count, not by the full column
        // count.
        const int row = j / c, column = j % c, inRow = juce::jmin (n - c * row, c);
        const int x = (width + 10 - inRow * (u + 10)) / 2 + column * (u + 10);
        const int y = (band + 10 - rows * (u + 10)) / 2 + row * (u + 10) + 30;
        rects.emplace_back (x, y, u, u);
    }
    return rects;
}

void VeskXyPopout::layoutBody()
{
    // One rectangle comes back per pane, so the shared index stays in range.
    const auto rects = paneRectsFor (getWidth(), getHeight(), (int) panes.size());
    for (size_t j = 0; j < panes.size(); ++j)
        panes[j]->setBounds (rects[j]);
}

void VeskXyPopout::refresh()
{
    const auto armed = midiLink.armedParam ? midiLink.armedParam() : juce::String();
    for (auto& pane : panes)
    {
        const int state = armed.isEmpty()                                              ? 0
                          : armed == VeskAudioProcessor::midiLearnPadId (pane->slot, false) ? 1
                          : armed == VeskAudioProcessor::midiLearnPadId (pane->slot, true)  ? 2
                                                                                            : 0;
        // Repaints while a pad is armed, to animate the pulse, and once more after it is disarmed,
        // to take the prompt away. The old state must therefore be tested before it is
        // overwritten.
        if (state != 0 || pane->midiState != 0)
            pane->repaint();
        pane->midiState = state;
        // During a drag the pad holds the position; writing the stored values back would pull
        // against the mouse.
        if (processor == nullptr || pane->pad.isMouseButtonDown())
            continue;
        const auto s = (size_t) juce::jlimit (0, 11, pane->slot);
        // The next drag starts from the base position; the dot shows where modulation has moved it.
        pane->pad.x = juce::jlimit (0.0f, 1.0f, processor->xyPadX[s].load (std::memory_order_relaxed));
        pane->pad.y = juce::jlimit (0.0f, 1.0f, processor->xyPadY[s].load (std::memory_order_relaxed));
        pane->pad.shownX = processor->xyPadShown ((int) s, false);
        pane->pad.shownY = processor->xyPadShown ((int) s, true);
        pane->pad.repaint();
    }
}

VeskXyPopout::Pane::Pane (VeskXyPopout& o, int s) : owner (o), slot (s), colour (o.colourOf (s))
{
    name = owner.processor != nullptr ? veskPopoutSlotName (*owner.processor, slot) : "MOD " + juce::String (slot + 1);
    pad.inset = 15;
    pad.accent = colour;
    pad.background = owner.skinImage;
    // The pad is a member of the pane, so capturing the bare pointer is enough: the callback goes
    // when the pane does.
    pad.onChange = [this] (float x, float y) {
        if (owner.processor != nullptr)
            owner.processor->setXyPad (juce::jlimit (0, 11, slot), x, y);
    };
    pad.onRightClick = [this] (const juce::MouseEvent&) { showMidiMenu(); };
    addAndMakeVisible (pad);
}

// The pad is the largest square that leaves 50 pixels of height and 38 of width for the header and
// edge letters, but at least 40. A 200 x 300 pane gives min (250, 162) = 162, and half the spare
// height, 44, moves the pad down to y 75. On a flat pane the spare is negative and the pad stays
// at 31.
void VeskXyPopout::Pane::resized()
{
    const int d = juce::jmax (juce::jmin (getHeight() - 50, getWidth() - 38), 40);
    const int spare = (getHeight() - 50 - d) / 2;
    pad.setBounds ((getWidth() - d) / 2, 31 + juce::jmax (spare, 0), d, d);
}

void VeskXyPopout::Pane::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float ink = inkOf (*this);
    const auto frame = inked (colour, ink);
    g.setColour (frame);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 3.0f, 1.0f);

    auto font = owner.lettersFontOf (10.0f).boldened();
    g.setFont (font);
    const juce::Rectangle<int> header (4, 3, w - 8, 12);
    if (midiState != 0)
    {
        const double t = juce::Time::getMillisecondCounter() / 1000.0;
        // One sine cycle per second, moved into 0..1, so the alpha below swings between 0.3 and
        // 1.0. Taking the fraction of t keeps the sine's argument within one turn.
        const float pulse = (float) (std::sin (juce::MathConstants<double>::twoPi * (t - std::floor (t))) * 0.5 + 0.5);
        g.setColour (vkAcid.withAlpha (pulse * 0.7f + 0.3f));
        g.drawRoundedRectangle (1.5f, 1.5f, (float) juce::jmax (w - 3, 0), (float) juce::jmax (h - 3, 0), 3.0f, 3.0f);
        g.setColour (vkAcid);
        g.drawFittedText ("MOVE A CONTROLLER FOR PAD " + juce::String (midiState == 1 ? "X" : "Y") + "...", header,
                          juce::Justification::centred, 1, 0.6f);
    }
    else
    {
        g.setColour (frame);
        g.drawText (name, header, juce::Justification::centred, true);
    }

    // Takes the offset of 31 from resized back off, leaving the spare height, so the letters
    // follow the pad. These numbers and those in resized have to change together.
    const int d = pad.getWidth(), c = pad.getY() - 31, e = pad.getX();
    // Edges are numbered clockwise from the top: 0 above, 1 right, 2 below, 3 left, lettered A to
    // D. The two side letters are turned a quarter, each in its own direction.
    edgeLine (g, 0, { e, c + 16, d, 12 }, 0.0f, ink);
    edgeLine (g, 2, { e, d + c + 34, d, 12 }, 0.0f, ink);
    edgeLine (g, 1, { d + e + 3, c + 31, 12, d }, juce::MathConstants<float>::halfPi, ink);
    edgeLine (g, 3, { e - 15, c + 31, 12, d }, -juce::MathConstants<float>::halfPi, ink);
}

void VeskXyPopout::Pane::edgeLine (juce::Graphics& g, int edge, juce::Rectangle<int> area, float angle, float alpha)
{
    // Restores the rotation on return; without it the next edge would be drawn in turned
    // coordinates.
    juce::Graphics::ScopedSaveState saved (g);
    const auto centre = area.toFloat().getCentre();
    if (angle != 0.0f)
        g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    g.setFont (owner.lettersFontOf (10.0f).boldened());
    g.setColour (inked (colour, alpha));
    // The text is laid out unrotated about the centre and the transform turns it, so for a side
    // edge the area's height becomes the text's length.
    const float length = (float) (angle != 0.0f ? area.getHeight() : area.getWidth());
    g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + edge)),
                juce::Rectangle<float> (length, 12.0f).withCentre (centre), juce::Justification::centred, false);
}

void VeskXyPopout::Pane::showMidiMenu()
{
    const auto& link = owner.midiLink;
    // All three callbacks are needed before a menu appears, since it both shows the current
    // controllers and offers to change them.
    if (owner.processor == nullptr || ! link.ccForParam || ! link.armParam || ! link.forgetParam)
        return;
    const auto idX = VeskAudioProcessor::midiLearnPadId (slot, false), idY = VeskAudioProcessor::midiLearnPadId (slot, true);
    const int ccX = link.ccForParam (idX), ccY = link.ccForParam (idY);
    juce::PopupMenu menu;
    // A negative controller number means none is assigned. Item numbers are a contract with pick:
    // 1 and 2 arm X and Y, 3 and 4 forget them.
    menu.addItem (1, ccX >= 0 ? "MIDI LEARN X (CC " + juce::String (ccX) + ")" : juce::String ("MIDI LEARN X"));
    menu.addItem (2, ccY >= 0 ? "MIDI LEARN Y (CC " + juce::String (ccY) + ")" : juce::String ("MIDI LEARN Y"));
    if (ccX >= 0)
        menu.addItem (3, "FORGET X CC " + juce::String (ccX));
    if (ccY >= 0)
        menu.addItem (4, "FORGET Y CC " + juce::String (ccY));
    const auto at = juce::Desktop::getMousePosition();
    // The menu answers later, and rebuildPanes may have destroyed the pane by then.
    juce::Component::SafePointer<Pane> self (this);
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&pad).withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                           [self] (int item) {
                               if (self != nullptr)
                                   self->pick (item);
                           });
}

void VeskXyPopout::Pane::pick (int item)
{
    const auto& link = owner.midiLink;
    if (item <= 0 || owner.processor == nullptr)
        return;
    // Even items belong to Y, odd ones to X. Item 0, a menu closed without a choice, has already
    // returned above.
    const auto id = VeskAudioProcessor::midiLearnPadId (slot, item == 2 || item == 4);
    if ((item == 1 || item == 2) && link.armParam)
        link.armParam (id);
    else if ((item == 3 || item == 4) && link.forgetParam)
        link.forgetParam (id);
    repaint();
}

//============================================================================== MACROS

VeskMacroPopout::VeskMacroPopout()
    : VeskSlotKindPopout (tarvol::SourceType::macro, "MACROS", "Close the MACROS window (Escape).", "NO MACRO SLOTS")
{
    holder.setOpaque (false);
    // The false keeps ownership here: the holder is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&holder, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (10);
    addAndMakeVisible (viewport);
}

VeskMacroPopout::~VeskMacroPopout() { panes.clear(); }

void VeskMacroPopout::rebuildPanes()
{
    panes.clear();
    for (int slot : slotsOfKind())
    {
        auto pane = std::make_unique<Pane> (*this, slot);
        holder.addAndMakeVisible (*pane);
        panes.push_back (std::move (pane));
    }
}

// Lays out 120 x 112 panes in steps of 130 x 122 and reports the height they need, which is 10 for
// none. At width 440 with five panes there are 432 / 130 = 3 columns, a left margin of 30, x
// positions 30, 160 and 290, and a height of 2 * 122 + 10 = 254. A short last row stays aligned to
// the left.
std::vector<juce::Rectangle<int>> VeskMacroPopout::paneRectsFor (int width, int count, int& height)
{
    const int columns = juce::jmax (1, (width - 8) / 130);
    height = count <= 0 ? 10 : (count + columns - 1) / columns * 122 + 10;
    const int used = juce::jmin (count, columns);
    const int left = juce::jmax (10, (width - used * 130 + 10) / 2);
    std::vector<juce::Rectangle<int>> rects;
    for (int i = 0; i < count; ++i)
        rects.emplace_back (left + (i % columns) * 130, (i / columns) * 122 + 10, 120, 112);
    return rects;
}

void VeskMacroPopout::layoutBody()
{
    viewport.setBounds (0, 30, getWidth(), juce::jmax (0, getHeight() - 30));
    int width = viewport.getWidth(), needed = 0;
    auto rects = paneRectsFor (width, (int) panes.size(), needed);
    // An overflow of up to 4 pixels is let pass. Beyond that the panes are laid out again in the
    // width the vertical scroll bar leaves, which may cost a column and raise the needed height.
    if (needed > viewport.getHeight() + 4)
    {
        width -= viewport.getScrollBarThickness();
        rects = paneRectsFor (width, (int) panes.size(), needed);
    }
    // Keeping the holder's own position preserves the scroll offset across a layout. Its height is
    // at least the viewport's, so a few panes still fill the view.
    holder.setBounds (holder.getX(), holder.getY(), width, juce::jmax (needed, viewport.getHeight()));
    for (size_t i = 0; i < panes.size(); ++i)
        panes[i]->setBounds (rects[i]);
}

void VeskMacroPopout::refresh()
{
    for (auto& pane : panes)
    {
        float live = liveValueOf ? liveValueOf (pane->slot) : 0.0f;
        // Non-finite and tiny values become exactly 0, which hides the dot and lets the comparison
        // below skip repaints while nothing moves.
        if (! std::isfinite (live) || std::abs (live) < 0.002f)
            live = 0.0f;
        if (live != pane->liveValue)
        {
            pane->liveValue = live;
            pane->repaint();
        }
    }
}

VeskMacroPopout::Pane::Pane (VeskMacroPopout& o, int s) : owner (o), slot (s), colour (o.colourOf (s))
{
    name = owner.processor != nullptr ? veskPopoutSlotName (*owner.processor, slot) : "MOD " + juce::String (slot + 1);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 52, 16);
    knob.getProperties().set ("accentColour", (juce::int64) colour.getARGB());
    knob.setColour (juce::Slider::textBoxTextColourId, colour);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.setTooltip ("MACRO - a manual, host-automatable control (0-100%). This is the same knob as in the MOD drawer; "
                     "double-click resets it.");
    addAndMakeVisible (knob);
    const auto id = "lfo" + juce::String (slot + 1) + "_macro";
    // The attachment is made only for an existing parameter; without one the knob still shows but
    // is tied to nothing.
    if (owner.processor != nullptr && owner.processor->getParameterState().getParameter (id) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            owner.processor->getParameterState(), id, knob);
    knob.setMidiParam (id);
    // The pane lets clicks through while its knob still receives them.
    setInterceptsMouseClicks (false, true);
}

void VeskMacroPopout::Pane::resized() { knob.setBounds ((getWidth() - 58) / 2, 20, 58, 82); }

void VeskMacroPopout::Pane::paint (juce::Graphics& g)
{
    g.setColour (inked (colour, inkOf (*this)));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0),
                            3.0f, 1.0f);
    g.setFont (owner.lettersFontOf (12.0f).boldened());
    g.drawText (name, juce::Rectangle<int> (6, 0, getWidth() - 12, 20), juce::Justification::centred, true);
}

// Painted after the children so that the dot marking the modulated value lies on top of the knob.
void VeskMacroPopout::Pane::paintOverChildren (juce::Graphics& g)
{
    if (liveValue == 0.0f)
        return;
    const auto layout = knob.getLookAndFeel().getSliderLayout (knob);
    // The layout's bounds are relative to the knob, so its position is added to reach the pane's
    // coordinates.
    const auto area = layout.sliderBounds.toFloat() + knob.getPosition().toFloat();
    const auto params = knob.getRotaryParameters();
    // The live value is an offset on the knob's own position: a knob at 0.4 with 0.3 puts the dot
    // at 0.7 of the rotary arc. The limit stops it at the ends of the arc.
    const auto position = juce::jlimit (0.0, 1.0, knob.valueToProportionOfLength (knob.getValue()) + liveValue);
    const float angle = params.startAngleRadians + (float) position * (params.endAngleRadians - params.startAngleRadians);
    const float radius = 0.42f * juce::jmin (area.getWidth(), area.getHeight());
    const auto dot = area.getCentre().getPointOnCircumference (radius, angle);
    const auto box = juce::Rectangle<float> (6.0f, 6.0f).withCentre (dot);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.fillEllipse (box);
    g.setColour (colour);
    g.drawEllipse (box, 1.2f);
}
