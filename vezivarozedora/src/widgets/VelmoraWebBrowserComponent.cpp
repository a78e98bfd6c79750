#include "vezivarozedora/src/widgets/VelmoraWebBrowserComponent.h"

#if SOLVANE_WITH_WEB_BROWSER
#include "basictools/CLog.h"
#include "vezivarozedora/src/widgets/WebBrowser.h"

#include <cstdlib>

#include <pthread.h>
#include <unistd.h>

namespace Velmora::VeziVarozedOra
{
namespace
{
// A forked child keeps only the forking thread, and with it this thread's value.
thread_local bool tLaunching = false;

void EndWithoutHandlers()
{
    _exit(0);
}

void InForkedChild()
{
    // Registered last, so it runs first and no other handler runs.
    if (tLaunching)
        std::atexit(&EndWithoutHandlers);
}
}

BrowserLaunchGuard::BrowserLaunchGuard()
{
    static const int registered = pthread_atfork(nullptr, nullptr, &InForkedChild);
    (void)registered;
    tLaunching = true;
}

void BrowserLaunchGuard::EndLaunch()
{
    tLaunching = false;
}

VelmoraWebBrowserComponent::VelmoraWebBrowserComponent(WebBrowser& owner)
    : juce::WebBrowserComponent(juce::WebBrowserComponent::Options{}), mOwner(owner)
{
    EndLaunch();
}

bool VelmoraWebBrowserComponent::pageAboutToLoad(const juce::String& newURL)
{
    const std::string url = newURL.toStdString();
    VELMORA_LOG("gui", CLog::kInfo, "[WebBrowser] Trying to load url ", url);
    mOwner.EmitNewUrl(url);
    return true;
}

void VelmoraWebBrowserComponent::pageFinishedLoading(const juce::String& url)
{
    const std::string text = url.toStdString();
    VELMORA_LOG("gui", CLog::kInfo, "[WebBrowser] Finished to load url ", text);
    mOwner.EmitNewUrlFinished(text);
}

void VelmoraWebBrowserComponent::newWindowAttemptingToLoad(const juce::String& newURL)
{
    VELMORA_LOG("gui", CLog::kInfo, "[WebBrowser] Trying to load window ", newURL.toStdString());
}
}
#endif
