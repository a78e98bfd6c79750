#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::TutoEditor
{
// One run of the external tutorial parser: started directly (an argument vector, no shell, so
// every value arrives whole and unread), then polled without blocking, so the host's message
// thread never waits on it. Its standard input is /dev/null. A run still going when the object
// goes is ended (SIGTERM, then SIGKILL) and reaped, so no child outlives the editor.
class TutoParserRun
{
public:
    TutoParserRun() = default;
    TutoParserRun(const TutoParserRun&) = delete;
    TutoParserRun& operator=(const TutoParserRun&) = delete;
    ~TutoParserRun();

    // Why program cannot be run ("" when it can): missing, no regular file, not executable.
    static std::string CheckProgram(const std::string& program);
    // Starts program with arguments (the program's path is its first argument); "" once it
    // runs, else the reason. Refused while a run is going.
    std::string Start(const std::string& program, const std::vector<std::string>& arguments);
    // True once the run has ended (also when another part of the process reaped it).
    bool Poll();
    bool IsRunning() const { return mPid > 0; }
    // The exit code of the last ended run, -1 when it did not exit normally.
    int GetExitCode() const { return mExitCode; }

private:
    pid_t mPid = -1;
    int mExitCode = -1;
};
}
