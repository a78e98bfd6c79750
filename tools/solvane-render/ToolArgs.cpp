/*
 * Walks argv with a single index. Next moves it to the argument at hand, and Number and Text look
 * one element further, moving it only once they accept that element, so the following Next lands
 * behind the value.
 */
#include "ToolArgs.h"

#include "ToolText.h"

#include <cstdio>
#include <cstdlib>

ToolArgs::ToolArgs(const char* tool, const char* usage, int argc, char** argv)
    : mTool(tool), mUsage(usage), mArgc(argc), mArgv(argv)
{
}

bool ToolArgs::Next()
{
    // Incrementing first skips argv[0], the program's name, on the first call.
    if (++mIndex >= mArgc)
        return false;
    mArg = mArgv[mIndex];
    if (mArg == "--help" || mArg == "-h")
    {
        std::fputs(mUsage, stdout);
        std::exit(0);
    }
    return true;
}

bool ToolArgs::Number(double lo, double hi, double& out)
{
    if (mIndex + 1 >= mArgc || !ToolText::ParseNumber(mArgv[mIndex + 1], lo, hi, out))
        return Usage(mArg + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    ++mIndex;
    return true;
}

bool ToolArgs::Text(std::string& out)
{
    if (mIndex + 1 >= mArgc)
        return Usage(mArg + " wants a value");
    out = mArgv[mIndex + 1];
    ++mIndex;
    return true;
}

bool ToolArgs::Usage(const std::string& message) const
{
    std::fprintf(stderr, "%s: %s\n%s", mTool, message.c_str(), mUsage);
    return false;
}
