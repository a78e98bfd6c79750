#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A test process takes in what the tools it ran leave behind, and ends it when it ends. JUCE asks
// for the desktop theme by forking a child when no settings manager runs on the display; a child
// forked beside busy threads can inherit a sanitizer allocator lock one of them held and spin on
// it for ever, a core lost to every test after it.
namespace
{
struct Child
{
    pid_t mPid = 0;
    char mState = 0;
};

std::vector<Child> OurChildren()
{
    std::vector<Child> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return children;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc))
    {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = "/proc/" + std::string(entry->d_name) + "/stat";
        FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr)
            continue;
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        // "PID (COMMAND) STATE PPID ...": the command may hold blanks and parentheses.
        const char* close = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        long parent = 0;
        if (close != nullptr && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            children.push_back({static_cast<pid_t>(pid), state});
    }
    ::closedir(proc);
    return children;
}

struct LeftoverProcesses
{
    LeftoverProcesses() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~LeftoverProcesses()
    {
        // A killed child's own children come to us in turn.
        for (int round = 0; round < 16; ++round)
        {
            const std::vector<Child> children = OurChildren();
            if (children.empty())
                return;
            for (const Child& child : children)
            {
                if (child.mState != 'Z')
                {
                    std::fprintf(stderr, "process %d was left running by a test's tools: ended\n",
                                 static_cast<int>(child.mPid));
                    ::kill(child.mPid, SIGKILL);
                }
                ::waitpid(child.mPid, nullptr, 0);
            }
        }
    }
};

const LeftoverProcesses gLeftoverProcesses;
}
