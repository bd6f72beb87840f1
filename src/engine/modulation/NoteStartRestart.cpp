#include "engine/modulation/NoteStartRestart.h"

#include "engine/modulation/SlotShapes.h"

namespace tarvol
{
namespace
{
constexpr int autoAnchor = 0, noteOnAnchor = 1, songPositionAnchor = 2;
constexpr int loopMode = 2, byVoices = 0;
} // namespace

NoteStartRestart noteStartRestart (const NoteStartSlot& slot, bool firstKey) noexcept
{
    int anchor = (slot.anchor < 0 || slot.anchor > 3) ? autoAnchor : slot.anchor;
    // Without tempo sync there is no song position to follow.
    if (anchor == songPositionAnchor && ! slot.synced)
        anchor = autoAnchor;

    const bool clocked = slot.source == (int) SourceType::lfo || slot.source == (int) SourceType::step || slot.source == (int) SourceType::pachinko;
    const bool globalMseg = slot.source == (int) SourceType::mseg && ! slot.perVoice;
    const bool loop = slot.envMode == loopMode;
    const bool random = lfoshape::isRandom (slot.shape);
    const bool followsNotes = slot.perVoice || anchor == autoAnchor || anchor == noteOnAnchor;

    NoteStartRestart r;
    // A global MSEG starts with the first key when its anchor follows notes: a
    // loop only when anchored to NOTE-ON, a one-shot or sustain shape only
    // when the voices trigger it (the other triggers restart from the key scan).
    if (globalMseg && firstKey && followsNotes && (anchor == noteOnAnchor || ! loop) && (loop || slot.msegTrigger == byVoices))
        r.phase = true;

    // Anchored to NOTE-ON, an LFO, STEP or PACHINKO starts with the first key.
    if (clocked && ! slot.perVoice && anchor == noteOnAnchor && firstKey)
    {
        r.phase = true;
        r.draw = slot.source == (int) SourceType::lfo && random;
    }

    if (slot.retrig)
    {
        bool restarts = true; // sources without a clock of their own
        if (clocked)
            restarts = followsNotes;
        else if (slot.source == (int) SourceType::mseg)
            restarts = globalMseg && ! loop && slot.msegTrigger != byVoices ? false : followsNotes;
        if (restarts)
        {
            r.phase = true;
            r.draw = r.draw || random;
        }
    }
    return r;
}

void applyNoteStartRestart (const NoteStartRestart& restart, SlotClock& clock, veskmod::SlotRunState& run) noexcept
{
    if (! restart.phase)
        return;
    clock.phase = 0.0;
    if (restart.draw)
    {
        run.randomNow = veskmod::drawBipolar (run.random);
        run.randomNext = veskmod::drawBipolar (run.random);
    }
}
} // namespace tarvol
