#pragma once

// Widgets built from a small GUI document by the builder (factory, common attributes, the
// build hooks), under a root that is a window on the X server, with mouse events sent through
// the window's peer and the pointer moved there first (JUCE asks the server where it is).
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "WidgetTestSupport.h"
#include "XTestPointer.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <X11/Xlib.h>
// Xlib's event names would hide JUCE's classes of the same name.
#undef KeyPress
#undef KeyRelease

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// A test whose clicks JUCE checks against the server's one pointer (where the release lands,
// what the pointer is over) runs on a server of its own, as ctest gives each test process:
// on the shared one another suite may move the pointer meanwhile.
#define SOLVANE_SKIP_UNLESS_OWN_POINTER()                                                                     \
    if (!::SolvaneTest::XTestPointer::HasOwnServer())                                                         \
    GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one"

namespace SolvaneTest
{
// The generator is the fake one, or a kind of it (stream parameters, say).
template <typename Generator>
class BuiltWidgetsWith
{
public:
    BuiltWidgetsWith() : mBuilder(mGenerator)
    {
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
        Velmora::VeziVarozedOra::VelmoraImageManager::DestroyInstance();
        mBuilder.SetRootComponent(&mRoot);
        mRoot.setBounds(100, 100, 400, 300);
        mRoot.SetParentSize(400, 300);
    }
    ~BuiltWidgetsWith()
    {
        Mouse({-50, -50});
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
        Velmora::VeziVarozedOra::VelmoraImageManager::DestroyInstance();
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
    }
    BuiltWidgetsWith(const BuiltWidgetsWith&) = delete;
    BuiltWidgetsWith& operator=(const BuiltWidgetsWith&) = delete;

    // Builds the components under a 400 x 300 root; false with the builder's error.
    bool Build(const std::string& components)
    {
        const std::string text = "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                 "</components></rootnode>";
        mTree.Write("Test_gui.xml", text);
        return mBuilder.BuildUI(mTree.Root() + "Test_gui.xml", "", false);
    }
    template <typename Widget>
    Widget* Get(const std::string& name)
    {
        return dynamic_cast<Widget*>(mBuilder.GetComponent(name));
    }

    void ShowWindow()
    {
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    // The main mouse source at a point of the root, with the given buttons down.
    void Mouse(juce::Point<float> at, juce::ModifierKeys buttons = {})
    {
        mTime += 50;
        if (mDisplay != nullptr && mRoot.isOnDesktop())
        {
            const juce::Point<int> screen = mRoot.localPointToGlobal(at).roundToInt();
            XWarpPointer(mDisplay, None, DefaultRootWindow(mDisplay), 0, 0, 0, 0, screen.x, screen.y);
            XSync(mDisplay, False);
        }
        if (juce::ComponentPeer* peer = mRoot.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   mTime);
    }
    // Press and release at one point.
    void Click(juce::Point<float> at, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        Mouse(at);
        Mouse(at, button);
        Mouse(at);
    }

    template <Velmora::VeziVarozedOra::DeclarativeUI::SignalType K>
    static Velmora::VeziVarozedOra::DeclarativeUI::SlotOf<K> Slot(Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent& w,
                                                                  const std::string& name)
    {
        Velmora::VeziVarozedOra::DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(w.GetSlot(name, record)) << name;
        EXPECT_EQ(record.mType, K) << name;
        return boost::any_cast<Velmora::VeziVarozedOra::DeclarativeUI::SlotOf<K>>(record.mHandle);
    }

    // The test's own connection to the X server; a busy server (many suites at once on a loaded
    // machine) has refused one now and then, so it is asked again for up to five seconds.
    static Display* OpenDisplay()
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (Display* display = XOpenDisplay(nullptr))
                return display;
            if (std::getenv("DISPLAY") == nullptr)
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }

    ResourceTree mTree;
    Generator mGenerator;
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent mRoot{"View Component"};
    FakeBuilder mBuilder;
    Display* mDisplay = OpenDisplay();
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

using BuiltWidgets = BuiltWidgetsWith<FakeGenerator>;
}
