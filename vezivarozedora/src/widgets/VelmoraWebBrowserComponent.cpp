#include "vezivarozedora/src/widgets/VelmoraWebBrowserComponent.h"

#if SOLVANE_WITH_WEB_BROWSER
#include "basictools/CLog.h"
#include "vezivarozedora/src/widgets/WebBrowser.h"

namespace Velmora::VeziVarozedOra
{
VelmoraWebBrowserComponent::VelmoraWebBrowserComponent(WebBrowser& owner)
    : juce::WebBrowserComponent(juce::WebBrowserComponent::Options{}), mOwner(owner)
{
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
