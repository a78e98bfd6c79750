#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class VelmoraWebBrowserComponent;

// A web page inside the editor ("webbrowser"): the widget's URL shown by JUCE's browser, which
// exists only while the widget is visible (every showing reloads the URL). Page loads are
// announced by "newurl" and "newurlfinished". Without a browser engine (a build without
// WebKitGTK, or a machine whose libraries JUCE cannot load) the widget stays an empty white
// panel and logs one error. Message thread only.
class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    explicit WebBrowser(const std::string& name);
    ~WebBrowser() override;

    // The factory of "webbrowser".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Whether pages can be shown here: built with the engine, not turned off by the environment
    // variable SOLVANE_WEB_BROWSER=0, and the toolkit and engine libraries JUCE opens load
    // (tried once per process).
    static bool IsEngineAvailable();

    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void SetUrl(const std::string& url) override;

    // Null while hidden, or without an engine.
    juce::Component* GetBrowser() const;

    // From the browser's notifications.
    void EmitNewUrl(const std::string& url);
    void EmitNewUrlFinished(const std::string& url);

private:
    void Navigate();
    void ReportMissingEngine();

    std::unique_ptr<VelmoraWebBrowserComponent> mBrowser;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mNewUrl;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mNewUrlFinished;
    bool mMissingEngineReported = false;
};
}
