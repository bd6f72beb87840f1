#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace veskcurve
{
/** A float host parameter that can carry a user response curve.

    The host keeps storing and automating the raw normalised position. While a
    curve is attached, the value the user reads and types is that position
    passed through the curve, which is how the audio side reads it too, so the
    text always names the value the engine uses.

    The curve table belongs to the curve bank, which swaps in a whole new table
    (or null) rather than rewriting one in place; a reader loads the pointer
    once per call and so never sees a half-written curve. */
class Param : public juce::AudioParameterFloat
{
public:
    static constexpr int curvePoints = 512;

    Param (const juce::ParameterID& parameterID,
           const juce::String& displayName,
           juce::NormalisableRange<float> valueRange,
           float defaultValue,
           const juce::AudioParameterFloatAttributes& attributes);

    ~Param() override;

    /** The response curve (512 outputs 0..1 for the inputs i / 511), or null. */
    std::atomic<const float*> curve { nullptr };

    /** Stored with the curve by the bank, for others to read. */
    std::atomic<std::uint8_t> curveFlag { 0 };

    const std::function<juce::String (float, int)> stringFromValue;
    const std::function<float (const juce::String&)> valueFromString;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** The position the host, the parameter state and the editor read, one
        that converts back to exactly the value held, so the parameter state
        holds and saves the very value the parameter does. A position that is
        no finite number (a host automating "nan") is refused: the parameter
        keeps the value it had, so nothing downstream ever plays or saves it. */
    float getValue() const override;

    /** The position whose curve output is `target`, of all such positions the
        one nearest `current`; where the curve never reaches `target`, the curve
        point nearest to it. Exposed for the curve bank and the tests. */
    static float invertCurve (const float* table, float target, float current) noexcept;

protected:
    void valueChanged (float newValue) override;

private:
    /** The position of the last finite value stored. */
    std::atomic<float> finitePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Param)
};
} // namespace veskcurve
