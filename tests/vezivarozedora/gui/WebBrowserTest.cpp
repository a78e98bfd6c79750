// The web view: without an engine an empty panel with one error line; with JUCE's browser (and
// WebKitGTK) a local page shown in a real window, read back from the X server, reloaded from
// the widget's URL at every showing, with its load signals.
#include "vezivarozedora/src/widgets/WebBrowser.h"

#include "ButtonWidgetTestSupport.h"
#include "DrawableTestSupport.h"
#include "XTestPointer.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::XTestPointer;

namespace
{
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Pumps until the line was logged (or the time is up), keeping what came.
bool WaitFor(SolvaneTest::SignalLog& log, const std::string& line, std::vector<std::string>& seen, int ms)
{
    for (int waited = 0; waited < ms && !Contains(seen, line); waited += 50)
    {
        XTestPointer::Pump(50);
        for (std::string& l : log.Take())
            seen.push_back(std::move(l));
    }
    return Contains(seen, line);
}
}

TEST(WebBrowser, WithoutAnEngineAnEmptyPanelAndOneError)
{
    setenv("SOLVANE_WEB_BROWSER", "0", 1);
    SolvaneTest::LogCapture log;
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build("<webbrowser title=\"Web\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" url=\"file:///nowhere.html\"/>"))
            << w.mBuilder.GetErrorText();
        auto* web = w.Get<WebBrowser>("Web");
        ASSERT_NE(web, nullptr);
        web->setVisible(false);
        web->setVisible(true);
        EXPECT_EQ(web->GetBrowser(), nullptr);
        EXPECT_EQ(web->GetText(), "");
        const juce::Image image = web->createComponentSnapshot(web->getLocalBounds(), true, 1.0f);
        SolvaneTest::SaveScreenshot(image, "WebBrowserWithoutEngine.png");
        EXPECT_EQ(image.getPixelAt(150, 100), juce::Colour(0xFFFFFFFFu));
    }
    unsetenv("SOLVANE_WEB_BROWSER");
    EXPECT_EQ(log.Count("gui", CLog::kError, "[WebBrowser]"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        "[WebBrowser] Web : no web browser engine (WebKitGTK) here, pages are not shown"),
              1);
}

TEST(WebBrowserWindow, ShowsALocalPageAndReloadsItAtEveryShowing)
{
    if (!XTestPointer::HasOwnServer())
        GTEST_SKIP() << "the screen is read back: ctest gives it a server of its own (SOLVANE_TEST_OWN_X=1)";
    if (!WebBrowser::IsEngineAvailable())
        GTEST_SKIP() << "no WebKitGTK here: the panel without engine is tested above";
#if defined(__SANITIZE_THREAD__)
    // The browser runs in a process forked from this one, whose threads ThreadSanitizer cannot
    // follow; the address-sanitized suite shows the page.
    GTEST_SKIP() << "the browser's forked process cannot run under ThreadSanitizer";
#endif
    // Mesa's software rendering under Xvfb: the engine draws without compositing.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    XTestPointer window;
    BuiltWidgets w;
    w.mTree.Write("page.html", "<html><body style=\"margin:0;background:#3366cc\">"
                               "<h1 style=\"color:white;font:40px sans-serif\">Local page</h1></body></html>");
    w.mTree.Write("other.html", "<html><body style=\"margin:0;background:#22aa44\"></body></html>");
    const std::string page = "file://" + w.mTree.Root() + "page.html";
    const std::string other = "file://" + w.mTree.Root() + "other.html";
    ASSERT_TRUE(w.Build("<webbrowser title=\"Web\" x=\"20\" y=\"20\" w=\"300\" h=\"200\" url=\"" + page + "\"/>"))
        << w.mBuilder.GetErrorText();
    auto* web = w.Get<WebBrowser>("Web");
    ASSERT_NE(web, nullptr);
    SolvaneTest::SignalLog log;
    log.Watch(*web, "newurl");
    log.Watch(*web, "newurlfinished");
    ASSERT_TRUE(window.ShowWindow(w.mRoot));
    ASSERT_NE(web->GetBrowser(), nullptr);
    EXPECT_EQ(web->GetBrowser()->getBounds(), web->getLocalBounds());

    std::vector<std::string> seen;
    ASSERT_TRUE(WaitFor(log, "newurlfinished(" + page + ")", seen, 30000)) << ::testing::PrintToString(seen);
    EXPECT_TRUE(Contains(seen, "newurl(" + page + ")"));
    // Painting comes a little after the load; the engine's software drawing can take seconds on a
    // loaded machine.
    const juce::Rectangle<int> screen = web->getScreenBounds();
    juce::Image image;
    for (int i = 0; i < 300; ++i)
    {
        XTestPointer::Pump(100);
        image = SolvaneTest::XTestPointer::Grab(window.GetDisplay(), screen);
        if (image.getPixelAt(150, 150) == juce::Colour(0xFF3366CCu))
            break;
    }
    SolvaneTest::SaveScreenshot(image, "WebBrowserLocalPage.png");
    EXPECT_EQ(image.getPixelAt(150, 150), juce::Colour(0xFF3366CCu));

    // Hidden: the browser goes. A URL set meanwhile loads at the next showing.
    web->setVisible(false);
    EXPECT_EQ(web->GetBrowser(), nullptr);
    web->SetUrl(other);
    EXPECT_EQ(web->GetUrl(), other);
    seen.clear();
    log.Take();
    web->setVisible(true);
    ASSERT_NE(web->GetBrowser(), nullptr);
    EXPECT_TRUE(WaitFor(log, "newurlfinished(" + other + ")", seen, 30000)) << ::testing::PrintToString(seen);
}
