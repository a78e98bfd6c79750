/*
 * Ties the window's outer view to the builder: construction registers the view there, and
 * destruction takes the registration back. Painting shows either the normal border or a dimmed
 * error box, depending on whether the GUI loaded. A one-shot timer carries out rebuilds and brings
 * an open developer window back at its former place.
 */
#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
constexpr const char* kChannel = "gui";
}

BaseView::BaseView(const std::string& name, ViewComp* view, UIBuilder* builder, bool guiLoaded)
    : SmartComponent(name), mViewComp(view), mBuilder(builder), mGuiLoaded(guiLoaded)
{
    if (mBuilder != nullptr)
        mBuilder->SetBaseView(this);
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "CTOR BaseView");
}

BaseView::~BaseView()
{
    // The context is attached to this view and must not outlive it.
    if (mViewComp != nullptr)
        mViewComp->ReleaseOpenGLContext();
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "DTOR BaseView");
    mRebuildHelper.stopTimer();
    // A builder that has since been given another view keeps it; only a registration still
    // pointing here is cleared.
    if (mBuilder != nullptr && mBuilder->GetBaseView() == this)
        mBuilder->SetBaseView(nullptr);
}

bool BaseView::CanPaintWithSoftwareRenderer()
{
    // Without a root view nothing can have drawn with OpenGL, so software painting is allowed.
    return mViewComp == nullptr || !mViewComp->HasRenderedWithOpenGL();
}

void BaseView::PaintBorder(juce::Graphics& g)
{
    if (mGuiLoaded)
    {
        SmartComponent::PaintBorder(g);
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colour(0x80000000u));
    g.fillRect(0, 0, w, h);
    // In an 800 x 600 view the box is 400 x 300 at (200, 150), and the title fills its top 75
    // pixels.
    const juce::Rectangle<int> box(w / 4, h / 4, w / 2, h / 2);
    g.setColour(juce::Colours::black);
    g.fillRect(box);
    g.setColour(juce::Colours::white);
    g.drawRect(box.toFloat(), 1.0f);
    g.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
               juce::Justification::centred, false);
    const std::string message = mBuilder != nullptr ? mBuilder->GetErrorText() : "Unkwown error";
    // The message is inset by a sixteenth of the width on both sides: at w = 800 it starts at x =
    // 250 and wraps at 300 pixels. Layout is skipped when the clip area ends left of it.
    const int left = w / 4 + w / 16;
    if (message.empty() || left >= g.getClipBounds().getRight())
        return;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(g.getCurrentFont(), Utf8ToJuce(message), static_cast<float>(left),
                            static_cast<float>(h / 4 + h / 8), static_cast<float>(w / 2 - (2 * w) / 16),
                            juce::Justification::left);
    glyphs.draw(g);
}

void BaseView::NotifyChildrenRecursively()
{
    SmartComponent::NotifyChildrenRecursively();
    if (mBuilder == nullptr)
        return;
    mBuilder->UpdateResolution();
    if (mViewComp != nullptr)
        mViewComp->NotifyChildrenRecursively();
    repaint(0, 0, getWidth(), getHeight());
}

void BaseView::RebuildHelper::Arm(BaseView* view, int intervalMs)
{
    mView = view;
    // Starting a running timer resets its countdown, so requests that arrive within the interval
    // merge into one rebuild.
    startTimer(intervalMs);
}

void BaseView::RebuildHelper::timerCallback()
{
    if (mView != nullptr)
    {
        UIBuilder* builder = mView->GetUIBuilder();
        bool debugWindowOpen = false;
        juce::Rectangle<int> debugBounds;
        if (builder != nullptr && builder->GetDebugWindow() != nullptr)
        {
            debugWindowOpen = true;
            debugBounds = builder->GetDebugWindow()->getBounds();
            builder->CloseDebugWindow();
        }
        mView->Rebuild();
        // Fetched again because the rebuild may have given the view a new builder, which leaves
        // the earlier pointer stale.
        builder = mView->GetUIBuilder();
        if (debugWindowOpen && builder != nullptr)
        {
            builder->OpenDebugWindow();
            builder->GetDebugWindow()->setBounds(debugBounds);
            mView->grabKeyboardFocus();
        }
    }
    // JUCE timers repeat until stopped; this makes the rebuild happen once per Arm.
    stopTimer();
}
}
