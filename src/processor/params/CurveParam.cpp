/*
 * Translates between a parameter's raw position, its value and its text, with an optional response
 * curve in between. getText runs a position forward through the curve table and formats the
 * result, while getValueForText parses the text and goes backward through invertCurve. Values
 * stored by the framework arrive in valueChanged, which keeps the matching position for getValue.
 * The table pointer and that position are atomics, so readers take no lock.
 */
#include "processor/params/CurveParam.h"

#include "processor/params/ExactPosition.h"
#include "processor/params/NumberText.h"

#include <cmath>

namespace veskcurve
{
namespace
{
/** The framework's default text: as many decimals as the step needs. */
std::function<juce::String (float, int)> defaultStringFromValue (float interval)
{
    int decimals = 7;

    if (interval != 0.0f)
    {
        if (juce::approximatelyEqual (std::abs (interval - std::floor (interval)), 0.0f))
        {
            decimals = 0;
        }
        else
        {
            // Counts decimals by stripping trailing zeros from the step scaled by ten million:
            // 0.01 becomes 100000, loses five zeros and leaves 2 decimals. A step that rounds to 0
            // here would strip forever, hence the lower bound on decimals.
            auto v = std::abs (juce::roundToInt (interval * std::pow (10.0, 7)));
            while (v % 10 == 0 && decimals > 0)
            {
                --decimals;
                v /= 10;
            }
        }
    }

    return [decimals] (float value, int maximumLength)
    {
        const juce::String text (value, decimals);
        return maximumLength > 0 ? text.substring (0, maximumLength) : text;
    };
}

std::function<juce::String (float, int)> textFunctionOf (const juce::AudioParameterFloatAttributes& attributes,
                                                         float interval)
{
    if (auto f = attributes.getStringFromValueFunction())
        return f;
    return defaultStringFromValue (interval);
}

std::function<float (const juce::String&)> parseFunctionOf (const juce::AudioParameterFloatAttributes& attributes)
{
    if (auto f = attributes.getValueFromStringFunction())
        return f;
    return [] (const juce::String& text) { return veskparams::leadingNumber (text); };
}
} // namespace

Param::Param (const juce::ParameterID& parameterID,
              const juce::String& displayName,
              juce::NormalisableRange<float> valueRange,
              float defaultValue,
              const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, displayName, valueRange, defaultValue, attributes),
      stringFromValue (textFunctionOf (attributes, valueRange.interval)),
      valueFromString (parseFunctionOf (attributes)),
      // The default position, which is what the parameter state starts from.
      finitePosition (convertTo0to1 (defaultValue))
{
}

float Param::getValue() const
{
    return finitePosition.load (std::memory_order_relaxed);
}

void Param::valueChanged (float newValue)
{
    // Called with every value the framework stores; the one read is the last
    // finite one.
    if (std::isfinite (newValue))
        finitePosition.store (veskparams::exactPosition (*this, newValue), std::memory_order_relaxed);
}

Param::~Param() = default;

juce::String Param::getText (float normalisedValue, int maximumLength) const
{
    float y = normalisedValue;

    if (const float* table = curve.load (std::memory_order_acquire))
    {
        // Position 0.5 gives c = 255.5, halfway between points 255 and 256. Position 1 gives c =
        // 511; capping i at 510 keeps i + 1 inside the table and still yields the last point.
        const float c = juce::jlimit (0.0f, 1.0f, normalisedValue) * (float) (curvePoints - 1);
        const int i = std::min ((int) c, curvePoints - 2);
        y = table[i] + (table[i + 1] - table[i]) * (c - (float) i);
    }

    return stringFromValue (convertFrom0to1 (y), maximumLength);
}

float Param::getValueForText (const juce::String& text) const
{
    const float y = convertTo0to1 (valueFromString (text));

    // A curve that rises and falls can reach y at several positions, so the current one decides
    // between them.
    if (const float* table = curve.load (std::memory_order_acquire))
        return invertCurve (table, y, convertTo0to1 (get()));

    return y;
}

float Param::invertCurve (const float* table, float y, float cur) noexcept
{
    constexpr float w = 1.0f / (float) (curvePoints - 1);
    float best = 1.0e9f;
    float result = -1.0f;

    for (int i = 0; i < curvePoints - 1; ++i)
    {
        const float a = table[i];
        const float b = table[i + 1];
        // The small tolerance accepts a y that rounding has put just outside the segment; the
        // clamp below pulls the candidate back in.
        if (y < std::min (a, b) - 1.0e-6f || y > std::max (a, b) + 1.0e-6f)
            continue;

        const float lo = (float) i * w;
        // On a flat segment any position fits and the division would blow up, so the current
        // position is taken and clamped to the segment.
        float candidate = std::abs (b - a) < 1.0e-9f ? cur : lo + (y - a) / (b - a) * w;
        candidate = juce::jlimit (lo, lo + w, candidate);

        if (std::abs (candidate - cur) < best)
        {
            best = std::abs (candidate - cur);
            result = candidate;
        }
    }

    // Still -1 when no segment contains y. In that case best is untouched too, so the second
    // search can reuse it.
    if (result >= 0.0f)
        return result;

    float nearest = 1.0e9f;
    for (int j = 0; j < curvePoints; ++j)
        nearest = std::min (nearest, std::abs (table[j] - y));

    // With outputs from 0.2 to 0.6 and y = 0.9, the points at 0.6 qualify, and the one closest to
    // cur wins.
    for (int j = 0; j < curvePoints; ++j)
    {
        if (std::abs (table[j] - y) > nearest + 1.0e-7f)
            continue;

        const float candidate = (float) j * w;
        if (std::abs (candidate - cur) < best)
        {
            best = std::abs (candidate - cur);
            result = candidate;
        }
    }

    return juce::jlimit (0.0f, 1.0f, result);
}
} // namespace veskcurve
