/*
 * Converts a PROC stage's 0..1 amount to text in the unit of its type, and typed text back to an
 * amount. The two switches are inverses case by case, so a formula changed in one has to change in
 * the other. Both directions limit the amount to 0..1, and procAmount binds them to a type as a
 * pair for a value box.
 */
#include "ui/modulation/ProcAmountText.h"

#include "engine/modulation/SlotOutput.h"
#include "processor/params/NoteNames.h"
#include "processor/params/NumberText.h"

#include <cmath>

namespace
{
using Proc = tarvol::ProcType;

juce::String signedText (float value) { return (value >= 0.0f ? "+" : "") + veskparams::fixedText (value, 2); }

/** The typed number, after the prefix a SCALE or CLAMP readout carries. */
float typedNumber (const juce::String& text)
{
    // Lower-casing first lets "X2" match the "x" prefix too.
    auto t = text.trim().toLowerCase();
    if (t.startsWith ("+/-"))
        t = t.substring (3);
    else if (t.startsWith ("x"))
        t = t.substring (1);
    return veskparams::leadingNumber (t);
}
} // namespace

juce::String procAmtReadout (int type, double amount, bool x10)
{
    const float d = juce::jlimit (0.0f, 1.0f, (float) amount);
    switch (type)
    {
        // An amount of 0 reads 2 levels and 1 reads 65. Typing 16 gives (16 - 2) / 63 = 0.222,
        // which reads 16 again.
        case (int) Proc::quantize:
            return juce::String (juce::jlimit (2, 65, veskparams::roundAway (d * 63.0f + 2.0f))) + " lvl";
        // The full knob spans half a second, so 0.5 reads as 0.25 s and the way back doubles the
        // seconds.
        case (int) Proc::slew: return tarvol::envTimeText (d * 0.5f);
        case (int) Proc::curve: return signedText ((d - 0.5f) * 2.0f * 3.0f);
        // Runs backwards: 0 is +/-1.00 and 0.75 is +/-0.25. The range stops at 0.02, so amounts
        // from 0.98 up read alike.
        case (int) Proc::clamp: return "+/-" + veskparams::fixedText (juce::jmax (1.0f - d, 0.02f), 2);
        case (int) Proc::sampleHold: return tarvol::envTimeText (d * 2.0f + 0.02f);
        // An amount of 0.5 reads x1.00, or x10.00 in the wide range.
        case (int) Proc::scale: return "x" + veskparams::fixedText (d * (x10 ? 20.0f : 2.0f), 2);
        case (int) Proc::offset: return signedText (d * 2.0f - 1.0f);
        default: return veskparams::fixedText (d, 2);
    }
}

double procAmtFromText (int type, const juce::String& text, bool x10)
{
    const float v = typedNumber (text);
    const auto amount = [&]() -> float {
        switch (type)
        {
            case (int) Proc::quantize: return v < 2.0f ? 0.0f : (juce::jmin (v, 65.0f) - 2.0f) / 63.0f;
            case (int) Proc::slew: return veskSecsFromText (text) * 2.0f;
            case (int) Proc::curve: return v / 6.0f + 0.5f;
            // The sign is ignored, so -0.25 and 0.25 both give 0.75; a typed 0 gives 0.98.
            case (int) Proc::clamp: return 1.0f - juce::jmax (std::abs (v), 0.02f);
            case (int) Proc::sampleHold: return (veskSecsFromText (text) - 0.02f) * 0.5f;
            case (int) Proc::scale: return v / (x10 ? 20.0f : 2.0f);
            case (int) Proc::offset: return (v + 1.0f) * 0.5f;
            default: return v;
        }
    }();
    return (double) juce::jlimit (0.0f, 1.0f, amount);
}

namespace veskknobtext
{
Pair procAmount (int type, std::function<bool()> x10)
{
    return { [type, x10] (double value) { return procAmtReadout (type, value, x10()); },
             [type, x10] (const juce::String& text) { return procAmtFromText (type, text, x10()); } };
}
} // namespace veskknobtext
