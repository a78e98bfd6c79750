/*
 * Starts the parser as a child process and tracks it through its process id, which is positive
 * from a successful start until the child is found to have ended. Poll is the usual way back to
 * idle, and the destructor uses it too while waiting for a child it has asked to stop.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoParserRun.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace Velmora::VeziVarozedOra::TutoEditor
{
namespace
{
// The host may block or ignore signals; the parser starts with the defaults.
constexpr int kParserDefaultSignals[] = {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP, SIGQUIT};
}

TutoParserRun::~TutoParserRun()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    // Waits up to about two seconds (100 times 20 ms) for the child to end after SIGTERM, and
    // stops early once Poll has reaped it.
    for (int i = 0; i < 100 && !Poll(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (mPid > 0)
    {
        // SIGKILL can't be caught or ignored, so the blocking wait that follows reaps the child
        // and leaves no zombie.
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

std::string TutoParserRun::CheckProgram(const std::string& program)
{
    struct stat info = {};
    if (stat(program.c_str(), &info) != 0)
        return "The parser " + program + " was not found.";
    if (!S_ISREG(info.st_mode))
        return "The parser " + program + " is not a file.";
    if (access(program.c_str(), X_OK) != 0)
        return "The parser " + program + " is not executable.";
    return {};
}

std::string TutoParserRun::Start(const std::string& program, const std::vector<std::string>& arguments)
{
    if (mPid > 0)
        return "The parser is already running.";
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Pointers are taken only once texts is complete, since growing the vector could move the
    // strings and leave them dangling. The list must end in a null pointer.
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kParserDefaultSignals)
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, so strerror gets that
    // value.
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return "The parser " + program + " could not be started: " + std::strerror(error) + ".";
    mPid = pid;
    mExitCode = -1;
    return {};
}

bool TutoParserRun::Poll()
{
    if (mPid <= 0)
        return true;
    int status = 0;
    const pid_t ended = waitpid(mPid, &status, WNOHANG);
    // With WNOHANG, 0 means the child is still running.
    if (ended == 0)
        return false;
    if (ended < 0 && errno == EINTR)
        return false;
    // ECHILD: the host reaps its children itself (SIGCHLD ignored); the run is over.
    mExitCode = ended == mPid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Cleared so that the id, which the system may reuse, is not signalled or waited for again,
    // and a new Start is accepted.
    mPid = -1;
    return true;
}
}
