#pragma once

// Reading a fake generator's call log ("begin 8", "set 8 0.5 1", "end 8") one parameter at a
// time: the edits a drag made and whether they formed one gesture.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace SolvaneTest
{
// The parameter's "begin", "set" and "end" calls, in order.
inline std::vector<std::string> GestureCallsOf(const std::vector<std::string>& calls, int id)
{
    std::vector<std::string> mine;
    for (const std::string& c : calls)
    {
        std::istringstream words(c);
        std::string call;
        int of = -1;
        words >> call >> of;
        if (of == id && (call == "begin" || call == "end" || call == "set"))
            mine.push_back(call);
    }
    return mine;
}

inline long SetsOf(const std::vector<std::string>& calls, int id)
{
    const std::vector<std::string> mine = GestureCallsOf(calls, id);
    return std::count(mine.begin(), mine.end(), "set");
}

// begin, at least one set, end: one gesture.
inline void ExpectOneGesture(const std::vector<std::string>& calls, int id)
{
    const std::vector<std::string> mine = GestureCallsOf(calls, id);
    ASSERT_GE(mine.size(), 3u) << id;
    EXPECT_EQ(mine.front(), "begin") << id;
    EXPECT_EQ(mine.back(), "end") << id;
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "set"), static_cast<long>(mine.size()) - 2) << id;
}
}
