/*
 * Voices four SFX presets, which get their movement from strong pitch modulation, and four
 * Template presets meant as starting points. The templates have an empty genre list and name few
 * parameters, so more of their sound comes from the patch they are applied to than in the fuller
 * recipes. One modulation slot may feed several targets, and several slots may be active at once;
 * the slot number ties source, shape and routing together.
 */
#include "FactoryRecipes.h"

#include "engine/effects/FxRack.h"

using namespace factoryvoice;

std::vector<FactoryRecipe> sfxAndTemplateRecipes()
{
    return {
        { "Long Riser", "SFX", { "Trance", "Cinematic" }, "An MSEG ramps pitch and cutoff up over bars; noise and reverb on top.",
          [] (FactoryPatch& p) {
              // The curve climbs to 0.6 over the first 0.7 of its length and covers the last 0.4
              // in the remaining 0.3, so the rise gets steeper towards the end. One slot drives
              // two targets, with cutoff at twice the depth of pitch (0.6 against 0.3).
              p.set ({ { "shape", saw }, { "shape_b", noise }, { "engmode", 1 }, { "glide", 0.3f }, { "univoices", 4 },
                       { "unidetune", 20.0f }, { "cutoff", 0.3f }, { "fxReverb_mix", 0.35f } })
                  .slot (7, Source::mseg, { { "rate", 0.05f }, { "depth", 1.0f } })
                  .mseg (7, "N 0,0 0.7,0.6 1,1 | 0 0 | 1 1")
                  .route (7, "pitch", 0.3f)
                  .route (7, "cutoff", 0.6f)
                  .effects ({ veskfx::reverb });
          } },
        { "Laser Zap", "SFX", { "Electro", "Drum & Bass" }, "A fast ENV slot drops the pitch of an FM sine for a zap.",
          [] (FactoryPatch& p) {
              // The pitch envelope decays in 0.12, about half the amplitude's 0.25, so the drop
              // finishes while the note can still be heard. Both sustains are 0, which makes a
              // held key sound once and fade.
              p.set ({ { "shape", sine }, { "engmode", 0 }, { "fm_amount", 0.25f }, { "fm_ratio", 5 }, { "adecay", 0.25f },
                       { "asustain", 0.0f }, { "arelease", 0.2f } })
                  .slot (2, Source::env, { { "atk", 0.001f }, { "dec", 0.12f }, { "sus", 0.0f }, { "rel", 0.1f } })
                  .route (2, "pitch", 0.8f);
          } },
        { "Bit Storm", "SFX", { "Industrial", "Dubstep" }, "GRIND's bitcrusher and sample-rate reduction stepped by a STEP source.",
          [] (FactoryPatch& p) {
              // The STEP source is routed to pitch at depth 0.2, and its values have both signs,
              // so 1.0 and -1.0 push it in opposite directions while 0.0 leaves it alone. Six
              // values make the sequence six steps long. The fxGrind_ knobs hold fixed values.
              p.set ({ { "shape", square }, { "engmode", 0 }, { "fxGrind_type", 3 }, { "fxGrind_bits", 5.0f }, { "fxGrind_mix", 0.8f } })
                  .slot (1, Source::step, { { "syncon", 1.0f }, { "syncnum", 1.0f }, { "syncden", 8.0f } })
                  .steps (1, { 1.0f, -0.5f, 0.3f, -1.0f, 0.7f, 0.0f })
                  .route (1, "pitch", 0.2f)
                  .effects ({ veskfx::grind });
          } },
        { "Siren Sweep", "SFX", { "Drum & Bass", "Experimental" }, "A square LFO swings the pitch for an alarm, flanged.",
          [] (FactoryPatch& p) {
              // Shape 2 is the LFO's square, so the pitch jumps between two levels instead of
              // sliding. The flanger is type 1 of the chorus module, which is why chorus is
              // switched on.
              p.set ({ { "shape", triangle }, { "engmode", 0 }, { "fxChorus_type", 1 }, { "fxChorus_mix", 0.4f } })
                  .slot (0, Source::lfo, { { "shape", 2.0f }, { "rate", 0.35f }, { "depth", 1.0f } })
                  .route (0, "pitch", 0.15f)
                  .effects ({ veskfx::chorus });
          } },
        { "Init Subtractive", "Template", {}, "A clean start: one saw engine, low-pass with envelope, nothing else.",
          [] (FactoryPatch& p) {
              // No slot, routing or effect is touched, so anything already active in the patch
              // would stay active.
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "cutoff", 0.7f }, { "filtenv", 0.2f } });
          } },
        { "Init FM", "Template", {}, "A start for FM: sine carrier at 1:1, FM amount on an ENV slot.",
          [] (FactoryPatch& p) {
              // fm_ratio isn't named and keeps the patch's value. The envelope adds to a base
              // fm_amount of 0.2 and settles at a sustain of 0.3.
              p.set ({ { "shape", sine }, { "engmode", 0 }, { "fm_amount", 0.2f } })
                  .slot (2, Source::env, { { "atk", 0.001f }, { "dec", 0.4f }, { "sus", 0.3f }, { "rel", 0.3f } })
                  .route (2, "fm_amount", 0.3f);
          } },
        { "Init Macro Desk", "Template", {}, "Four MACRO slots ready on brightness, cutoff, morph and reverb.",
          [] (FactoryPatch& p) {
              // The macros take the last four slots, 8 to 11, leaving the lower ones free. "glide"
              // is the morph between the two shapes, and its negative depth makes that macro pull
              // it down as the others push up. Reverb is switched on so that the fourth macro can
              // be heard.
              p.set ({ { "shape", saw }, { "shape_b", square }, { "engmode", 1 }, { "cutoff", 0.6f } })
                  .slot (8, Source::macro)
                  .route (8, "bright", 0.4f)
                  .slot (9, Source::macro)
                  .route (9, "cutoff", 0.4f)
                  .slot (10, Source::macro)
                  .route (10, "glide", -0.5f)
                  .slot (11, Source::macro)
                  .route (11, "fxReverb_mix", 0.5f)
                  .effects ({ veskfx::reverb });
          } },
        { "Init Post Chain", "Template", {}, "The POST chain set up: COMP, EQ and IMAGE on before the limiter, for finishing.",
          [] (FactoryPatch& p) {
              // Stages 0, 1 and 2 are COMP, EQ and IMAGE. The compressor and image knobs are set
              // here; the EQ is switched on with the settings the patch already has.
              p.set ({ { "shape", saw }, { "shape_b", sine }, { "engmode", 1 }, { "cutoff", 0.65f }, { "postComp_depth", 0.4f },
                       { "postImg_width", 1.3f }, { "postImg_space", 0.2f } })
                  .post ({ 0, 1, 2 });
          } },
    };
}
