#include "ui/common/HouseFonts.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace veskfonts
{
namespace
{
juce::Typeface::Ptr embedded (const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

/** The desktop default: the framework's own drawing, with the house fonts. */
class RoutingLookAndFeel : public juce::LookAndFeel_V4, private juce::DeletedAtShutdown
{
public:
    RoutingLookAndFeel() { setDefaultSansSerifTypefaceName ("Verdana"); }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        if (auto face = routedTypeface (font))
            return face;
        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }
};
} // namespace

juce::Typeface::Ptr lettersTypeface (bool bold)
{
    static const juce::Typeface::Ptr plain = embedded ("DejaVuSans_ttf");
    static const juce::Typeface::Ptr heavy = embedded ("DejaVuSansBold_ttf");
    return bold ? heavy : plain;
}

juce::Typeface::Ptr numbersTypeface()
{
    static const juce::Typeface::Ptr face = embedded ("Jost500Medium_ttf");
    return face;
}

juce::Typeface::Ptr routedTypeface (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    if (name == "Jost")
        return numbersTypeface();
    if (name == "Verdana" || name == juce::Font::getDefaultSansSerifFontName() || name == "DejaVu Sans")
        return lettersTypeface (font.isBold());
    return nullptr;
}

void installRouting()
{
    // The desktop belongs to the message thread; text measured elsewhere
    // resolves through whatever routing the message thread installed.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    auto& desktop = juce::Desktop::getInstance();
    if (dynamic_cast<RoutingLookAndFeel*> (&desktop.getDefaultLookAndFeel()) != nullptr)
        return;
    desktop.setDefaultLookAndFeel (new RoutingLookAndFeel());
    juce::Typeface::clearTypefaceCache();
}
} // namespace veskfonts

juce::Font veskLettersFont (float height, int styleFlags)
{
    veskfonts::installRouting();
    return juce::Font ("Verdana", height, styleFlags);
}

float veskTextWidth (const juce::Font& font, const juce::String& text)
{
    veskfonts::installRouting();
    if (text.isEmpty())
        return 0.0f;
    // The framework adds the extra kerning after every character, the last
    // one included; nothing follows the last letter, so that share is dropped.
    return font.getStringWidthFloat (text) - font.getExtraKerningFactor() * font.getHeight() * font.getHorizontalScale();
}
