/*
 * Recognises parameter and property names by their text alone. The two slot functions share
 * digitsEnd(), which finds where the number after "lfo" stops; the envelope test compares against
 * a fixed list.
 */
#include "state/StateKeys.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace veskstate
{
namespace
{
/** Position just past the run of decimal digits that starts at `from`. */
int digitsEnd (const juce::String& text, int from)
{
    const int length = text.length();
    int i = from;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}
} // namespace

bool isLfoParamId (const juce::String& id)
{
    if (! id.startsWith ("lfo"))
        return false;
    const int end = digitsEnd (id, 3);
    // "lfo12_rate" passes; "lfo_rate" has no digits, and "lfo7" ends before any underscore.
    return end > 3 && end < id.length() && id[end] == '_';
}

int lfoSlotIndexFromName (const juce::String& name)
{
    if (! name.startsWith ("lfo"))
        return -1;
    const int end = digitsEnd (name, 3);
    if (end == 3)
        return -1;
    // 64 bits and the cap after each digit keep a long run of digits from overflowing.
    juce::int64 value = 0;
    for (int i = 3; i < end; ++i)
        value = std::min<juce::int64> (value * 10 + (name[i] - '0'), 2147483647);
    // "lfo3_x" gives 2; "lfo0" gives -1, the same as no digits.
    return (int) (value - 1);
}
} // namespace veskstate

namespace vesksections
{
bool isEnvelopeParamId (const juce::String& id)
{
    static constexpr std::array<const char*, 17> ids {
        "aattack", "adecay", "asustain", "arelease", "aenvtimex", "fattack", "fdecay", "fsustain", "frelease",
        "fenvtimex", "filtenv", "f2_fattack", "f2_fdecay", "f2_fsustain", "f2_frelease", "f2_fenvtimex", "f2_filtenv"
    };
    const char* text = id.toRawUTF8();
    return std::any_of (ids.begin(), ids.end(), [text] (const char* e) { return std::strcmp (e, text) == 0; });
}
} // namespace vesksections
