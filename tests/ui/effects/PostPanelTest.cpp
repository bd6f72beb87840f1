// The POST section driven in the editor window: each page's controls reach
// their parameters and undo, PRE moves a module before the effects rack,
// RESET restores the page, and MONO CHECK and DELTA change the sound only
// while the editor is open.
#include "PostWindow.h"
#include "support/Measure.h"
#include "ui/editor/PanelInk.h"

#include "engine/post/EqModel.h"

#include <gtest/gtest.h>

using vesktest::ui::PostWindow;

namespace
{
using namespace vesktest::ui::post;

// The id does two jobs: it finds the knob in the panel and names the parameter the knob must
// drive.
struct KnobRow
{
    int page;
    const char* caption;
    const char* id;
};

// Gives null when the panel has no component for the id or when that component is not a slider, so
// callers check the result before using it.
juce::Slider* knobOf (VeskEditorContent& panel, const juce::String& id)
{
    return dynamic_cast<juce::Slider*> (panel.findMidiKnob (id));
}

/** The band label, the grid caption and EDIT are drawn over the EQ graph, inside it, by design. */
bool overlapIsListed (VeskEditorContent& panel, const juce::Component* a, const juce::Component* b)
{
    // Both orders of the pair are tried, since the caller passes children in panel order. The
    // control must lie wholly inside the graph: one that sticks out by a pixel still counts as a
    // forbidden overlap.
    for (const juce::Component* over : { (juce::Component*) &panel.eqNodesCaption, (juce::Component*) &panel.eqDecadeButton,
                                         (juce::Component*) &panel.eqEditButton })
        if ((a == over && b == &panel.postEqDisplay) || (b == over && a == &panel.postEqDisplay))
            return panel.postEqDisplay.getBounds().contains (over->getBounds());
    return false;
}

void playNote (vesktest::TestHost& host, float velocity = 1.0f)
{
    // The note is stamped with the number of samples rendered so far, so it begins with the next
    // render whatever ran before. No note-off follows, and the note is held through later renders.
    host.addMidi (juce::MidiMessage::noteOn (1, 57, velocity), host.samplesRendered());
}
} // namespace

TEST (PostPanel, EachKnobIsCaptionedAndDrivesItsParameterWithOneUndoStep)
{
    const KnobRow rows[] = {
        { comp, "DEPTH", "postComp_depth" },   { comp, "TIME", "postComp_time" },  { comp, "IN", "postComp_in" },
        { comp, "OUT", "postComp_out" },       { comp, "LOW", "postComp_low" },    { comp, "MID", "postComp_mid" },
        { comp, "HIGH", "postComp_high" },     { comp, "MIX", "postComp_mix" },    { comp, "LO X", "postComp_xlo" },
        { comp, "HI X", "postComp_xhi" },      { eq, "OUTPUT", "postEq_out" },     { image, "WIDTH", "postImg_width" },
        { image, "BASS MONO", "postImg_bassmono" }, { image, "SPACE", "postImg_space" },
        { limit, "DRIVE", "postLim_drive" },   { limit, "CEILING", "postLim_ceiling" },
        { limit, "RELEASE", "postLim_release" }, { limit, "LINK", "postLim_link" },
    };
    PostWindow rig;
    auto& panel = rig.panel();
    auto& state = rig.processor().getParameterState();
    // All rows share one window, so steps are counted relative to the row's start, and the undo at
    // its end puts the parameter back for the rows that follow.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        rig.focus (row.page);
        auto* knob = knobOf (panel, row.id);
        ASSERT_NE (knob, nullptr);
        ASSERT_TRUE (knob->isShowing());
        // The caption sits right above the knob, centred on it.
        bool captioned = false;
        // The caption is found by position alone: a visible label ending exactly 2 px above the
        // knob, with the same horizontal centre. A change to that gap in the layout has to be made
        // here as well.
        for (auto* child : panel.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible()
                && label->getBottom() == knob->getY() - 2 && label->getBounds().getCentreX() == knob->getBounds().getCentreX())
                captioned = label->getText() == row.caption;
        EXPECT_TRUE (captioned);

        auto* parameter = state.getParameter (row.id);
        // This is the parameter's normalised value from 0 to 1, so the same comparisons fit every
        // row whatever its range.
        const float before = parameter->getValue();
        const int steps = rig.undoSteps();
        rig.turn (*knob);
        EXPECT_NE (parameter->getValue(), before);
        // Parameter changes reach the undo history through the state tree, which is updated later
        // than the parameter itself; without the flush the turn might not be counted yet.
        rig.flushParameters();
        EXPECT_EQ (rig.undoSteps(), steps + 1);
        ASSERT_TRUE (rig.undo().undo());
        EXPECT_FLOAT_EQ (parameter->getValue(), before);
    }
}

TEST (PostPanel, PageShowsOnlyItsOwnControlsInsideTheDetailArea)
{
    PostWindow rig;
    auto& panel = rig.panel();
    // The array index is the page number that focus() takes, so the four entries must stay in page
    // order. Each holds a sample of the page's controls, not all of them.
    const std::vector<juce::Component*> pages[] = {
        { &panel.compKnobs[0], &panel.compKnobs[9], &panel.compMeters },
        { &panel.postEqDisplay, &panel.eqKnobs[3] },
        { &panel.imageKnobs[0], &panel.monoCheckButton, &panel.imageDisplay },
        { &panel.limitKnobs[0], &panel.limitButtons[0], &panel.limitButtons[5], &panel.limitDisplay },
    };
    for (int page = 0; page < 4; ++page)
    {
        SCOPED_TRACE (page);
        rig.focus (page);
        for (int other = 0; other < 4; ++other)
            for (auto* c : pages[other])
            {
                // Checks all sixteen pairs of focused page and control group: a control is visible
                // exactly when its own page is the focused one.
                EXPECT_EQ (c->isVisible(), other == page);
                if (other == page)
                    EXPECT_TRUE (panel.postDetailRect.contains (c->getBounds())) << c->getBounds().toString();
            }
    }
    // Nothing shown in the detail area overlaps, and every caption fits its box.
    for (int page = 0; page < 4; ++page)
    {
        SCOPED_TRACE (page);
        rig.focus (page);
        std::vector<juce::Component*> shown;
        for (auto* child : panel.getChildren())
            if (child->isVisible() && panel.postDetailRect.contains (child->getBounds()))
                shown.push_back (child);
        // Guards the loops below, which would pass without checking anything if the list were
        // empty.
        EXPECT_GE (shown.size(), 3u);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds())
                              && ! overlapIsListed (panel, shown[i], shown[j]))
                    << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();
            if (auto* label = dynamic_cast<juce::Label*> (shown[i]))
                EXPECT_LE (veskink::textWidth (veskink::caption(), label->getText()), label->getWidth()) << label->getText();
            // A button's text gets 4 px less than its width: one that is 60 px wide may hold 56 px
            // of text.
            if (auto* button = dynamic_cast<juce::TextButton*> (shown[i]))
                EXPECT_LE (veskink::textWidth (veskink::caption(), button->getButtonText()), button->getWidth() - 4)
                    << button->getButtonText();
        }
    }

    // PRE stands right of its module's name, RESET at the bar's right end, both inside the bar.
    for (auto& pre : panel.postPreButtons)
    {
        EXPECT_TRUE (pre.isVisible());
        EXPECT_TRUE (panel.postBarRect.contains (pre.getBounds()));
    }
    // The first PRE button has to fit between its own module's dot and the dot of the next module.
    EXPECT_GT (panel.postPreButtons[0].getX(), panel.postDotRect[0].getRight());
    EXPECT_LT (panel.postPreButtons[0].getRight(), panel.postDotRect[1].getX());
    EXPECT_EQ (panel.postResetButton.getRight(), panel.postBarRect.getRight() - 4);

    // Collapsed, the section shows nothing of its own.
    const auto header = panel.sectionHeaderRect[Post];
    rig.driver->click (rig.at ({ header.getX() + 6, header.getCentreY() }));
    ASSERT_TRUE (panel.sectionCollapsed[Post]);
    // The loop above left LIMIT focused, so its controls were on screen until the click;
    // collapsing has to hide the focused page as well.
    for (const auto& page : pages)
        for (auto* c : page)
            EXPECT_FALSE (c->isVisible());
    EXPECT_FALSE (panel.postResetButton.isVisible());
}

TEST (PostPanel, PreMovesAModuleBeforeTheRackAsOneNamedStep)
{
    PostWindow rig;
    auto& panel = rig.panel();
    // These are the flags of the processing chain itself, so the test sees what the sound path
    // uses and not just the button or the saved state.
    auto& group = rig.processor().getPostChain().beforeRackGroup;
    const char* const names[] = { "Toggle COMP PRE", "Toggle EQ PRE", "Toggle IMAGE PRE" };
    // The same index picks the chain flag, the button, the undo name and the saved property, so EQ
    // is 1 throughout and is stored as postPre1.
    for (int m = 0; m < 3; ++m)
    {
        SCOPED_TRACE (names[m]);
        ASSERT_FALSE (group[(size_t) m].load());
        const int steps = rig.undoSteps();
        rig.driver->click (rig.centre (panel.postPreButtons[(size_t) m].getBounds()));
        EXPECT_TRUE (group[(size_t) m].load());
        EXPECT_TRUE (panel.postPreButtons[(size_t) m].getToggleState());
        EXPECT_TRUE ((bool) rig.processor().getParameterState().state.getProperty ("postPre" + juce::String (m)));
        EXPECT_EQ (rig.undoSteps(), steps + 1);
        EXPECT_EQ (rig.undo().getUndoDescription(), names[m]);

        // False undoes and true redoes. The last undo of the round leaves the module after the
        // rack again, with the chain as the next round expects it.
        panel.undoOrRedo (false);
        EXPECT_FALSE (group[(size_t) m].load());
        panel.undoOrRedo (true);
        EXPECT_TRUE (group[(size_t) m].load());
        panel.undoOrRedo (false);
    }
}

// A reset must touch the focused page only and collect everything it changes into one step,
// whether that is a parameter or the EQ model.
TEST (PostPanel, ResetRestoresTheFocusedPageOnlyAsOneNamedStep)
{
    PostWindow rig;
    auto& panel = rig.panel();
    auto& processor = rig.processor();
    const auto defaultModel = processor.eqModelText;
    veskpost::VeskEqModel boosted;
    boosted.nodes = { { 0, 1000.0f, 12.0f, 1.0f, true } };
    processor.setPostEqModel (veskpost::veskSerializeEqModel (boosted), &rig.undo());
    rig.setParam ("postEq_out", 6.0f);
    rig.setParam ("postImg_width", 2.0f);
    ASSERT_NE (processor.eqModelText, defaultModel);

    rig.focus (eq);
    // Brings the edits made above into the history before the steps are counted; left pending,
    // they could be counted along with the reset.
    rig.flushParameters();
    const int steps = rig.undoSteps();
    rig.driver->click (rig.centre (panel.postResetButton.getBounds()));
    rig.flushParameters();
    // The expected text is written by the same serialiser as the model's text, so both share one
    // number format and only a real difference in the model can fail.
    EXPECT_EQ (processor.eqModelText, veskpost::veskSerializeEqModel ([] {
                   veskpost::VeskEqModel model;
                   model.nodes = veskpost::VeskEqModel::defaultNodes();
                   return model;
               }()));
    EXPECT_EQ (processor.getParameterState().getParameter ("postEq_out")->getValue(),
               processor.getParameterState().getParameter ("postEq_out")->getDefaultValue());
    // IMAGE was set to 2 beforehand so that an EQ reset reaching beyond its own page would show
    // here.
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue ("postImg_width")->load(), 2.0f);
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reset EQ");
    // A single undo has to bring back both halves of the reset: the boosted node and the OUTPUT of
    // 6.
    panel.undoOrRedo (false);
    EXPECT_EQ (processor.eqModelText, veskpost::veskSerializeEqModel (boosted));
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue ("postEq_out")->load(), 6.0f);

    // IMAGE's reset leaves MONO CHECK as it is; LIMIT's also turns DELTA off.
    rig.focus (image);
    rig.driver->click (rig.centre (panel.monoCheckButton.getBounds()));
    rig.driver->click (rig.centre (panel.postResetButton.getBounds()));
    // The width goes from 2 to its default of 1, while MONO CHECK, switched on just before, stays
    // on.
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue ("postImg_width")->load(), 1.0f);
    EXPECT_TRUE (processor.monoCheck.load());
    rig.flushParameters();
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reset IMAGE");

    rig.focus (limit);
    rig.setParam ("postLim_style", 2.0f);
    // Gives the style change its own place in the history, so that the entry named below is the
    // reset's.
    rig.flushParameters();
    // Button 5 is DELTA. It is a switch on the processor and not a parameter, so it is checked
    // separately from the style.
    rig.driver->click (rig.centre (panel.limitButtons[5].getBounds()));
    ASSERT_TRUE (processor.limitDelta.load());
    rig.driver->click (rig.centre (panel.postResetButton.getBounds()));
    EXPECT_FALSE (processor.limitDelta.load());
    EXPECT_FALSE (panel.limitButtons[5].getToggleState());
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue ("postLim_style")->load(), 0.0f);
    rig.flushParameters();
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reset LIMIT");
}

// Of the six buttons, 0 to 2 form a group with one lit at a time, 3 and 4 each toggle a parameter,
// and 5 toggles a switch on the processor.
TEST (PostPanel, LimitStyleButtonsPickOneStyleAndTheTogglesFollowTheirParameters)
{
    PostWindow rig;
    auto& panel = rig.panel();
    auto& state = rig.processor().getParameterState();
    rig.focus (limit);
    EXPECT_TRUE (panel.limitButtons[0].getToggleState());
    const char* const styles[] = { "CLEAN", "PUNCH", "CLIP" };
    // Style 0 is lit at the start, so beginning with 2 makes each of the three clicks a real
    // change.
    for (int style : { 2, 1, 0 })
    {
        SCOPED_TRACE (styles[style]);
        ASSERT_EQ (panel.limitButtons[(size_t) style].getButtonText(), styles[style]);
        rig.driver->click (rig.centre (panel.limitButtons[(size_t) style].getBounds()));
        EXPECT_FLOAT_EQ (state.getRawParameterValue ("postLim_style")->load(), (float) style);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (panel.limitButtons[(size_t) k].getToggleState(), k == style);
    }
    // A style set elsewhere (host, preset, undo) lights its button on the next poll.
    rig.setParam ("postLim_style", 1.0f);
    rig.tick();
    EXPECT_TRUE (panel.limitButtons[1].getToggleState());
    EXPECT_FALSE (panel.limitButtons[0].getToggleState());
    // DELTA follows the processor's switch on the next poll too.
    rig.processor().limitDelta = true;
    // The switch was written directly on the processor, without going through the panel, so the
    // poll is what carries it to the button.
    rig.tick();
    EXPECT_TRUE (panel.limitButtons[5].getToggleState());
    rig.processor().limitDelta = false;
    rig.tick();
    EXPECT_FALSE (panel.limitButtons[5].getToggleState());

    // Both parameters start switched on, so the click turns them off. They are read as floats,
    // with anything above 0.5 meaning on.
    for (auto [k, id] : { std::pair<size_t, const char*> { 3, "postLim_auto" }, { 4, "postLim_tp" } })
    {
        SCOPED_TRACE (id);
        ASSERT_TRUE (state.getRawParameterValue (id)->load() > 0.5f);
        rig.driver->click (rig.centre (panel.limitButtons[k].getBounds()));
        EXPECT_FALSE (state.getRawParameterValue (id)->load() > 0.5f);
        rig.setParam (id, 1.0f);
        // No tick comes before this check, unlike the style and DELTA above: these two buttons
        // have to follow their parameters without waiting for a poll.
        EXPECT_TRUE (panel.limitButtons[k].getToggleState());
    }
    EXPECT_TRUE (panel.limitKnobs[1].getTooltip().startsWith ("CEILING - "));
    EXPECT_TRUE (panel.limitButtons[5].getTooltip().endsWith ("Not saved."));
}

TEST (PostPanel, MonoCheckFoldsTheOutputToMonoWithin10msOfTheOutput)
{
    PostWindow rig;
    auto& panel = rig.panel();
    rig.setParam ("pan", 0.0f);
    playNote (rig.host);
    auto wide = rig.render (0.2);
    // The 0.2 s render holds 9600 samples at 48 kHz. Only the last 4800 are measured, which leaves
    // the start of the note out.
    const int n = wide.getNumSamples(), tail = 4800;
    // With pan at 0 the note sits on the left. This has to hold first, or equal channels later
    // would say nothing about the fold.
    ASSERT_GT (vesktest::measure::rms (wide, 0, n - tail, tail), 1.5 * vesktest::measure::rms (wide, 1, n - tail, tail));

    rig.focus (image);
    rig.driver->click (rig.centre (panel.monoCheckButton.getBounds()));
    ASSERT_TRUE (panel.monoCheckButton.getToggleState());
    auto folded = rig.render (0.05);
    // The fold ramps in over 10 ms; what follows it in the chain delays it by at most the reported latency.
    const int settled = 480 + rig.processor().getLatencySamples();
    float difference = 0.0f;
    for (int i = settled; i < folded.getNumSamples(); ++i)
        difference = juce::jmax (difference, std::abs (folded.getSample (0, i) - folded.getSample (1, i)));
    EXPECT_LT (difference, 1.0e-6f);
    // Two silent channels would also be equal, so the right one has to carry real sound after the
    // fold.
    EXPECT_GT (vesktest::measure::rms (folded, 1, settled, folded.getNumSamples() - settled), 0.01f);

    rig.driver->click (rig.centre (panel.monoCheckButton.getBounds()));
    auto again = rig.render (0.05);
    // Switching off is allowed the same settling time as switching on, after which 960 samples
    // must lean to the left again.
    EXPECT_GT (vesktest::measure::rms (again, 0, settled, 960), 1.5 * vesktest::measure::rms (again, 1, settled, 960));
}

TEST (PostPanel, DeltaPlaysWhatTheLimiterRemovesAndSilenceWhenNothingIsLimited)
{
    PostWindow rig;
    auto& panel = rig.panel();
    // Module 3 is the limiter, numbered like the pages. With a null undo manager the switch is
    // made outside the undo history.
    rig.processor().setPostBypass (3, false, nullptr);
    rig.render (0.1); // the limiter has faded in
    rig.focus (limit);
    rig.driver->click (rig.centre (panel.limitButtons[5].getBounds()));
    ASSERT_TRUE (rig.processor().limitDelta.load());

    // A quiet note stays below the ceiling: nothing is removed.
    playNote (rig.host, 0.3f);
    auto quiet = rig.render (0.3);
    // The peak must be exactly zero, not just small. The signals before and after the limiter have
    // to cancel sample for sample, so a delay or gain that differs between them fails here.
    EXPECT_EQ (vesktest::measure::peak (quiet), 0.0f);

    // Driven hard into the ceiling, the removed part is loud.
    rig.setParam ("postLim_drive", 24.0f);
    // The quiet note is still held, so the drive acts on a sounding signal and no new note is
    // needed.
    auto removed = rig.render (0.3);
    const int n = removed.getNumSamples();
    // Only the second half is measured, which keeps the change of drive and its settling out of
    // the level.
    EXPECT_GT (vesktest::measure::rms (removed, 0, n / 2, n / 2), 0.05f);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (removed), 0);
}

TEST (PostPanel, MonoCheckAndDeltaAreOffOnceTheEditorCloses)
{
    PostWindow rig;
    auto& panel = rig.panel();
    rig.focus (image);
    rig.driver->click (rig.centre (panel.monoCheckButton.getBounds()));
    rig.focus (limit);
    rig.driver->click (rig.centre (panel.limitButtons[5].getBounds()));
    // MONO CHECK was set on the IMAGE page and must still be on after the move to LIMIT. Both are
    // confirmed here so that the checks after closing prove a change.
    ASSERT_TRUE (rig.processor().monoCheck.load());
    ASSERT_TRUE (rig.processor().limitDelta.load());

    rig.driver.reset();
    rig.window.reset();
    rig.editor.reset();
    // Both switches live in the processor, which outlives the editor, so closing has to turn them
    // off; otherwise the host would keep playing a folded or removed signal with no button to stop
    // it.
    EXPECT_FALSE (rig.processor().monoCheck.load());
    EXPECT_FALSE (rig.processor().limitDelta.load());

    // And the sound says so: a panned note stays panned, and is not replaced by the limiter's removal.
    rig.setParam ("pan", 0.0f);
    playNote (rig.host);
    auto out = rig.render (0.2);
    const int n = out.getNumSamples(), tail = 4800;
    // With the fold still active both channels would be equal and the ratio would be 1, well short
    // of the 1.5 asked for.
    EXPECT_GT (vesktest::measure::rms (out, 0, n - tail, tail), 1.5 * vesktest::measure::rms (out, 1, n - tail, tail));

    // A new editor starts with both off.
    rig.open();
    rig.focus (image);
    EXPECT_FALSE (rig.panel().monoCheckButton.getToggleState());
    rig.focus (limit);
    EXPECT_FALSE (rig.panel().limitButtons[5].getToggleState());
}

TEST (PostPanel, BarHelpNamesWhereEachModuleRunsAndWhichPageResetRestores)
{
    PostWindow rig;
    auto& panel = rig.panel();
    // The whole help text is compared, so a change to its wording has to be repeated here. Only
    // the module's name and the word before or after vary.
    const auto pre = [] (const char* module, const char* where) {
        return juce::String ("PRE - process ") + module + " before the EFFECTS rack instead of after it. Now " + where
               + " the rack.";
    };
    const auto reset = [] (const char* page) {
        return juce::String ("RESET - puts every control of the ") + page + " page back to its default (one undo step).";
    };
    EXPECT_EQ (panel.helpTextOf (panel.postPreButtons[1]), pre ("EQ", "after"));

    // PRE clicked: the poll sees the chain change and the entry follows; undo brings it back.
    rig.driver->click (rig.centre (panel.postPreButtons[1].getBounds()));
    rig.tick();
    EXPECT_EQ (panel.helpTextOf (panel.postPreButtons[1]), pre ("EQ", "before"));
    // Moving EQ must not alter the entry of its neighbour, which still runs after the rack.
    EXPECT_EQ (panel.helpTextOf (panel.postPreButtons[2]), pre ("IMAGE", "after"));
    panel.undoOrRedo (false);
    rig.tick();
    EXPECT_EQ (panel.helpTextOf (panel.postPreButtons[1]), pre ("EQ", "after"));

    // Indexed by the page constants, so the names must stay in page order: limit is 3 and picks
    // LIMIT.
    const char* const pages[] = { "COMP", "EQ", "IMAGE", "LIMIT" };
    for (int page : { limit, comp, image })
    {
        rig.focus (page);
        EXPECT_EQ (panel.helpTextOf (panel.postResetButton), reset (pages[page]));
    }
}
