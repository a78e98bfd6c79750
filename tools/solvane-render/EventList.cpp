/*
 * Turns text into a flat list of timed MIDI, parameter and program events that a renderer can play
 * in order. File lines pass through AddLine, command-line notes and settings through AddNote and
 * AddSetting, and all of them append to mEvents. Each parser checks its whole input before it
 * appends, so a rejected text adds no event and leaves a reason in error. Events are stored in the
 * order given; time order exists only in the copy that Sorted returns.
 */
#include "EventList.h"

#include "ToolText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Bounds start times and durations separately, so a note's end can lie as late as 7200 s.
constexpr double kLongestTime = 3600.0;

// Decimal or 0x hexadecimal.
bool ParseInt(const std::string& text, long lo, long hi, int& out)
{
    // Base 0 lets the prefix choose the base: 0xB0 gives 176, and a leading zero means octal, so
    // 010 gives 8.
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    // Empty text also leaves end at a terminator, hence its own test. The range is checked on the
    // long, before the cast to int can lose anything.
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}
}

// Callers have already checked the ranges, so the casts to bytes keep the values. Time 1.0 with
// duration 0.5 gives a note on at 1.0 and a note off at 1.5.
void EventList::AddNoteEvents(double time, int key, double duration, int velocity)
{
    TimedEvent on;
    on.mTime = time;
    on.mStatus = 0x90;
    on.mData1 = static_cast<std::uint8_t>(key);
    on.mData2 = static_cast<std::uint8_t>(velocity);
    mEvents.push_back(on);
    // The copy keeps the key. Since the off is appended after the on, a note of duration 0 still
    // sorts as on, then off.
    TimedEvent off = on;
    off.mTime = time + duration;
    off.mStatus = 0x80;
    off.mData2 = 0;
    mEvents.push_back(off);
}

bool EventList::AddLine(const std::string& line, std::string& error)
{
    // Without a # find returns npos, and substr then keeps the whole line.
    const std::vector<std::string> w = ToolText::Words(line.substr(0, line.find('#')));
    if (w.empty())
        return true;
    double time = 0.0;
    if (!ToolText::ParseNumber(w[0], 0.0, kLongestTime, time))
    {
        error = "a time in seconds (0-3600) comes first, not \"" + w[0] + "\"";
        return false;
    }
    const std::string what = w.size() > 1 ? w[1] : "";
    const std::size_t n = w.size();
    int a = 0;
    int b = 0;
    int c = 0;
    TimedEvent e;
    e.mTime = time;
    // A wrong word count or value in on, off, pressure or midi fails the condition and falls
    // through to the general message at the end; note, set and program give their own.
    if (what == "on" && n == 4 && ParseInt(w[2], 0, 127, a) && ParseInt(w[3], 1, 127, b))
    {
        e.mStatus = 0x90, e.mData1 = static_cast<std::uint8_t>(a), e.mData2 = static_cast<std::uint8_t>(b);
    }
    else if (what == "off" && n == 3 && ParseInt(w[2], 0, 127, a))
    {
        e.mStatus = 0x80, e.mData1 = static_cast<std::uint8_t>(a);
    }
    else if (what == "pressure" && n == 4 && ParseInt(w[2], 0, 127, a) && ParseInt(w[3], 0, 127, b))
    {
        e.mStatus = 0xA0, e.mData1 = static_cast<std::uint8_t>(a), e.mData2 = static_cast<std::uint8_t>(b);
    }
    else if (what == "midi" && n == 5 && ParseInt(w[2], 0x80, 0xFF, a) && ParseInt(w[3], 0, 127, b) &&
             ParseInt(w[4], 0, 127, c))
    {
        e.mStatus = static_cast<std::uint8_t>(a), e.mData1 = static_cast<std::uint8_t>(b),
        e.mData2 = static_cast<std::uint8_t>(c);
    }
    else if (what == "note" && (n == 4 || n == 5))
    {
        double duration = 0.0;
        int velocity = 100;
        if (!ParseInt(w[2], 0, 127, a) || !ToolText::ParseNumber(w[3], 0.0, kLongestTime, duration) ||
            (n == 5 && !ParseInt(w[4], 1, 127, velocity)))
        {
            error = "note wants KEY (0-127) DURATION (seconds) [VELOCITY (1-127)]";
            return false;
        }
        AddNoteEvents(time, a, duration, velocity);
        // Both events are already in the list, so this branch must not reach the push_back of e
        // below.
        return true;
    }
    else if (what == "set" && n >= 4)
    {
        // A name of several words ("Next Preset") is every word between "set" and the value.
        double value = 0.0;
        if (!ToolText::ParseNumber(w[n - 1], -1e30, 1e30, value))
        {
            error = "set wants NAME VALUE, not \"" + w[n - 1] + "\"";
            return false;
        }
        e.mKind = TimedEvent::Kind::Parameter;
        e.mName = w[2];
        // For "1.0 set Next Preset 1" n is 5: the name starts as "Next", the loop adds "Preset"
        // and stops before the value in w[4].
        for (std::size_t i = 3; i + 1 < n; ++i)
            e.mName += " " + w[i];
        e.mValue = static_cast<float>(value);
    }
    else if (what == "program" && mAcceptPrograms)
    {
        if (n != 3 || !ParseInt(w[2], 0, 1000000, a))
        {
            error = "program wants a program number from 0";
            return false;
        }
        e.mKind = TimedEvent::Kind::Program;
        e.mProgram = a;
    }
    else
    {
        error = "expected on KEY VEL, off KEY, note KEY DUR [VEL], pressure KEY VALUE, midi STATUS D1 D2" +
                std::string(mAcceptPrograms ? ", set NAME VALUE or program N" : " or set NAME VALUE") +
                " after the time";
        return false;
    }
    mEvents.push_back(e);
    return true;
}

bool EventList::Load(const std::string& path, std::string& error)
{
    // Accepted lines go straight into mEvents, and nothing here takes them back when a later line
    // fails.
    return ToolText::ReadLines(
        path, [this](const std::string& line, std::string& reason) { return AddLine(line, reason); }, error);
}

bool EventList::AddNote(const std::string& text, std::string& error)
{
    const std::vector<std::string> parts = ToolText::Split(text, ',');
    double time = 0.0;
    double duration = 0.0;
    int key = 0;
    int velocity = 100;
    // The count is tested first, so parts[0] to parts[2] exist when they are read. "0.5,60,1"
    // gives an on at 0.5 with velocity 100 and an off at 1.5.
    if ((parts.size() != 3 && parts.size() != 4) || !ToolText::ParseNumber(parts[0], 0.0, kLongestTime, time) ||
        !ParseInt(parts[1], 0, 127, key) || !ToolText::ParseNumber(parts[2], 0.0, kLongestTime, duration) ||
        (parts.size() == 4 && !ParseInt(parts[3], 1, 127, velocity)))
    {
        error = "a note is T,KEY,DUR[,VEL]: seconds, 0-127, seconds, 1-127; not \"" + text + "\"";
        return false;
    }
    AddNoteEvents(time, key, duration, velocity);
    return true;
}

bool EventList::AddSetting(const std::string& text, std::string& error)
{
    const std::size_t equals = text.find('=');
    double value = 0.0;
    // The npos test has to come before the substr, because npos + 1 wraps to 0 and would parse the
    // whole text. The name may hold spaces but not be empty.
    if (equals == std::string::npos || equals == 0 || !ToolText::ParseNumber(text.substr(equals + 1), -1e30, 1e30, value))
    {
        error = "a setting is NAME=VALUE, not \"" + text + "\"";
        return false;
    }
    TimedEvent e;
    e.mKind = TimedEvent::Kind::Parameter;
    e.mName = text.substr(0, equals);
    e.mValue = static_cast<float>(value);
    mEvents.push_back(e);
    return true;
}

std::vector<TimedEvent> EventList::Sorted() const
{
    std::vector<TimedEvent> sorted = mEvents;
    // Stability matters: a setting given before a note at the same time must reach the processor
    // first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.mTime < b.mTime; });
    return sorted;
}

double EventList::End() const
{
    // mEvents is unsorted, so the latest time has to be searched for. An empty list ends at 0.
    double end = 0.0;
    for (const TimedEvent& e : mEvents)
        end = std::max(end, e.mTime);
    return end;
}

bool EventList::HasMidi() const
{
    return std::any_of(mEvents.begin(), mEvents.end(), [](const TimedEvent& e) { return e.mKind == TimedEvent::Kind::Midi; });
}
