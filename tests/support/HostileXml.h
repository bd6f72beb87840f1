#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vesktest
{
/** An XML text the framework's reader would mishandle (read past its end,
    recurse without bound, hang, expand a DTD, overflow its number reader on),
    the reason the checked reader gives for it, and a word of what it is. */
struct HostileXml
{
    const char* what;
    juce::String text;
    const char* reason;
};

/** The hostile texts, each a whole document whose document element is
    `root` and which holds, before its fault, one element `<VALUE name="k"
    val="v"/>`, so that a reader that did parse it would see a value. */
std::vector<HostileXml> hostileXmlTexts (const juce::String& root);
} // namespace vesktest
