/*
 * Voices four Pad and four Keys presets, two of which load a scale from the texts held here. The
 * tuning is stored in the processor's state beside the parameters, so a recipe may set it before
 * or after its knobs. Felt Upright is the one entry with a source note, "felt"; that note has to
 * be imported before its lambda runs, because the lambda merely adds reverb on top. In the other
 * rows the sourceNote field stays null.
 */
#include "FactoryRecipes.h"

#include "engine/effects/FxRack.h"

using namespace factoryvoice;

namespace
{
// Just intonation on C, as a Scala file states it.
const char* justScale = "! just.scl\nFive-limit just intonation\n12\n!\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n8/5\n5/3\n9/5\n15/8\n2/1\n";
// Nineteen equal steps to the octave.
const char* nineteenScale = "! 19edo.scl\n19 equal divisions of the octave\n19\n!\n"
                            "63.15789\n126.31579\n189.47368\n252.63158\n315.78947\n378.94737\n442.10526\n505.26316\n"
                            "568.42105\n631.57895\n694.73684\n757.89474\n821.05263\n884.21053\n947.36842\n1010.52632\n"
                            "1073.68421\n1136.84211\n2/1\n";
} // namespace

std::vector<FactoryRecipe> padAndKeysRecipes()
{
    return {
        { "Morph Horizon", "Pad", { "Ambient", "Cinematic" }, "Both engines blended while an MSEG slowly morphs the wavetable position.",
          [] (FactoryPatch& p) {
              // The curve's nodes read as position and height: up from 0 to 1 at the halfway
              // point, then back to 0. Starting and ending at the same height means a repeat joins
              // without a jump. Slot 7 owns the "lfo8_" knobs, and the curve and the routing must
              // name the same slot.
              p.set ({ { "shape", wave }, { "shape_b", saw }, { "engmode", 1 }, { "glide", 0.5f }, { "bright", 0.35f },
                       { "aattack", 1.2f }, { "arelease", 2.0f }, { "cutoff", 0.6f }, { "fxReverb_mix", 0.35f }, { "fxReverb_size", 0.8f } })
                  .slot (7, Source::mseg, { { "rate", 0.08f }, { "depth", 1.0f } })
                  .mseg (7, "N 0,0 0.5,1 1,0 | 0 0 | 1 1")
                  .route (7, "position", 0.5f)
                  .effects ({ veskfx::reverb });
          } },
        { "Shimmer Choir", "Pad", { "Ambient", "Trance" }, "A formant-voiced engine in a shimmering reverb, chorus-widened.",
          [] (FactoryPatch& p) {
              // "formant" here is an engine knob, unrelated to the formant filter type, which this
              // patch doesn't select. The effects list says which modules to switch on; it passes
              // no order for the chain.
              p.set ({ { "shape", triangle }, { "formant", 0.55f }, { "soft", 0.3f }, { "engmode", 0 }, { "univoices", 3 },
                       { "unidetune", 9.0f }, { "aattack", 0.9f }, { "arelease", 2.5f }, { "fxReverb_type", 2 },
                       { "fxReverb_shimmer", 0.4f }, { "fxReverb_mix", 0.4f }, { "fxChorus_mix", 0.3f } })
                  .effects ({ veskfx::chorus, veskfx::reverb });
          } },
        { "Dark Matter", "Pad", { "Cinematic", "Industrial" }, "Filter 2 in parallel as a band-pass, both filters drifting on slow LFOs.",
          [] (FactoryPatch& p) {
              // Filter 2 has its own switch, and setting the f2_ knobs doesn't turn it on, hence
              // filter2(). The two LFOs run at different rates, 0.06 and 0.1, and have different
              // shapes, so the two cutoffs don't move in step.
              p.filter2()
                  .set ({ { "shape", saw }, { "shape_b", rect }, { "engmode", 1 }, { "cutoff", 0.38f }, { "resonance", 0.3f },
                          { "f2_filttype", bp }, { "f2_cutoff", 0.55f }, { "f2_resonance", 0.45f }, { "filt2route", 1 },
                          { "aattack", 1.5f }, { "arelease", 3.0f } })
                  .slot (0, Source::lfo, { { "rate", 0.06f }, { "depth", 1.0f } })
                  .slot (1, Source::lfo, { { "shape", 6.0f }, { "rate", 0.1f }, { "depth", 1.0f } })
                  .route (0, "cutoff", 0.15f)
                  .route (1, "f2_cutoff", 0.2f);
          } },
        { "Nineteen Haze", "Pad", { "Ambient", "Experimental" }, "A soft pad in nineteen equal steps to the octave (microtuning).",
          [] (FactoryPatch& p) {
              // In Scala text a pitch with a decimal point is in cents. One step is 1200 / 19 =
              // 63.15789, and eleven steps give 694.73684, the nearest this scale comes to a pure
              // fifth of about 702. The starting note isn't listed, and the closing 2/1 is the
              // octave at which the scale repeats, making nineteen entries.
              p.tuning ("19edo", nineteenScale)
                  .set ({ { "shape", sine }, { "shape_b", triangle }, { "engmode", 1 }, { "univoices", 4 }, { "unidetune", 12.0f },
                          { "aattack", 0.8f }, { "arelease", 2.0f }, { "fxDelay_mix", 0.25f }, { "fxReverb_mix", 0.35f } })
                  .effects ({ veskfx::delay, veskfx::reverb });
          } },
        { "Electric Tines", "Keys", { "Pop", "Hip Hop" }, "Sine FM at a 14:1 ratio for the tine's bark, decaying into a warm body.",
          [] (FactoryPatch& p) {
              // Two decays split the sound: the ENV slot drops fm_amount over 0.25 while the
              // amplitude takes 1.4, so the bright attack fades well before the body. With
              // asustain at 0 a held note still dies away.
              p.set ({ { "shape", sine }, { "engmode", 0 }, { "fm_amount", 0.3f }, { "fm_ratio", 14 }, { "adecay", 1.4f },
                       { "asustain", 0.0f }, { "arelease", 0.4f }, { "fxChorus_type", 2 }, { "fxChorus_mix", 0.25f } })
                  .slot (2, Source::env, { { "atk", 0.001f }, { "dec", 0.25f }, { "sus", 0.0f }, { "rel", 0.2f } })
                  .route (2, "fm_amount", 0.5f)
                  .effects ({ veskfx::chorus });
          } },
        { "Felt Upright", "Keys", { "Pop", "Cinematic" }, "Imported from a synthesised felt piano note, then softened.",
          [] (FactoryPatch& p) { p.set ({ { "fxReverb_mix", 0.2f } }).effects ({ veskfx::reverb }); }, "felt" },
        { "Clav Funk", "Keys", { "House", "Hip Hop" }, "A pulse clav with a snappy filter envelope and a comb filter's twang.",
          [] (FactoryPatch& p) {
              // pw goes with the rect shape. The filter envelope falls to 0 in 0.12, well inside
              // the amplitude decay of 0.5, which puts the snap at the front of the note; asustain
              // then holds a quiet 0.2.
              p.set ({ { "shape", rect }, { "pw", 0.7f }, { "engmode", 0 }, { "filttype", comb }, { "cutoff", 0.55f }, { "resonance", 0.4f },
                       { "filtenv", 0.5f }, { "fdecay", 0.12f }, { "fsustain", 0.0f }, { "adecay", 0.5f }, { "asustain", 0.2f } });
          } },
        { "Just Organ", "Keys", { "Rock", "Experimental" }, "A drawbar-like organ in five-limit just intonation, with rotary-ish chorus.",
          [] (FactoryPatch& p) {
              // The scale is written in ratios, so its thirds and fifths are pure: 5/4 is about
              // 386 cents against 400 in equal temperament, and 3/2 about 702 against 700. Full
              // sustain and a short release make notes start and stop like organ keys.
              p.tuning ("just", justScale)
                  .set ({ { "shape", sine }, { "shape_b", square }, { "engmode", 1 }, { "glide", 0.3f }, { "full", 0.8f },
                          { "asustain", 1.0f }, { "arelease", 0.05f }, { "fxChorus_rate", 5.5f }, { "fxChorus_mix", 0.4f } })
                  .effects ({ veskfx::chorus });
          } },
    };
}
