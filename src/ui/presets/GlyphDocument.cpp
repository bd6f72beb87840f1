// Reading a preset document for its glyph: stored values, Base64 float
// tables and the modulation sweep of one target. All of it is outside input.
#include "state/LeadingInteger.h"
#include "ui/presets/GlyphData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Gives -1 for '=' as well, so decodeBase64 has to handle padding before it looks a character up.
int base64Value (juce::juce_wchar c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return (int) (c - 'A');
    if (c >= 'a' && c <= 'z')
        return (int) (c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return (int) (c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

/** Strict standard Base64: whole groups of four, padding only at the very end. */
bool decodeBase64 (const juce::String& text, std::vector<uint8_t>& bytes)
{
    // length counts characters, and the walk below steps by character too, so a multi-byte
    // character takes one place and is refused by the lookup.
    const int length = text.length();
    if (length == 0 || length % 4 != 0)
        return false;
    bytes.clear();
    bytes.reserve ((size_t) length / 4 * 3);
    auto p = text.getCharPointer();
    for (int group = 0; group < length / 4; ++group)
    {
        const bool last = group == length / 4 - 1;
        int v[4];
        int padding = 0;
        for (int i = 0; i < 4; ++i)
        {
            const auto c = p.getAndAdvance();
            // Only the last two places of the last group take padding; any other '=' falls through
            // to base64Value and is refused.
            if (c == '=' && last && i >= 2)
            {
                ++padding;
                v[i] = 0;
                continue;
            }
            if (padding > 0)
                return false; // a character after padding
            v[i] = base64Value (c);
            if (v[i] < 0)
                return false;
        }
        // Four 6-bit values make 24 bits, sent out high byte first. In "Pw==" P is 15 and w is 48,
        // giving 0x3F0000; two paddings leave only the byte 0x3F.
        const uint32_t bits = ((uint32_t) v[0] << 18) | ((uint32_t) v[1] << 12) | ((uint32_t) v[2] << 6) | (uint32_t) v[3];
        bytes.push_back ((uint8_t) (bits >> 16));
        if (padding < 2)
            bytes.push_back ((uint8_t) (bits >> 8));
        if (padding < 1)
            bytes.push_back ((uint8_t) bits);
    }
    return true;
}
} // namespace

// Example for count 1: "AACAPw==" has 8 characters, room for 6 bytes, which passes the early size
// test; it decodes to 00 00 80 3F, exactly 4 bytes, and reads as 1.0. A count of 0 never succeeds,
// because empty text is refused and a valid group yields at least one byte.
bool veskGlyphDecodeFloats (const juce::String& text, int count, std::vector<float>& out)
{
    if (text.isEmpty() || count < 0)
        return false;
    // A text that cannot hold the count is refused before decoding a byte.
    if ((int64_t) text.length() / 4 * 3 < (int64_t) count * 4)
        return false;
    std::vector<uint8_t> bytes;
    if (! decodeBase64 (text, bytes) || bytes.size() != (size_t) count * 4)
        return false;
    // The first write to out: every failure has returned by now.
    out.resize ((size_t) count);
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto* b = bytes.data() + 4 * i;
        // Built with shifts, so the result does not depend on the host's byte order; memcpy then
        // reinterprets the bits without breaking aliasing rules.
        const uint32_t bits = (uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        out[i] = std::isfinite (value) ? value : 0.0f;
    }
    return true;
}

// The map is not cleared first, and a later PARAM with the same id replaces an earlier one. A
// PARAM without a value is stored as 0, which then hides the parameter's default in get.
void VeskXmlParamMap::build (const juce::XmlElement& root)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value", 0.0);
}

float VeskXmlParamMap::get (const juce::String& id, juce::AudioProcessorValueTreeState& state) const
{
    if (const auto it = values.find (id); it != values.end())
    {
        // Tested after narrowing, so a double far beyond float range, such as 1e300, reads as 0
        // too.
        const auto value = (float) it->second;
        return std::isfinite (value) ? value : 0.0f;
    }
    // getDefaultValue is normalised to 0..1, while stored values are in the parameter's own units,
    // hence the conversion.
    if (auto* param = state.getParameter (id))
        return param->convertFrom0to1 (param->getDefaultValue());
    return 0.0f;
}

int VeskXmlParamMap::getTruncated (const juce::String& id, juce::AudioProcessorValueTreeState& state, int lo, int hi) const
{
    // get never returns NaN, which clamp would pass on to the cast. lo must not exceed hi.
    return (int) std::clamp (get (id, state), (float) lo, (float) hi);
}

VeskEngineParams paramsFromPresetXml (const VeskXmlParamMap& map, juce::AudioProcessorValueTreeState& state,
                                      bool engineB, float shapeInfOverride)
{
    const juce::String suffix = engineB ? "_b" : "";
    // The engine would never see a value outside its parameter's range, so
    // neither does the renderer, whatever the file holds.
    const auto value = [&] (const char* name)
    {
        // Engine B's parameters carry the same names with "_b" appended. An id the state does not
        // know has no range, so its value is returned unclipped.
        const auto id = name + suffix;
        const float v = map.get (id, state);
        if (auto* param = state.getParameter (id))
            return param->getNormalisableRange().getRange().clipValue (v);
        return v;
    };
    VeskEngineParams p;
    p.bright = value ("bright");
    p.soft = value ("soft");
    p.full = value ("full");
    p.jag = value ("jag");
    p.warp = value ("warp");
    p.stretch = value ("stretch");
    p.drive = value ("drive");
    p.formant = value ("formant");
    p.shape = map.getTruncated ("shape" + suffix, state, shapeSaw, shapeDraw);
    p.shape2 = map.getTruncated ("shape2" + suffix, state, shapeSaw, shapeDraw);
    const int engine = engineB ? 1 : 0;
    // Each engine owns two neighbouring drawn-cycle slots: 0 and 1 for A, 2 and 3 for B.
    p.drawSlot = 2 * engine;
    p.drawSlot2 = 2 * engine + 1;
    // A negative override means none, so only the upper end needs limiting: 1.2 becomes 1, and -1
    // selects the stored value.
    p.shapeinf = shapeInfOverride >= 0.0f ? std::min (shapeInfOverride, 1.0f) : value ("shapeinf");
    p.pw = value ("pw");
    p.crush = value ("crush");
    p.cycle = value ("cycle");
    p.cyclekey = value ("cyclekey") > 0.5f;
    p.weight = value ("weight");
    return p;
}

// Adds up the size of every active routing to id and spreads half the sum to each side of the
// base. With base 0.9, amounts 0.4 and 0.2 give a half width of 0.3, so lo is 0.6 and hi is cut
// from 1.2 to 1. The ends are limited to 0..1 whatever the parameter's own range.
VeskGlyphAxis veskGlyphAxisRange (const VeskXmlParamMap& map, juce::AudioProcessorValueTreeState& state,
                                  const juce::XmlElement* modRoutings, const juce::String& id,
                                  const juce::XmlElement& root)
{
    // A stored value beyond the parameter's range could never sound: it
    // counts as the nearest end.
    float base = map.get (id, state);
    if (auto* param = state.getParameter (id))
        base = param->getNormalisableRange().getRange().clipValue (base);
    const VeskGlyphAxis still { base, base, base, false };
    if (modRoutings == nullptr || modRoutings->getNumChildElements() == 0)
        return still;

    double sum = 0.0;
    for (const auto* r : modRoutings->getChildWithTagNameIterator ("r"))
    {
        if (r->getStringAttribute ("tgt") != id || ! r->hasAttribute ("lfo"))
            continue;
        const int lfo = veskstate::leadingInteger (r->getStringAttribute ("lfo"));
        if (lfo < 0 || lfo >= 1000000)
            continue;
        // Routings count slots from 0 and ids from 1: lfo="0" reads "lfo1Active" and "lfo1_depth".
        // The upper bound above also keeps this addition from overflowing.
        const juce::String slot (lfo + 1);
        // Slot 1 is on unless the document says otherwise; every other slot
        // must be switched on.
        if (! root.getBoolAttribute ("lfo" + slot + "Active", lfo == 0))
            continue;
        const float depth = (float) r->getDoubleAttribute ("depth", 0.0);
        const float slotDepth = map.get ("lfo" + slot + "_depth", state);
        // The absolute value makes opposite depths widen the range instead of cancelling: 0.5
        // times 0.8 and -0.2 times 1 add up to 0.6.
        const float amount = std::abs (slotDepth * depth);
        // A huge depth in the document can make the product infinite or NaN; one such routing is
        // dropped so that it cannot spoil the sum.
        if (std::isfinite (amount))
            sum += amount;
    }
    if (sum <= 1.0e-6)
        return still;
    const float half = (float) (sum * 0.5);
    const float lo = std::clamp (base - half, 0.0f, 1.0f);
    const float hi = std::clamp (base + half, 0.0f, 1.0f);
    // Tested again after clamping, which can cut a tiny sweep in half: base 0 with a sum of 1.5e-6
    // leaves 0.75e-6 and counts as unmodulated.
    return { base, lo, hi, hi - lo > 1.0e-6f };
}
