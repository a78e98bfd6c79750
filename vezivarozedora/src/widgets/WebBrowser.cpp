/*
 * Hosts a web page inside a widget and keeps the browser alive only while the widget is visible.
 * visibilityChanged creates and destroys it, while SetUrl and UpdateAfterChildrenLoading pass
 * through Navigate, which does nothing until a browser exists. Where the build or the machine has
 * no engine, the placeholder text is cleared and one error is logged. Two signals carry addresses
 * out to listeners.
 */
#include "vezivarozedora/src/widgets/WebBrowser.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/widgets/VelmoraWebBrowserComponent.h"

#include <cstdlib>

#include <dlfcn.h>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kChannel = "gui";

#if SOLVANE_WITH_WEB_BROWSER
// JUCE opens these by these names when it makes a browser, and shows nothing, silently, when
// they are missing; the widget asks first. They stay loaded: the toolkit cannot be unloaded.
bool EngineLibrariesLoad()
{
    for (const char* name : {"libgtk-3.so", "libwebkit2gtk-4.0.so"})
        if (dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE) == nullptr)
            return false;
    return true;
}
#endif
}

WebBrowser::WebBrowser(const std::string& name) : SmartComponent(name)
{
    SetBackgroundColour(juce::Colour(0xFFFFFFFFu));
    SetText("Loading...");
    // Both signals are made here and live as long as the widget, so the Emit methods use them
    // without a null test.
    mNewUrl = std::make_unique<SignalOf<e_void_string>>();
    mNewUrlFinished = std::make_unique<SignalOf<e_void_string>>();
    RegisterSignal("newurl", mNewUrl.get());
    RegisterSignal("newurlfinished", mNewUrlFinished.get());
}

WebBrowser::~WebBrowser()
{
#if SOLVANE_WITH_WEB_BROWSER
    // Detached before it is destroyed, so the parent's child list never holds a dead component.
    if (mBrowser != nullptr)
        removeChildComponent(mBrowser.get());
#endif
    mBrowser.reset();
}

std::unique_ptr<SmartComponent> WebBrowser::Create(const WidgetRequest& request)
{
    return std::make_unique<WebBrowser>(request.mComponentName);
}

bool WebBrowser::IsEngineAvailable()
{
#if SOLVANE_WITH_WEB_BROWSER
    // SOLVANE_WEB_BROWSER=0 turns the engine off, for hosts that must not fork a browser.
    const char* setting = std::getenv("SOLVANE_WEB_BROWSER");
    if (setting != nullptr && std::string(setting) == "0")
        return false;
    static const bool available = EngineLibrariesLoad();
    return available;
#else
    return false;
#endif
}

juce::Component* WebBrowser::GetBrowser() const
{
#if SOLVANE_WITH_WEB_BROWSER
    return mBrowser.get();
#else
    return nullptr;
#endif
}

void WebBrowser::ReportMissingEngine()
{
    // Each showing of the widget comes here again; the flag limits the log to one entry per
    // widget.
    if (mMissingEngineReported)
        return;
    mMissingEngineReported = true;
    VELMORA_LOG(kChannel, CLog::kError, "[WebBrowser] ", getName().toStdString(),
                " : no web browser engine (WebKitGTK) here, pages are not shown");
    // An empty panel rather than a page that never comes.
    SetText("");
    repaint();
}

void WebBrowser::Navigate()
{
#if SOLVANE_WITH_WEB_BROWSER
    if (mBrowser == nullptr)
        return;
    mBrowser->goToURL(Utf8ToJuce(GetUrl()));
    mBrowser->repaint();
#endif
}

void WebBrowser::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // Hiding discards the browser with its page state, and the next showing loads the current
    // address anew.
    if (!isVisible())
    {
#if SOLVANE_WITH_WEB_BROWSER
        if (mBrowser != nullptr)
            removeChildComponent(mBrowser.get());
#endif
        mBrowser.reset();
        return;
    }
    if (mBrowser != nullptr)
        return;
    if (!IsEngineAvailable())
    {
        ReportMissingEngine();
        return;
    }
#if SOLVANE_WITH_WEB_BROWSER
    mBrowser = std::make_unique<VelmoraWebBrowserComponent>(*this);
    mBrowser->setOpaque(false);
    // The layout may have run before the browser existed, so it takes its size here.
    // addChildComponent leaves visibility alone, hence the explicit setVisible; Navigate comes
    // last because it needs mBrowser.
    mBrowser->setBounds(0, 0, getWidth(), getHeight());
    mBrowser->setVisible(true);
    addChildComponent(mBrowser.get());
    Navigate();
#endif
}

void WebBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // If the widget has not been shown yet this does nothing, and visibilityChanged loads the page
    // later.
    Navigate();
}

void WebBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
#if SOLVANE_WITH_WEB_BROWSER
    if (mBrowser != nullptr)
        mBrowser->setBounds(0, 0, getWidth(), getHeight());
#endif
}

void WebBrowser::SetUrl(const std::string& url)
{
    // The base call goes first because Navigate takes the address from GetUrl and not from the
    // argument.
    SmartComponent::SetUrl(url);
    Navigate();
}

void WebBrowser::EmitNewUrl(const std::string& url)
{
    (*mNewUrl)(url);
}

void WebBrowser::EmitNewUrlFinished(const std::string& url)
{
    (*mNewUrlFinished)(url);
}
}
