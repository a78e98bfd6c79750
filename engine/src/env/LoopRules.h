#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Velmora::Processor
{
// The loop rules shared by the loopable envelope and the vector mixer's path envelope.
//
// Both run a path through points 0-3 in three forward segments (1: 0->1, 2: 1->2, 3: 2->3). At
// the end of segment 3 the loop mode decides what follows; modes 4-6 walk back towards a turn
// point and then forward again. The loop repeat limits how many passes are made (0 = endless).
// The modules keep their own stage numbering; these rules speak of segments and points.
struct LoopRules
{
    static constexpr int kModes = 7;   // loop mode 0-6
    static constexpr int kRepeats = 8; // loop repeat 0-7

    // What follows the end of forward segment 3.
    enum class AfterSegment3
    {
        Sustain,  // stay at point 3
        Segment1, // jump to point 0 and run segment 1 again
        Segment2, // jump to point 1
        Segment3, // jump to point 2
        Back3,    // walk back from point 3 to point 2
    };

    // What follows the end of a backward segment.
    enum class AfterBack
    {
        ContinueBack, // the next backward segment (Back 3 -> Back 2 -> Back 1)
        Hold,         // stop at the point reached (Back n ends at point n - 1)
        Forward,      // run forward segment n again from that point
    };

    static constexpr int ClampMode(int mode) noexcept { return std::clamp(mode, 0, kModes - 1); }
    static constexpr int ClampRepeat(int repeat) noexcept { return std::clamp(repeat, 0, kRepeats - 1); }

    // -1 (endless) for repeat 0, else the repeat itself.
    static constexpr int RepeatLimit(int repeat) noexcept { return repeat == 0 ? -1 : repeat; }

    // The backward segment (3, 2 or 1) at whose end the path turns forward again; 0 for modes
    // 0-3, which never walk back.
    static constexpr int TurnSegment(int mode) noexcept
    {
        constexpr int kTurn[kModes] = {0, 0, 0, 0, 1, 2, 3};
        return kTurn[ClampMode(mode)];
    }

    // The mode's own target after segment 3, before the repeat count is looked at.
    static constexpr AfterSegment3 Target(int mode) noexcept
    {
        constexpr AfterSegment3 kTarget[kModes] = {
            AfterSegment3::Sustain, AfterSegment3::Segment1, AfterSegment3::Segment2, AfterSegment3::Segment3,
            AfterSegment3::Back3,   AfterSegment3::Back3,    AfterSegment3::Back3,
        };
        return kTarget[ClampMode(mode)];
    }

    // The loop decision at the end of segment 3. Modes 0-3 stop at point 3 once the counter has
    // reached the limit (the counter is then left as it is); otherwise the mode's target follows
    // and the counter counts the pass.
    static constexpr bool StopsAfterSegment3(int mode, int repeat, int counter) noexcept
    {
        return ClampMode(mode) < 4 && counter == RepeatLimit(ClampRepeat(repeat));
    }

    static constexpr AfterSegment3 DecideAfterSegment3(int mode, int repeat, int& counter) noexcept
    {
        if (StopsAfterSegment3(mode, repeat, counter))
            return AfterSegment3::Sustain;
        Count(counter);
        return Target(mode);
    }

    // The decision at the end of backward segment 1-3. The turn segment of the mode (and Back 1
    // in any mode, as nothing lies beyond point 0) turns: it holds once the counter has reached
    // the limit + 1, else runs forward again. Other backward segments continue backwards.
    static constexpr AfterBack DecideAfterBack(int segment, int mode, int repeat, int counter) noexcept
    {
        if (segment != 1 && segment != TurnSegment(mode))
            return AfterBack::ContinueBack;
        return counter == RepeatLimit(ClampRepeat(repeat)) + 1 ? AfterBack::Hold : AfterBack::Forward;
    }

    // A module's own numbers for the stages these rules speak of.
    struct Stages
    {
        std::int32_t mSegment[3]; // forward segments 1-3
        std::int32_t mBack[3];    // backward segments 1-3
        std::int32_t mHold[3];    // holding points 0-2
        std::int32_t mSustain;    // holding point 3
    };

    // The stage that follows forward segment 3 (the pass is counted as DecideAfterSegment3 says).
    static constexpr std::int32_t StageAfterSegment3(const Stages& s, int mode, int repeat, int& counter) noexcept
    {
        switch (DecideAfterSegment3(mode, repeat, counter))
        {
        case AfterSegment3::Segment1:
            return s.mSegment[0];
        case AfterSegment3::Segment2:
            return s.mSegment[1];
        case AfterSegment3::Segment3:
            return s.mSegment[2];
        case AfterSegment3::Back3:
            return s.mBack[2];
        case AfterSegment3::Sustain:
        default:
            return s.mSustain;
        }
    }

    // The stage that follows backward segment 1-3, which ended at point segment - 1.
    static constexpr std::int32_t StageAfterBack(const Stages& s, int segment, int mode, int repeat, int counter) noexcept
    {
        switch (DecideAfterBack(segment, mode, repeat, counter))
        {
        case AfterBack::ContinueBack:
            return s.mBack[segment - 2];
        case AfterBack::Hold:
            return s.mHold[segment - 1];
        case AfterBack::Forward:
        default:
            return s.mSegment[segment - 1];
        }
    }

    // Endless loops count for ever; the counter stops short of overflowing, which no limit
    // (at most 8) can tell apart.
    static constexpr void Count(int& counter) noexcept
    {
        if (counter < INT_MAX)
            ++counter;
    }
};
}
