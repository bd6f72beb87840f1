/*
 * Holds the settings in memory, seeded from an XML file, together with the set of keys touched
 * since the last successful write. Setters change the memory copy, record the key and restart a
 * one-second timer; the timer, the destructor or a direct call then runs the save. The save reads
 * the file again and lays just the touched keys over it. Getters answer from memory, so what
 * another instance saves later does not show up in them.
 */
#include "processor/settings/GlobalUiSettings.h"
#include "platform/UserFolders.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"

juce::File GlobalUiSettings::settingsFile()
{
    return veskplatform::folders::settingsFolder().getChildFile ("Vesk.settings");
}

GlobalUiSettings::GlobalUiSettings (juce::File file) : location (std::move (file))
{
    keyList.add ({ "uiScale", Key::real });
    for (auto* name : { "uiWinWidth", "lfoCollapsed", "filterCollapsed", "ampCollapsed", "displayCollapsed",
                        "ctrlCollapsed", "enginesCollapsed", "showBodyAlways", "postEqGridOctave" })
        keyList.add ({ name, Key::integer });

    // Loads straight into the property set rather than through setValue, so the loaded keys do not
    // count as changes and start no save.
    const auto stored = readFile (location);
    for (int i = 0; i < stored.size(); ++i)
        values.setValue (stored.getAllKeys()[i], stored.getAllValues()[i]);
}

GlobalUiSettings::~GlobalUiSettings()
{
    // A change younger than the timer's delay would be lost without this last save.
    stopTimer();
    if (hasPendingChanges())
        saveNow();
}

juce::StringPairArray GlobalUiSettings::readFile (const juce::File& file)
{
    // False makes key comparison case-sensitive, so names differing only in case stay separate
    // entries.
    juce::StringPairArray result (false);
    const auto text = veskstate::textOfFile (file);
    if (! text.has_value())
        return result;
    auto xml = veskstate::parseCheckedXml (*text);
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return result;

    // An entry without a name is skipped, one without "val" reads as empty text, and the later of
    // two equal names wins.
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->hasAttribute ("name"))
            result.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
    return result;
}

bool GlobalUiSettings::containsKey (const juce::String& key) const { return values.containsKey (key); }

int GlobalUiSettings::getInt (const juce::String& key, int fallback) const { return values.getIntValue (key, fallback); }

double GlobalUiSettings::getDouble (const juce::String& key, double fallback) const
{
    return values.getDoubleValue (key, fallback);
}

juce::String GlobalUiSettings::getText (const juce::String& key, const juce::String& fallback) const
{
    return values.getValue (key, fallback);
}

void GlobalUiSettings::setValue (const juce::String& key, const juce::var& value)
{
    values.setValue (key, value);
    changedKeys.insert (key);
    // Starting a running timer restarts its countdown: changes at 0 ms and 600 ms give one save at
    // about 1600 ms.
    startTimer (1000);
}

void GlobalUiSettings::removeValue (const juce::String& key)
{
    values.removeValue (key);
    // The key must be recorded even though its value is gone, because the save deletes from the
    // file just the keys listed here.
    changedKeys.insert (key);
    startTimer (1000);
}

bool GlobalUiSettings::editText (const juce::String& key, const std::function<juce::String (const juce::String&)>& edit)
{
    // A change of our own not yet saved is newer than the file; otherwise the
    // file holds the latest text, possibly written by another instance.
    juce::String base;
    if (changedKeys.count (key) != 0)
        base = values.getValue (key);
    else
        base = readFile (location)[key];

    values.setValue (key, edit (base));
    changedKeys.insert (key);
    // This writes every other pending change too; a timer still running then finds nothing to do.
    return saveNow();
}

void GlobalUiSettings::timerCallback()
{
    // The timer would otherwise repeat, retrying a failed save each second. Stopped here, the
    // retry waits for the next change, a direct save or the destructor.
    stopTimer();
    saveNow();
}

bool GlobalUiSettings::saveNow()
{
    if (! hasPendingChanges())
        return true;

    // Start from what is on disk now, so other instances' saves survive.
    auto merged = readFile (location);
    // With a=1, b=2, c=3 on disk, and a set to 5 and b removed here, the result is a=5, c=3.
    for (const auto& key : changedKeys)
    {
        if (values.containsKey (key))
            merged.set (key, values.getValue (key));
        else
            merged.remove (juce::StringRef (key));
    }

    juce::XmlElement root ("PROPERTIES");
    for (int i = 0; i < merged.size(); ++i)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", merged.getAllKeys()[i]);
        e->setAttribute ("val", merged.getAllValues()[i]);
    }

    bool ok = location.getParentDirectory().createDirectory().wasOk();
    if (ok)
    {
        // The XML goes to a temporary file first, so a failed write leaves the old settings in
        // place.
        juce::TemporaryFile temp (location);
        ok = root.writeTo (temp.getFile()) && temp.overwriteTargetFileWithTemporary();
    }

    if (! ok)
    {
        juce::Logger::writeToLog ("Vesk: could not save the settings file " + location.getFullPathName());
        return false;
    }

    // Reached after a successful write only; clearing earlier would drop changes that never got to
    // the disk.
    changedKeys.clear();
    return true;
}
