#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class UIBuilder;
class ViewComp;

// The outer view of the editor window: it holds the GUI's root view, paints the GUI-loading
// error screen when the GUI did not build, refuses software painting while OpenGL draws the
// GUI, and can rebuild the GUI on request. The editor view of the plug-in shell derives from
// it. Message thread only.
class BaseView : public SmartComponent
{
public:
    // Rebuilds the GUI once, from a timer, so the request returns first.
    class RebuildHelper : public juce::Timer
    {
    public:
        void Arm(BaseView* view, int intervalMs = 100);
        void timerCallback() override;
        BaseView* GetView() const { return mView; }

    private:
        BaseView* mView = nullptr;
    };

    BaseView(const std::string& name, ViewComp* view, UIBuilder* builder, bool guiLoaded);
    ~BaseView() override;

    bool CanPaintWithSoftwareRenderer() override;
    virtual bool CanRenderOpenGLNow() { return true; }
    // Rebuilds the GUI; true when it did. The base has nothing to rebuild.
    virtual bool Rebuild() { return false; }
    void PaintBorder(juce::Graphics& g) override;
    void NotifyChildrenRecursively() override;

    ViewComp* GetViewComp() const { return mViewComp; }
    void SetViewComp(ViewComp* view) { mViewComp = view; }
    UIBuilder* GetUIBuilder() const { return mBuilder; }
    // A rebuilt GUI comes with a new builder.
    void SetUIBuilder(UIBuilder* builder) { mBuilder = builder; }
    bool IsGuiLoaded() const { return mGuiLoaded; }
    void SetGuiLoaded(bool loaded) { mGuiLoaded = loaded; }
    const std::string& GetOpenGLVersion() const { return mOpenGLVersion; }
    void SetOpenGLVersion(const std::string& version) { mOpenGLVersion = version; }
    RebuildHelper& GetRebuildHelper() { return mRebuildHelper; }

private:
    ViewComp* mViewComp = nullptr;
    UIBuilder* mBuilder = nullptr;
    bool mGuiLoaded = false;
    std::string mOpenGLVersion;
    RebuildHelper mRebuildHelper;
};
}
