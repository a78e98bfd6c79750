#include "vezivarozedora/src/widgets/debug/DebugController.h"

#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::Debug
{
using namespace DeclarativeUI;

DebugController::DebugController()
    : ISmartComponentListener("Debug Tool Listener"), SmartComponent("Debug Tool"), mRebuild("Rebuild_Button", false),
      mMover("Component Mover"), mParamEditor("Component Param Editor")
{
    mRebuild.SetText("Rebuild");
    mRebuild.SetBackgroundColour(VColour::GetInstance()->GetColour("popupmenu-bg"));
    mRebuild.SetTextColour(VColour::GetInstance()->GetColour("popupmenu-text"));
    SmartComponent::AddListener(&mRebuild, this);
    addAndMakeVisible(mRebuild);
    addAndMakeVisible(mMover);
    addAndMakeVisible(mParamEditor);
    setWantsKeyboardFocus(true);
}

DebugController::~DebugController()
{
    stopTimer();
    SmartComponent::RemoveListener(&mRebuild, this);
    if (mSelected != nullptr)
        Deselect();
}

void DebugController::Deselect()
{
    if (mSelected != nullptr)
    {
        mSelected->SetDebugHighlight(false);
        mSelected->SetDebugOutline(false);
        mSelected->repaint();
    }
    mMover.SetTarget(nullptr);
    mParamEditor.SetTarget(nullptr);
    mSelected = nullptr;
}

void DebugController::Select(SmartComponent* widget)
{
    mSelected = widget;
    widget->SetDebugHighlight(true);
    widget->SetDebugOutline(true);
    widget->repaint();
    if (isShowing())
        grabKeyboardFocus();
    mMover.SetTarget(widget);
    mParamEditor.SetTarget(widget);
}

void DebugController::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget == nullptr)
        return;
    if (widget == &mRebuild)
    {
        if (mRootView != nullptr)
            mRootView->GetRebuildHelper().Arm(mRootView, 100);
        return;
    }
    if (!event.mods.isAltDown())
        return;
    if (mSelected == widget)
    {
        startTimer(20);
        return;
    }
    if (mSelected != nullptr)
        Deselect();
    Select(widget);
}

void DebugController::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget != mSelected)
        return;
    // The editors hear of the deletion themselves and forget it; the dying widget is not
    // touched here.
    mSelected = nullptr;
}

void DebugController::timerCallback()
{
    stopTimer();
    Deselect();
}

void DebugController::LayoutChildren()
{
    const int w = getWidth();
    const int h = getHeight();
    mMover.setBounds(0, 0, w, h / 2);
    mParamEditor.setBounds(0, h / 2, w, 3 * h / 8);
    mRebuild.setBounds(w / 8, 7 * h / 8, w / 4, h / 12);
    mRebuild.SetParentSize(mRebuild.getWidth(), mRebuild.getHeight());
    mRebuild.SetFont(juce::Font(std::max(10.0f, static_cast<float>(mRebuild.getHeight()) * 0.45f)));
    for (DebugComponentEditor* editor : {static_cast<DebugComponentEditor*>(&mMover), static_cast<DebugComponentEditor*>(&mParamEditor)})
    {
        editor->UpdateAfterChildrenLoading();
        editor->LayoutChildren();
        editor->repaint();
    }
}
}
