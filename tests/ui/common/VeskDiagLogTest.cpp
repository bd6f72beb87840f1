// The trace file: size rule at a process's first entry, header and entry
// formats, changed-only entries and the wheel spy's rate.
#include "support/TempHome.h"
#include "ui/common/VeskDiagLog.h"
#include "ui/common/VeskPaths.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
/** A fresh home and a process that has not written yet. */
struct FreshTrace
{
    // The member home is constructed before this body and destroyed after the destructor's body,
    // so both session resets happen while the temporary home is in place.
    FreshTrace() { VeskDiagLog::detail::startNewSession(); }
    ~FreshTrace() { VeskDiagLog::detail::startNewSession(); }

    juce::File file() const { return VeskPaths::productDir().getChildFile ("vesk_diag.txt"); }
    juce::StringArray lines() const
    {
        juce::StringArray result;
        result.addLines (file().loadFileAsString());
        // With false, lines holding only spaces stay and just the truly empty ones go. The two
        // header lines are therefore 0 and 1, and entries start at index 2.
        result.removeEmptyStrings (false);
        return result;
    }

    vesktest::ScopedTempHome home;
};

bool matches (const juce::String& text, const char* pattern)
{
    // regex_match has to cover the whole text, so a pattern also rules out anything extra before
    // or after it.
    return std::regex_match (text.toStdString(), std::regex (pattern));
}

// The hour has no leading zero: "9:05:03.120" fits and "09:05:03.120" does not. The two closing
// spaces are part of the prefix.
constexpr const char* entryPattern = R"(([1-9]|1\d|2[0-3]|0):[0-5]\d:[0-5]\d\.\d{3}  )";
} // namespace

TEST (DiagTrace, OversizedFileIsDeletedAtTheFirstEntryOfAProcess)
{
    struct Case { juce::int64 size; bool kept; };
    // The limit is inclusive: 262144 bytes (256 x 1024) are kept, and one byte more is deleted.
    for (const auto& c : { Case { 262144, true }, Case { 262145, false } })
    {
        FreshTrace trace;
        // The old file is written here before the log has run, so its directory has to be made by
        // hand.
        ASSERT_TRUE (trace.file().getParentDirectory().createDirectory());
        {
            juce::MemoryBlock old ((size_t) c.size);
            old.fillWith ('x');
            ASSERT_TRUE (trace.file().replaceWithData (old.getData(), old.getSize()));
        }
        VeskDiagLog::line ("first");
        const auto text = trace.file().loadFileAsString();
        // A kept file still begins with its run of x and has the header behind it; a deleted one
        // begins with the header.
        EXPECT_EQ (text.startsWith ("xxxx"), c.kept) << c.size;
        EXPECT_EQ (text.startsWith ("==== Vesk diag session "), ! c.kept) << c.size;
        EXPECT_TRUE (text.endsWith ("  first\n"));

        // Within a process the file grows without limit: no second header.
        VeskDiagLog::line ("second");
        // In the kept case the header's position is past the x run, so deleting the file at the
        // second entry would move it to 0.
        EXPECT_EQ (trace.file().loadFileAsString().indexOf ("==== Vesk diag session"),
                   text.indexOf ("==== Vesk diag session"));
    }
}

TEST (DiagTrace, HeaderAndEntriesFollowTheirPatterns)
{
    FreshTrace trace;
    VeskDiagLog::line ("EDITOR OPEN (wheel counters reset)");
    VeskDiagLog::line ("two\nlines");
    const auto lines = trace.lines();
    // Two header lines, one line for the first entry and two for the entry with a newline in it.
    // The second half of that entry, lines[4], carries no time of its own.
    ASSERT_EQ (lines.size(), 5);
    EXPECT_TRUE (matches (lines[0], R"(==== Vesk diag session ([1-9]|[12]\d|3[01]) [A-Z][a-z]{2} \d{4} ([0-9]|1\d|2[0-3]):[0-5]\d:[0-5]\d ====)"))
        << lines[0];
    EXPECT_TRUE (matches (lines[1], R"(plugin v\d+\.\d+\.\d+ \| OS: .+ \| host: .+ \| JUCE JUCE v\d+\.\d+\.\d+)")) << lines[1];
    EXPECT_TRUE (matches (lines[2], (std::string (entryPattern) + R"(EDITOR OPEN \(wheel counters reset\))").c_str()))
        << lines[2];
    EXPECT_TRUE (matches (lines[3], (std::string (entryPattern) + "two").c_str())) << lines[3];
    EXPECT_EQ (lines[4], "lines");
    // Checked on the raw text, because addLines splits at either kind of line end and would hide a
    // carriage return.
    EXPECT_FALSE (trace.file().loadFileAsString().contains ("\r"));
}

TEST (DiagTrace, KeyedEntriesOnlyWhenTheirTextChanges)
{
    FreshTrace trace;
    VeskDiagLog::lineIfChanged ("SCALE", "applyScale 1.5 | displays=1");
    VeskDiagLog::lineIfChanged ("SCALE", "applyScale 1.5 | displays=1");
    VeskDiagLog::lineIfChanged ("SCALE", "applyScale 2 | displays=1");
    VeskDiagLog::lineIfChanged ("CAP", ""); // empty under a new key: unchanged
    const auto lines = trace.lines();
    // Two header lines plus the two differing SCALE texts; the repeat and the empty CAP text add
    // nothing.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_TRUE (lines[2].endsWith ("  SCALE: applyScale 1.5 | displays=1"));
    EXPECT_TRUE (lines[3].endsWith ("  SCALE: applyScale 2 | displays=1"));
}

TEST (DiagTrace, WheelSpyTracesTheFirstTwentyThenEveryFiftieth)
{
    FreshTrace trace;
    // The counter is static and may have been raised by earlier tests, while the numbering below
    // has to start at #1.
    VeskDiagLog::wheelCounters.any = 0;
    juce::Slider knob;
    knob.setName ("cutoff");
    knob.setBounds (0, 0, 40, 40);
    juce::MouseWheelDetails wheel { 0.0f, 0.1f, false, true, false };
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 12.5f, 7.0f }, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob,
                                  juce::Time(), { 12.5f, 7.0f }, juce::Time(), 1, false);
    VeskDiagLog::WheelSpy spy;
    for (int i = 0; i < 120; ++i)
        spy.mouseWheelMove (event, wheel);
    EXPECT_EQ (VeskDiagLog::wheelCounters.any.load(), 120);

    const auto lines = trace.lines();
    juce::StringArray numbers;
    // Starts at 2 to skip the header. The 120 events leave 22 entries: 20 at the start, then #50
    // and #100.
    for (int i = 2; i < lines.size(); ++i)
        numbers.add (lines[i].fromFirstOccurrenceOf ("WHEEL-ANY #", false, false).upToFirstOccurrenceOf (" ", false, false));
    EXPECT_EQ (numbers.joinIntoString (","), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,50,100");

    // The text of typeid names depends on the compiler, so the expected name comes from the same
    // call and is not spelled out.
    const auto expectedTail = juce::String (" at ") + typeid (knob).name()
                              + "('cutoff') dX=0.0000 dY=0.1000 smooth=1 inertial=0 reversed=0 mods=0x0 pos=12.5, 7";
    EXPECT_TRUE (lines[2].endsWith ("WHEEL-ANY #1" + expectedTail)) << lines[2];

    const juce::MouseEvent nowhere (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                    juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr,
                                    juce::Time(), {}, juce::Time(), 1, false);
    VeskDiagLog::wheelCounters.any = 0;
    spy.mouseWheelMove (nowhere, wheel);
    // lines was read before this event, so its size is the index of the entry just added. If
    // nothing was written, StringArray returns an empty string there and the check fails without a
    // crash.
    EXPECT_TRUE (trace.lines()[lines.size()].contains ("WHEEL-ANY #1 at null dX=")) << trace.lines().joinIntoString ("|");
}
