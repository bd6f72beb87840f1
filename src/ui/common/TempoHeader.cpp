#include "ui/common/TempoHeader.h"

VeskBpmField::VeskBpmField()
{
    setMultiLine (false);
    setInputRestrictions (0, "0123456789.");
    setText ("120", juce::dontSendNotification);
}
