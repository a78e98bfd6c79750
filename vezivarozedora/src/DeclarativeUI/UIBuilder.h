#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;
class SmartComponent;

// The builder of the GUI from its XML document, as far as the root views use it so far: the
// outcome of the last build (error text, document path, the root it filled), the link back to
// the base view, the resolution update and the developer window. Reading the document is not
// here yet. Message thread only.
class UIBuilder
{
public:
    UIBuilder();
    virtual ~UIBuilder();
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Empty when the last build succeeded.
    const std::string& GetErrorText() const { return mErrorText; }
    void SetErrorText(const std::string& text) { mErrorText = text; }
    const std::string& GetGuiXmlPath() const { return mGuiXmlPath; }
    void SetGuiXmlPath(const std::string& path) { mGuiXmlPath = path; }
    BaseView* GetBaseView() const { return mBaseView; }
    void SetBaseView(BaseView* view) { mBaseView = view; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }
    void SetRootComponent(SmartComponent* root) { mRootComponent = root; }

    // Re-reads the scale of the display that shows the root.
    virtual void UpdateResolution();
    float GetDisplayScale() const { return mDisplayScale; }

    // The developer window: opened at (100, 100, 500, 500), kept until closed.
    void OpenDebugWindow();
    void CloseDebugWindow();
    juce::DocumentWindow* GetDebugWindow() const { return mDebugWindow.get(); }

private:
    std::string mErrorText;
    std::string mGuiXmlPath;
    BaseView* mBaseView = nullptr;
    SmartComponent* mRootComponent = nullptr;
    float mDisplayScale = 1.0f;
    std::unique_ptr<juce::DocumentWindow> mDebugWindow;
};
}
