#include "ui/common/VeskDiagLog.h"

#include "ui/common/VeskPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <typeinfo>

namespace VeskDiagLog
{
WheelCounters wheelCounters;

namespace
{
constexpr juce::int64 sizeLimit = 262144;

struct SessionState
{
    bool started = false;
    std::map<juce::String, juce::String> lastText;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

juce::File traceFile() { return VeskPaths::productDir().getChildFile ("vesk_diag.txt"); }

juce::String clockOfDay (const juce::Time& t)
{
    return juce::String (t.getHours()) + ":" + juce::String (t.getMinutes()).paddedLeft ('0', 2) + ":"
           + juce::String (t.getSeconds()).paddedLeft ('0', 2);
}

juce::String header()
{
    const auto now = juce::Time::getCurrentTime();
    const auto host = juce::PluginHostType().getHostDescription();
    return "==== Vesk diag session " + juce::String (now.getDayOfMonth()) + " " + now.getMonthName (true) + " "
           + juce::String (now.getYear()) + " " + clockOfDay (now) + " ====\n" + "plugin v" + JucePlugin_VersionString
           + " | OS: " + juce::SystemStats::getOperatingSystemName() + " | host: "
           + (juce::String (host).isNotEmpty() ? juce::String (host) : juce::String ("Unknown")) + " | JUCE "
           + juce::SystemStats::getJUCEVersion() + "\n";
}

juce::String describe (const juce::Component* c)
{
    if (c == nullptr)
        return "null";
    return juce::String (typeid (*c).name()) + "('" + c->getName() + "')";
}
} // namespace

namespace detail
{
juce::CriticalSection& lock()
{
    static juce::CriticalSection section;
    return section;
}

void rawAppend (const juce::String& text)
{
    const auto file = traceFile();
    if (! file.getParentDirectory().createDirectory())
        return;
    juce::FileOutputStream out (file, 16384);
    if (! out.openedOk())
        return;
    out.writeText (text, false, false, "\n");
    out.flush();
}

void startNewSession()
{
    const juce::ScopedLock held (lock());
    session() = {};
}
} // namespace detail

void line (const juce::String& text)
{
    const juce::ScopedLock held (detail::lock());
    auto& state = session();
    if (! state.started)
    {
        state.started = true;
        const auto file = traceFile();
        if (file.existsAsFile() && file.getSize() > sizeLimit)
            file.deleteFile();
        detail::rawAppend (header());
    }
    const auto digits = juce::String ((int) (juce::Time::getMillisecondCounter() % 1000)).paddedLeft ('0', 3);
    detail::rawAppend (clockOfDay (juce::Time::getCurrentTime()) + "." + digits + "  " + text + "\n");
}

void lineIfChanged (const juce::String& key, const juce::String& text)
{
    const juce::ScopedLock held (detail::lock());
    auto& stored = session().lastText[key];
    if (stored == text)
        return;
    stored = text;
    line (key + ": " + text);
}

juce::String describeWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    auto flag = [] (bool b) { return juce::String (b ? "1" : "0"); };
    return "dX=" + juce::String (wheel.deltaX, 4) + " dY=" + juce::String (wheel.deltaY, 4) + " smooth="
           + flag (wheel.isSmooth) + " inertial=" + flag (wheel.isInertial) + " reversed=" + flag (wheel.isReversed)
           + " mods=0x" + juce::String::toHexString (event.mods.getRawFlags()) + " pos=" + juce::String (event.position.x)
           + ", " + juce::String (event.position.y);
}

bool wheelEventTraced (int number) noexcept { return number <= 20 || number % 50 == 0; }

void WheelSpy::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const int n = ++wheelCounters.any;
    if (! wheelEventTraced (n))
        return;
    line ("WHEEL-ANY #" + juce::String (n) + " at " + describe (event.eventComponent) + " " + describeWheel (event, wheel));
}
} // namespace VeskDiagLog
