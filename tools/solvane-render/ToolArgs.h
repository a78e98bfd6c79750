#pragma once

#include <string>

// A render tool's arguments read in turn, each option with the value after it. A refusal prints
// "TOOL: reason" and the usage text to stderr.
class ToolArgs
{
public:
    ToolArgs(const char* tool, const char* usage, int argc, char** argv);

    // Moves to the next argument; false after the last. "--help" or "-h" prints the usage text to
    // stdout and ends the program.
    bool Next();
    const std::string& Arg() const { return mArg; }

    // The value after the option at hand, as a number from lo to hi or as text, which is then passed
    // over. False, reported, when there is none or it is no such number (out is left as it was).
    bool Number(double lo, double hi, double& out);
    bool Text(std::string& out);

    // Reports message with the usage text; false, so a parser can return it.
    bool Usage(const std::string& message) const;

private:
    const char* mTool;
    const char* mUsage;
    int mArgc;
    char** mArgv;
    int mIndex = 0;
    std::string mArg;
};
