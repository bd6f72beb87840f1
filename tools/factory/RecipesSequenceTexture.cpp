/*
 * Voices four Sequence and four Texture presets. The sequences share one plucky voice and hand the
 * processor a step pattern built from a short list of numbers; the textures leave the pattern
 * alone and rely on long envelopes, modulation and effects. A sequence calls pluck first, which
 * also switches PLAY on, then sets its own knobs, so a later value wins if both name the same
 * parameter. Patterns go into the live PLAY state, and capturing a slot stores whatever is live at
 * that moment.
 */
#include "FactoryRecipes.h"

#include "engine/effects/FxRack.h"

using namespace factoryvoice;

namespace
{
// Marks a rest inside a list of plain ints. It lies far outside useful steps, so 0 and small
// negative semitones remain available as notes.
constexpr int rest = -999;

/** A PLAY pattern of these steps (ARP pool indices or SEQ semitones; `rest` for a rest). */
VeskPlay::Pattern playSteps (std::initializer_list<int> steps, bool evolve = false)
{
    // Whatever isn't filled below keeps the Pattern's defaults. The list must fit into
    // pattern.steps; the longest one here has eight entries.
    VeskPlay::Pattern pattern;
    pattern.length = (int) steps.size();
    int i = 0;
    for (int step : steps)
    {
        // The marker is never stored as a note: { 0, 3, rest } becomes indices 0, 3 and 0, with
        // the rest flag set on the third.
        pattern.steps[(size_t) i].rest = step == rest;
        pattern.steps[(size_t) i].index = step == rest ? 0 : step;
        ++i;
    }
    pattern.evolve = evolve;
    return pattern;
}

/** A plucky voice the sequences share, brightness and decay as given. */
void pluck (FactoryPatch& p, int shape, float cutoff, float decay)
{
    // The filter closes ahead of the amplitude, at 0.6 of its decay: a decay of 0.25 gives an
    // fdecay of 0.15. Both sustains are low or zero, so held notes stay short.
    p.set ({ { "shape", (float) shape }, { "engmode", 0 }, { "cutoff", cutoff }, { "resonance", 0.35f }, { "filtenv", 0.35f },
             { "fdecay", decay * 0.6f }, { "fsustain", 0.0f }, { "adecay", decay }, { "asustain", 0.1f }, { "arelease", 0.15f },
             { "play_on", 1.0f } });
}
} // namespace

std::vector<FactoryRecipe> sequenceAndTextureRecipes()
{
    return {
        { "Pulse Arp", "Sequence", { "Trance", "Synthwave" }, "PLAY arpeggiates the held chord up two octaves in sixteenths, with a ping-pong delay.",
          [] (FactoryPatch& p) {
              pluck (p, saw, 0.5f, 0.25f);
              // Steps 0 to 3 pick notes from the held chord, and the octave spread comes from
              // play_octaves, not from the pattern.
              p.set ({ { "play_octaves", 2 }, { "play_octorder", 1 }, { "fxDelay_type", 1 }, { "fxDelay_mix", 0.25f } })
                  .pattern (playSteps ({ 0, 1, 2, 3, 0, 1, 2, 3 }))
                  .effects ({ veskfx::delay });
          } },
        { "Minor Walk", "Sequence", { "Techno", "IDM" }, "PLAY in SEQ mode walks a minor-scale line from the key played, with accents.",
          [] (FactoryPatch& p) {
              pluck (p, square, 0.45f, 0.2f);
              VeskPlay::Lanes lanes;
              // The accent lane has its own length, 4 against the pattern's 8 steps, with its
              // first entry accented.
              lanes.accent.length = 4;
              lanes.accent.v[0] = true;
              // In SEQ mode the steps are semitones from the played key: 3, 7, 10 and 12 are the
              // minor third, fifth, minor seventh and octave.
              p.set ({ { "play_mode", 1 }, { "play_scale", 2 }, { "play_gate", 0.7f } })
                  .pattern (playSteps ({ 0, 3, 7, rest, 10, 7, 3, 12 }), lanes);
          } },
        { "Slot Switcher", "Sequence", { "House", "Electro" }, "Two PLAY slots hold two patterns: slot 1 an up arp, slot 2 a broken one.",
          [] (FactoryPatch& p) {
              pluck (p, rect, 0.55f, 0.22f);
              // Order matters. Slot index 1 is captured while the broken pattern is live, then the
              // second pattern replaces it and goes to index 0. The patch ends with UP live,
              // matching the first slot.
              p.pattern (playSteps ({ 2, 1, rest, 0, 3, rest, 1, 2 }))
                  .captureSlot (1, "BROKEN")
                  .pattern (playSteps ({ 0, 1, 2, 3 }))
                  .captureSlot (0, "UP");
          } },
        { "Evolving Pluck", "Sequence", { "IDM", "Ambient" }, "A PLAY pattern that evolves from its seed as it plays; reverb tail.",
          [] (FactoryPatch& p) {
              pluck (p, triangle, 0.6f, 0.3f);
              // The true passed to playSteps sets the evolve flag, which the other patterns leave
              // false.
              p.set ({ { "play_chance", 0.85f }, { "fxReverb_mix", 0.3f } })
                  .pattern (playSteps ({ 0, 2, 1, 3, 2, 0, 3, 1 }, true))
                  .effects ({ veskfx::reverb });
          } },
        { "Smear Field", "Texture", { "Ambient", "Experimental" }, "Random-shaped LFO on the morph, smeared into grains and a large reverb.",
          [] (FactoryPatch& p) {
              // Shape 5 in the slot is the LFO's random shape, not the enum's sine. The routing
              // moves "glide", the knob that blends the two shapes.
              p.set ({ { "shape", wave }, { "shape_b", noise }, { "engmode", 1 }, { "glide", 0.8f }, { "aattack", 0.7f },
                       { "arelease", 2.0f }, { "fxSmear_mix", 0.5f }, { "fxSmear_smear", 0.6f }, { "fxReverb_mix", 0.4f } })
                  .slot (0, Source::lfo, { { "shape", 5.0f }, { "rate", 0.2f }, { "depth", 1.0f } })
                  .route (0, "glide", 0.3f)
                  .effects ({ veskfx::smear, veskfx::reverb });
          } },
        { "Tape Air", "Texture", { "Hip Hop", "Ambient" }, "Engine AIR noise and CRUSH grit through tape saturation and a tape delay.",
          [] (FactoryPatch& p) {
              // air and crush are engine knobs and need no module; fxSat_ and fxDelay_ do, hence
              // both names in the effects list.
              p.set ({ { "shape", triangle }, { "engmode", 0 }, { "air", 0.5f }, { "crush", 0.3f }, { "cutoff", 0.55f },
                       { "aattack", 0.3f }, { "arelease", 1.2f }, { "fxSat_type", 1 }, { "fxDelay_type", 2 }, { "fxDelay_mix", 0.3f } })
                  .effects ({ veskfx::saturate, veskfx::delay });
          } },
        { "XY Weather", "Texture", { "Cinematic", "Experimental" }, "The X/Y pad steers cutoff and morph: move it to change the weather.",
          [] (FactoryPatch& p) {
              // An X/Y slot is aimed through its edges instead of route(). The right edge (1)
              // raises cutoff and the top edge (0) lowers "glide". The pad starts at 0.35, 0.6,
              // and the slot takes no knobs, so slot() sets no parameters for it.
              p.set ({ { "shape", saw }, { "shape_b", wave }, { "engmode", 1 }, { "cutoff", 0.5f }, { "resonance", 0.3f },
                       { "aattack", 0.5f }, { "arelease", 1.5f }, { "fxReverb_mix", 0.3f } })
                  .slot (2, Source::xy)
                  .xyEdge (2, 1, "cutoff", true)
                  .xyEdge (2, 0, "glide", false)
                  .xyPad (2, 0.35f, 0.6f)
                  .effects ({ veskfx::reverb });
          } },
        { "Resonant Drone", "Texture", { "Ambient", "Industrial" }, "The RERE8R resonates a minor chord out of a dark saw drone.",
          [] (FactoryPatch& p) {
              // The mode and chord are choices given by index. Without rere8r in the effects list
              // the fxRez_ values would be stored but the module's bypass would stay as it was.
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "cutoff", 0.4f }, { "aattack", 1.0f }, { "arelease", 2.5f },
                       { "fxRez_mode", 2 }, { "fxRez_chord", 1 }, { "fxRez_mix", 0.5f }, { "fxRez_decay", 3.0f } })
                  .effects ({ veskfx::rere8r });
          } },
    };
}
