/*
 * Voices four Bass and four Lead presets as table rows, each pairing the preset's metadata with a
 * lambda that captures nothing and so fits the plain function pointer in FactoryRecipe. Building
 * the list touches no processor; the sound is made when a caller runs voice on a FactoryPatch. A
 * lambda sets plain parameter values, then adds modulation slots, routings and effects where the
 * sound needs them. Parameters it doesn't name keep what the patch already held, so the result
 * depends on the starting patch.
 */
#include "FactoryRecipes.h"

#include "engine/effects/FxRack.h"

using namespace factoryvoice;

std::vector<FactoryRecipe> bassAndLeadRecipes()
{
    return {
        { "Sub Anchor", "Bass", { "House", "Techno" }, "A round sine-and-saw bass in mono glide, the low-pass opened by its envelope.",
          [] (FactoryPatch& p) {
              // Shapes pass as their enum index, so saw is 0 and sine is 5. The slide between
              // notes comes from glidemode and glidetime; "glide" is a separate knob that
              // accompanies the second shape. engmode is not named and keeps its earlier value.
              p.set ({ { "shape", saw }, { "shape_b", sine }, { "glide", 0.6f }, { "glidemode", 2 }, { "glidetime", 0.06f },
                       { "cutoff", 0.42f }, { "resonance", 0.2f }, { "filtenv", 0.35f }, { "fdecay", 0.25f }, { "fsustain", 0.2f },
                       { "asustain", 1.0f }, { "arelease", 0.08f } });
          } },
        { "Reese Drift", "Bass", { "Drum & Bass", "Bass Music" }, "Seven detuned saws, a slow LFO breathing on the ladder filter, saturated.",
          [] (FactoryPatch& p) {
              // Setting fxSat_drive doesn't lift the module's bypass; the effects call at the end
              // does that. Slot 0 must match in slot() and route(), or the routing would follow a
              // different source.
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "univoices", 7 }, { "unidetune", 22.0f }, { "uniwidth", 0.8f },
                       { "filttype", ladder }, { "cutoff", 0.45f }, { "resonance", 0.25f }, { "fxSat_drive", 0.4f } })
                  .slot (0, Source::lfo, { { "rate", 0.12f }, { "depth", 1.0f } })
                  .route (0, "cutoff", 0.18f)
                  .effects ({ veskfx::saturate });
          } },
        { "FM Growl", "Bass", { "Dubstep", "Bass Music" }, "Self-FM at a 2:1 ratio, the FM amount wobbled by a synced LFO, folded by GRIND.",
          [] (FactoryPatch& p) {
              // The LFO is synced by a fraction, syncnum over syncden, here 1/8. It moves
              // fm_amount around the 0.45 set above.
              p.set ({ { "shape", sine }, { "engmode", 0 }, { "fm_amount", 0.45f }, { "fm_ratio", 4 }, { "fm_feedback", 0.2f },
                       { "cutoff", 0.6f }, { "fxGrind_grind", 0.3f }, { "fxGrind_mix", 0.6f } })
                  .slot (0, Source::lfo, { { "syncon", 1.0f }, { "syncnum", 1.0f }, { "syncden", 8.0f }, { "depth", 1.0f } })
                  .route (0, "fm_amount", 0.35f)
                  .effects ({ veskfx::grind });
          } },
        { "Acid Steps", "Bass", { "Techno", "Electro" }, "A diode filter at high resonance, its cutoff stepped by a 16-step STEP source.",
          [] (FactoryPatch& p) {
              // Slot index 1 addresses the "lfo2_" ids and is repeated in slot, steps and route.
              // The sixteen values set the sequence length to 16, and none is negative.
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "filttype", diode }, { "cutoff", 0.35f }, { "resonance", 0.7f },
                       { "filtenv", 0.4f }, { "fdecay", 0.18f }, { "fsustain", 0.0f } })
                  .slot (1, Source::step, { { "syncon", 1.0f }, { "syncnum", 1.0f }, { "syncden", 16.0f } })
                  .steps (1, { 0.9f, 0.1f, 0.5f, 0.0f, 0.8f, 0.2f, 0.6f, 0.3f, 1.0f, 0.0f, 0.4f, 0.7f, 0.1f, 0.9f, 0.3f, 0.5f })
                  .route (1, "cutoff", 0.25f);
          } },
        { "Glass Lead", "Lead", { "Pop", "Synthwave" }, "A bright square with delayed vibrato from an LFO, chorus and a dotted delay.",
          [] (FactoryPatch& p) {
              // Routing depth runs from -1 to 1, and pitch needs very little of it for vibrato:
              // 0.004 is a two-hundredth of the 0.8 that Laser Zap uses on the same target.
              p.set ({ { "shape", square }, { "shape_b", triangle }, { "glide", 0.3f }, { "cutoff", 0.75f }, { "resonance", 0.15f },
                       { "fxChorus_mix", 0.3f }, { "fxDelay_time", 0.375f }, { "fxDelay_mix", 0.22f }, { "fxDelay_feedback", 0.35f } })
                  .slot (0, Source::lfo, { { "rate", 0.45f }, { "depth", 1.0f } })
                  .route (0, "pitch", 0.004f)
                  .effects ({ veskfx::chorus, veskfx::delay });
          } },
        { "Supersaw Lift", "Lead", { "Trance", "Pop" }, "Nine unison saws, wide, in a hall reverb; the classic anthem lead.",
          [] (FactoryPatch& p) {
              // The wide sound comes from unison inside the engine, so no modulation slot is used.
              // The reverb type is a choice given by index.
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "univoices", 9 }, { "unidetune", 28.0f }, { "uniwidth", 1.0f },
                       { "cutoff", 0.8f }, { "aattack", 0.01f }, { "arelease", 0.35f }, { "fxReverb_type", 1 },
                       { "fxReverb_mix", 0.25f }, { "fxReverb_size", 0.7f } })
                  .effects ({ veskfx::reverb });
          } },
        { "Vowel Talker", "Lead", { "Electro", "Experimental" }, "The formant filter swept between vowels by a triangle LFO.",
          [] (FactoryPatch& p) {
              // The two "shape" keys are different parameters: the first is the engine's, the one
              // in slot() becomes "lfo1_shape". Their numbering differs too, since a triangle is 1
              // for the LFO and 2 in the Shape enum.
              p.set ({ { "shape", saw }, { "engmode", 0 }, { "filttype", formant }, { "cutoff", 0.5f }, { "resonance", 0.5f } })
                  .slot (0, Source::lfo, { { "shape", 1.0f }, { "rate", 0.35f }, { "depth", 1.0f } })
                  .route (0, "cutoff", 0.4f);
          } },
        { "Mono Portamento", "Lead", { "Synthwave", "Rock" }, "A driven mono lead that glides between notes through tape saturation.",
          [] (FactoryPatch& p) {
              // glidemode matches Sub Anchor's, with twice its glidetime (0.12 against 0.06).
              // drive belongs to the voice, while fxSat_drive needs the saturate module switched
              // on.
              p.set ({ { "shape", saw }, { "shape_b", square }, { "glide", 0.5f }, { "glidemode", 2 }, { "glidetime", 0.12f },
                       { "drive", 0.4f }, { "cutoff", 0.62f }, { "resonance", 0.3f }, { "fxSat_type", 1 }, { "fxSat_drive", 0.5f } })
                  .effects ({ veskfx::saturate });
          } },
    };
}
