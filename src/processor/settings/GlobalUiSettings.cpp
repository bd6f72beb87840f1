#include "processor/settings/GlobalUiSettings.h"
#include "platform/UserFolders.h"

juce::File GlobalUiSettings::settingsFile()
{
    return veskplatform::folders::settingsFolder().getChildFile ("Vesk.settings");
}

GlobalUiSettings::GlobalUiSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vesk";
    options.filenameSuffix = "settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 1000;
    options.commonToAllUsers = false;
    props = std::make_unique<juce::PropertiesFile> (settingsFile(), options);
}

GlobalUiSettings::~GlobalUiSettings() = default;

bool GlobalUiSettings::containsKey (const juce::String& key) const { return props != nullptr && props->containsKey (key); }

int GlobalUiSettings::getInt (const juce::String& key, int fallback) const
{
    return props != nullptr ? props->getIntValue (key, fallback) : fallback;
}

double GlobalUiSettings::getDouble (const juce::String& key, double fallback) const
{
    return props != nullptr ? props->getDoubleValue (key, fallback) : fallback;
}

juce::String GlobalUiSettings::getText (const juce::String& key, const juce::String& fallback) const
{
    return props != nullptr ? props->getValue (key, fallback) : fallback;
}

void GlobalUiSettings::setValue (const juce::String& key, const juce::var& value)
{
    if (props != nullptr)
        props->setValue (key, value);
}

void GlobalUiSettings::removeValue (const juce::String& key)
{
    if (props != nullptr)
        props->removeValue (key);
}

bool GlobalUiSettings::saveNow() { return props != nullptr && props->saveIfNeeded(); }
