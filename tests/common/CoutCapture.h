#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace SolvaneTest
{
// Points std::cout at a string for the scope.
class CoutCapture
{
public:
    CoutCapture() : mSaved(std::cout.rdbuf(mText.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(mSaved); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string Text() const { return mText.str(); }
    void Clear() { mText.str(std::string()); }
    std::streambuf* Buffer() { return mText.rdbuf(); }

private:
    std::ostringstream mText;
    std::streambuf* mSaved;
};
}
