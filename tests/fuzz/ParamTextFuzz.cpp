// Every parameter's text-to-value reader: the first two bytes pick the
// parameter, the rest is the text a user or host types in. The value read is
// finite and inside the parameter's range, and the patch plays finite with it.
// The same text then arrives as a host's plain number for a knob ("nan",
// "1e999"): one that is no number leaves the knob where it was.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    auto& processor = veskfuzz::freshProcessor();
    const auto& parameters = processor.getParameters();
    auto* parameter = parameters[(int) ((data[0] | (data[1] << 8)) % parameters.size())];
    const auto text = veskfuzz::textOf (data + 2, size - 2);

    const float value = parameter->getValueForText (text);
    veskfuzz::require (std::isfinite (value) && value >= 0.0f && value <= 1.0f,
                       "text reads as a normalised value in [0, 1]");

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
    veskfuzz::requireParametersInRange();

    // The value shown for it reads back without drifting out of range.
    const float again = parameter->getValueForText (parameter->getText (value, 1024));
    veskfuzz::require (std::isfinite (again) && again >= 0.0f && again <= 1.0f,
                       "the shown text reads back in range");

    if (auto* knob = dynamic_cast<veskcurve::Param*> (parameter))
    {
        const float held = parameter->getValue();
        const float plain = (float) std::strtod (text.toRawUTF8(), nullptr);
        parameter->setValueNotifyingHost (knob->convertTo0to1 (plain));
        if (std::isnan (plain))
            veskfuzz::require (parameter->getValue() == held, "automation that is no number keeps the value");
        veskfuzz::requireParametersInRange();
    }

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    notes.addEvent (juce::MidiMessage::noteOn (1, 72, 0.5f), 3);
    veskfuzz::renderAndRequireFinite (4, &notes);
    return 0;
}
