#pragma once

// Only in builds with a browser engine (SOLVANE_WITH_WEB_BROWSER): JUCE's browser class exists
// there alone.
#if SOLVANE_WITH_WEB_BROWSER
#include <juce_gui_extra/juce_gui_extra.h>

namespace Velmora::VeziVarozedOra
{
class WebBrowser;

// Set while JUCE launches the browser's process: JUCE forks the host and, when the browser
// process ends, leaves it through exit(), which would run the host's exit handlers and static
// destructors in that copy of the host. A child forked while this is alive ends without them.
class BrowserLaunchGuard
{
protected:
    BrowserLaunchGuard();
    void EndLaunch();
};

// JUCE's browser, reporting its page loads to the widget that owns it. Every navigation is
// allowed; pages that ask for a new window get none. Message thread only.
class VelmoraWebBrowserComponent : private BrowserLaunchGuard, public juce::WebBrowserComponent
{
public:
    explicit VelmoraWebBrowserComponent(WebBrowser& owner);

    bool pageAboutToLoad(const juce::String& newURL) override;
    void pageFinishedLoading(const juce::String& url) override;
    void newWindowAttemptingToLoad(const juce::String& newURL) override;

private:
    WebBrowser& mOwner;
};
}
#endif
