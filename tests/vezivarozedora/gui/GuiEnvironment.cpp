// Every test of the GUI suite runs with JUCE's GUI layer started and an X display to open
// windows on: the one in DISPLAY (scripts/test runs the suites under xvfb-run), else a private
// Xvfb server started here for the life of the process, so a bare ctest run works as well.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <link.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            StartXvfb();
        InstallXErrorHandler();
        // Mesa's software rasteriser draws on threads of its own that ThreadSanitizer cannot
        // see into; one thread draws the same pictures.
        setenv("LP_NUM_THREADS", "0", 0);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        KeepOpenGLDriversLoaded();
        mJuce.reset();
        StopXvfb();
    }

private:
    // Mesa unloads its driver when JUCE closes the display; what the driver keeps for the
    // process would then be reported as leaks of an unknown module, which no suppression can
    // name. Pinned, its leaks carry the driver's name (see the suppressions below).
    static void KeepOpenGLDriversLoaded()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
                if (name.find("_dri.so") != std::string::npos)
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    // JUCE leaves X error handling to the host when it is not an application; without a
    // handler, Xlib ends the process on the first harmless error (a property atom that a bare
    // server without window manager lacks). Do as a host does: note and go on.
    static void InstallXErrorHandler()
    {
        using Handler = int (*)(void*, void*);
        using SetHandler = Handler (*)(Handler);
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(xlib, nullptr) << dlerror();
        const auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
        ASSERT_NE(set, nullptr);
        set([](void*, void*) { return 0; });
    }

    void StartXvfb()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        mServer = fork();
        ASSERT_GE(mServer, 0);
        if (mServer == 0)
        {
            close(fds[0]);
            // The server goes with the test process, and keeps out of its output.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            // A machine without OpenGL: a server without GLX (SOLVANE_TEST_XVFB_NO_GLX=1).
            const char* noGlx = std::getenv("SOLVANE_TEST_XVFB_NO_GLX");
            if (noGlx != nullptr && std::string(noGlx) == "1")
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                       "-extension", "GLX", static_cast<char*>(nullptr));
            else
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number it took, then a new line, once it accepts clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&wait, 1, 20000) > 0)
        {
            char buffer[16];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, static_cast<size_t>(got));
        }
        close(fds[0]);
        ASSERT_NE(number.find('\n'), std::string::npos)
            << "no DISPLAY and no Xvfb server could be started (scripts/install-deps installs xvfb)";
        number.pop_back();
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void StopXvfb()
    {
        if (mServer <= 0)
            return;
        kill(mServer, SIGTERM);
        int status = 0;
        while (waitpid(mServer, &status, 0) < 0 && errno == EINTR)
        {
        }
        mServer = 0;
    }

    pid_t mServer = 0;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

[[maybe_unused]] testing::Environment* const kGuiEnvironment = testing::AddGlobalTestEnvironment(new GuiEnvironment);
}

// Leaks that are not ours: what Mesa's drivers keep for the life of the process, and the visual
// description JUCE 7's X11 OpenGL context asks for and never frees (one per context).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\n"
           "leak:XGetVisualInfo\n"
           // What the web view's toolkit keeps for the process (loaded once, never unloaded).
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libwebkit2gtk-4.0.so\n";
}
