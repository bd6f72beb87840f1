/*
 * Builds the string and percussive recipes as a list returned by value. An entry pairs its display
 * text with a captureless lambda that does nothing until it is called with a FactoryPatch, on
 * which it chains set, slot, route and effects. Parameters are addressed by string key, so the
 * compiler won't catch a misspelt one.
 */
#include "FactoryRecipes.h"

#include "engine/effects/FxRack.h"

using namespace factoryvoice;

std::vector<FactoryRecipe> stringsAndPercussiveRecipes()
{
    // The two import entries set just an effect and its mix, leaving the engines to the import.
    // Their trailing name has to match a branch in writeSourceNote, which returns an invalid file
    // for an unknown one.
    return {
        { "Ensemble Section", "Strings", { "Cinematic", "Pop" }, "Five-voice unison saws with a bowed attack, chorus and hall.",
          [] (FactoryPatch& p) {
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "univoices", 5 }, { "unidetune", 14.0f }, { "uniwidth", 0.9f },
                       { "cutoff", 0.58f }, { "aattack", 0.35f }, { "arelease", 0.8f }, { "fxReverb_type", 1 }, { "fxReverb_mix", 0.3f } })
                  .effects ({ veskfx::chorus, veskfx::reverb });
          } },
        { "Body Pizzicato", "Strings", { "Cinematic" }, "Short plucks through the three-formant BODY resonator of a wooden box.",
          [] (FactoryPatch& p) {
              // With both sustains at zero a held key still fades out; the filter envelope (0.1)
              // finishes before the amplitude one (0.35), so the brightness goes first.
              p.set ({ { "shape", triangle }, { "engmode", 0 }, { "body_mix", 0.7f }, { "body_f1", 300.0f }, { "body_f2", 1100.0f },
                       { "adecay", 0.35f }, { "asustain", 0.0f }, { "arelease", 0.3f }, { "cutoff", 0.55f }, { "filtenv", 0.3f },
                       { "fdecay", 0.1f }, { "fsustain", 0.0f } });
          } },
        { "Bowed Import", "Strings", { "Cinematic", "Ambient" }, "Imported from a synthesised bowed note: both engines fitted to it.",
          [] (FactoryPatch& p) { p.set ({ { "fxReverb_mix", 0.25f } }).effects ({ veskfx::reverb }); }, "bowed" },
        { "Swell Macro", "Strings", { "Cinematic" }, "MACRO 1 swells the section: cutoff and reverb rise together; an ENV slot shapes the bow.",
          [] (FactoryPatch& p) {
              // The slot number ties a source to its routes: slot 4 feeds cutoff and fxReverb_mix
              // from one macro, slot 5 feeds bright from an envelope. Renumber a slot and its
              // routes together.
              p.set ({ { "shape", saw }, { "shape_b", square }, { "engmode", 1 }, { "univoices", 3 }, { "unidetune", 10.0f },
                       { "cutoff", 0.45f }, { "aattack", 0.6f }, { "arelease", 1.0f }, { "fxReverb_mix", 0.25f } })
                  .slot (4, Source::macro, { { "macro", 0.4f } })
                  .route (4, "cutoff", 0.3f)
                  .route (4, "fxReverb_mix", 0.3f)
                  .slot (5, Source::env, { { "atk", 0.8f }, { "dec", 1.0f }, { "sus", 0.6f }, { "rel", 1.0f } })
                  .route (5, "bright", 0.3f)
                  .effects ({ veskfx::reverb });
          } },
        { "Reso Mallet", "Percussive", { "Ambient", "IDM" }, "A noise strike exciting the RESO filter's wooden modes.",
          [] (FactoryPatch& p) {
              // In this list engmode is 1 where shape_b is also set, and 0 where shape is set
              // alone.
              p.set ({ { "shape", noise }, { "shape_b", sine }, { "engmode", 1 }, { "filttype", reso }, { "filtreso_material", 6 },
                       { "filtreso_excite", 0.6f }, { "cutoff", 0.6f }, { "resonance", 0.7f }, { "adecay", 0.6f }, { "asustain", 0.0f },
                       { "arelease", 0.6f } });
          } },
        { "Plucked Import", "Percussive", { "Pop", "House" }, "Imported from a synthesised plucked string; its decay kept by the import.",
          [] (FactoryPatch& p) { p.set ({ { "fxDelay_mix", 0.18f } }).effects ({ veskfx::delay }); }, "pluck" },
        { "Ring Tom", "Percussive", { "Industrial", "Techno" }, "A tom whose pitch drops on an envelope, ring-modulated for metal.",
          [] (FactoryPatch& p) {
              // Slot 2's envelope has no sustain, so its push on pitch dies away within 0.15, well
              // before the 0.4 amplitude decay, and the tail rings at a settled pitch.
              p.set ({ { "shape", sine }, { "engmode", 0 }, { "fm_mode", 1 }, { "fm_amount", 0.35f }, { "fm_ratio", 3 },
                       { "adecay", 0.4f }, { "asustain", 0.0f }, { "arelease", 0.3f } })
                  .slot (2, Source::env, { { "atk", 0.001f }, { "dec", 0.15f }, { "sus", 0.0f }, { "rel", 0.1f } })
                  .route (2, "pitch", 0.3f);
          } },
        { "Noise Snap", "Percussive", { "Hip Hop", "Drum & Bass" }, "A band-passed noise snap with a short body and plate.",
          [] (FactoryPatch& p) {
              p.set ({ { "shape", noise }, { "shape_b", triangle }, { "engmode", 1 }, { "glide", 0.3f }, { "filttype", bp },
                       { "cutoff", 0.7f }, { "resonance", 0.2f }, { "adecay", 0.18f }, { "asustain", 0.0f }, { "arelease", 0.15f },
                       { "fxReverb_mix", 0.15f } })
                  .effects ({ veskfx::reverb });
          } },
    };
}
