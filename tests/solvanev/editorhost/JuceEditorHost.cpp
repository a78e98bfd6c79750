// A minimal JUCE host, as a user would write one: the bundle loaded through VST3PluginFormat, the
// editor made with createEditorIfNeeded and shown in a DocumentWindow. It runs with Xlib's default
// error handler in force, so any X error a plug-in causes ends it with Xlib's own message; and it
// checks after each step that the process still has that handler.
//
//   juce-editor-host [--instances N] [--cycles N] [--hold SECONDS] [--close-reverse] BUNDLE
//
// Each cycle opens the editors of all instances, holds them, then closes them (first to last, or
// last to first with --close-reverse). The instances are deleted at the end. Exit 0 when all went
// well; 1 is Xlib's exit on an X error; 3 a changed error handler; 2 any other failure.
#include "HostLeakChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Options
{
    int mInstances = 1;
    int mCycles = 2;
    double mHold = 2.0;
    bool mCloseReverse = false;
    std::string mBundle;
};

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--instances" && hasValue)
            o.mInstances = std::atoi(argv[++i]);
        else if (arg == "--cycles" && hasValue)
            o.mCycles = std::atoi(argv[++i]);
        else if (arg == "--hold" && hasValue)
            o.mHold = std::atof(argv[++i]);
        else if (arg == "--close-reverse")
            o.mCloseReverse = true;
        else if (!arg.empty() && arg[0] != '-' && o.mBundle.empty())
            o.mBundle = arg;
        else
            return false;
    }
    return !o.mBundle.empty() && o.mInstances > 0 && o.mCycles > 0 && o.mHold >= 0.0;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "juce-editor-host: %s\n", message.c_str());
    return 2;
}

// Xlib's default handler, as Xlib hands it back.
XErrorHandler DefaultHandler()
{
    XSetErrorHandler(nullptr);
    XErrorHandler fallback = XSetErrorHandler(nullptr);
    return fallback;
}

XErrorHandler CurrentHandler()
{
    XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    return current;
}

class EditorWindow : public juce::DocumentWindow
{
public:
    EditorWindow(const juce::String& name, juce::AudioProcessorEditor* editor)
        : DocumentWindow(name, juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(editor, true);
        setTopLeftPosition(40, 40);
        setVisible(true);
    }
    void closeButtonPressed() override {}
};

void Hold(double seconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(seconds * 1000.0));
}

int Run(const Options& o)
{
    const XErrorHandler expected = DefaultHandler();
    bool handlerKept = true;
    const auto check = [&](const std::string& step) {
        if (CurrentHandler() != expected)
        {
            std::fprintf(stderr, "juce-editor-host: the X error handler changed after %s\n", step.c_str());
            XSetErrorHandler(expected);
            handlerKept = false;
        }
    };

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, juce::File::getCurrentWorkingDirectory().getChildFile(o.mBundle).getFullPathName());
    if (types.isEmpty())
        return Fail("no VST 3 classes in " + o.mBundle);

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < o.mInstances; ++i)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
        if (!instance)
            return Fail("cannot create the instance: " + error.toStdString());
        instances.push_back(std::move(instance));
        check("creating instance " + std::to_string(i + 1));
    }

    for (int cycle = 1; cycle <= o.mCycles; ++cycle)
    {
        std::vector<std::unique_ptr<EditorWindow>> windows;
        for (std::size_t i = 0; i < instances.size(); ++i)
        {
            juce::AudioProcessorEditor* editor = instances[i]->createEditorIfNeeded();
            if (editor == nullptr)
                return Fail("the plug-in made no editor");
            windows.push_back(std::make_unique<EditorWindow>("editor " + juce::String(static_cast<int>(i + 1)), editor));
            std::printf("cycle %d: editor %zu open %d x %d\n", cycle, i + 1, editor->getWidth(), editor->getHeight());
            std::fflush(stdout);
            check("opening editor " + std::to_string(i + 1));
        }
        Hold(o.mHold);
        for (std::size_t n = 0; n < windows.size(); ++n)
        {
            const std::size_t i = o.mCloseReverse ? windows.size() - 1 - n : n;
            windows[i].reset();
            Hold(0.2);
            check("closing editor " + std::to_string(i + 1));
            std::printf("cycle %d: editor %zu closed\n", cycle, i + 1);
            std::fflush(stdout);
        }
    }
    // Before the plug-in (and the OpenGL library it brought) is unloaded.
    HostLeakChecks::KeepOpenGLDriversLoaded();
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        instances[i].reset();
        check("deleting instance " + std::to_string(i + 1));
    }
    Hold(0.2);
    check("the last messages");
    if (!handlerKept)
        return 3;
    std::printf("done\n");
    return 0;
}
}

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: juce-editor-host [--instances N] [--cycles N] [--hold SECONDS] "
                             "[--close-reverse] BUNDLE\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = Run(options);
    HostLeakChecks::KeepOpenGLDriversLoaded();
    return result;
}
