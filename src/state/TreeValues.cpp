/*
 * Reads single properties from a state tree with a fallback, whether they hold text or a typed
 * value. The numeric and flag readers first treat absent and void alike, then branch on text,
 * which goes through the project's own number parsers.
 */
#include "state/TreeValues.h"

#include "processor/params/NumberText.h"
#include "state/LeadingInteger.h"

#include <cmath>

namespace veskstate
{
int intOr (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || v->isVoid())
        return fallback;
    if (v->isString())
        return leadingInteger (v->toString());
    const double d = (double) *v;
    // Limits before the cast, since converting an out-of-range double to int is undefined; -2.7
    // gives -2 and 1e12 gives 2147483647.
    return std::isfinite (d) ? (int) juce::jlimit (-2147483648.0, 2147483647.0, d) : fallback;
}

bool boolOr (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || v->isVoid())
        return fallback;
    if (v->isString())
    {
        const auto text = v->toString();
        const auto word = text.trim();
        // A word such as "true" has no leading number, so it needs its own comparison, made on the
        // trimmed text.
        return leadingInteger (text) != 0 || word.equalsIgnoreCase ("true") || word.equalsIgnoreCase ("yes");
    }
    return (bool) *v;
}

double finiteOr (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto* v = tree.getPropertyPointer (name);
    if (v == nullptr || v->isVoid())
        return fallback;
    const double d = v->isString() ? veskparams::readDouble (v->toString()) : (double) *v;
    // Checked after both branches, so parsed text and typed values meet the same test.
    return std::isfinite (d) ? d : fallback;
}

juce::String textOr (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto* v = tree.getPropertyPointer (name);
    return v == nullptr ? juce::String() : v->toString();
}

juce::ValueTree emptiedChild (juce::ValueTree& tree, const juce::Identifier& type, juce::UndoManager* undo)
{
    auto child = tree.getOrCreateChildWithName (type, undo);
    child.removeAllChildren (undo);
    return child;
}
} // namespace veskstate
