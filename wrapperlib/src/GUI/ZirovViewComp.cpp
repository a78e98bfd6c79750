#include "wrapperlib/src/GUI/ZirovViewComp.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib
{
using namespace VeziVarozedOra::DeclarativeUI;

ZirovViewComp::ZirovViewComp(const std::string& name) : ViewComp(name)
{
    const auto make = [this](const char* signalName, auto& signal) {
        signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        RegisterSignal(signalName, signal.get());
    };
    make("CurrentGuiVariation", mCurrentGuiVariation);
    make("CurrentGuiBuildInvalid", mCurrentGuiBuildInvalid);
    make("CurrentSlotEdited", mCurrentSlotEdited);
    make("SlotLoaded", mSlotLoaded);
    make("KeyPressedEchap", mKeyPressedEchap);
    make("SetAudioSettingsEnabled", mSetAudioSettingsEnabled);
    make("GuiLoaded", mGuiLoaded);
    make("CanOptimizeSize", mCanOptimizeSizeSignal);
    make("BaseViewLoaded", mBaseViewLoaded);

    RegisterSlot<e_void_void>("OpenAudioSettings", [this] {
        if (auto* notifier = dynamic_cast<VeziVarozedOra::StandaloneHostNotifier*>(GetBaseView()))
            notifier->OpenAudioSettings(0, 0);
    });
    RegisterSlot<e_void_void>("OpenAbout", [this] {
        if (ZirovBaseView* view = GetZirovBaseView())
            view->OpenAboutBox();
    });
    RegisterSlot<e_void_void>("OptimizeSize", [this] {
        mOptimiseRequested = true;
        UpdateSize();
    });
    RegisterSlot<e_void_void>("Automap", [this] {
        ZirovBaseView* view = GetZirovBaseView();
        BaseController* controller = view != nullptr ? view->GetController() : nullptr;
        if (controller != nullptr && controller->GetParamMappingMgr() != nullptr)
            controller->GetParamMappingMgr()->LoadCurrentSlot(2, true, true);
    });
    RegisterSlot<e_void_void>("FocusSearchBar", [this] {
        if (ZirovBaseView* view = GetZirovBaseView())
            view->keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f'));
    });
    RegisterSlot<e_void_void>("ZoomIn", [this] {
        if (GetBaseView() != nullptr && GetBaseView()->GetUIBuilder() != nullptr)
            GetBaseView()->GetUIBuilder()->SelectNextResolution();
    });
    RegisterSlot<e_void_void>("ZoomOut", [this] {
        if (GetBaseView() != nullptr && GetBaseView()->GetUIBuilder() != nullptr)
            GetBaseView()->GetUIBuilder()->SelectPreviousResolution();
    });
}

ZirovViewComp::~ZirovViewComp()
{
    mSizeUpdater.reset();
}

ZirovBaseView* ZirovViewComp::GetZirovBaseView() const
{
    return dynamic_cast<ZirovBaseView*>(GetBaseView());
}

void ZirovViewComp::SetBaseView(BaseView* view)
{
    if (view == nullptr && GetBaseView() != nullptr)
        GetBaseView()->removeChildComponent(this);
    AttachToBaseView(view);
    if (dynamic_cast<ZirovBaseView*>(view) != nullptr)
    {
        mSizeUpdater = std::make_unique<SizeUpdaterTimer>(*this);
        mSizeUpdater->startTimer(kSizeUpdateMs);
    }
    else
        mSizeUpdater.reset();
    if (view != nullptr)
        (*mBaseViewLoaded)();
}

std::string ZirovViewComp::SplashPath(const std::string& name)
{
    return name.empty() ? name : "bitmap/bmp/100%/instrument_splash/" + name + ".jpg";
}

void ZirovViewComp::ShowSplash(const std::string& name)
{
    (*mCurrentGuiVariation)(SplashPath(name));
}

bool ZirovViewComp::IsPartBuildValid(int part) const
{
    const auto found = mPartBuildValid.find(part);
    return found != mPartBuildValid.end() && found->second;
}

int ZirovViewComp::GetSpaceBelowOnScreen() const
{
    int b = static_cast<int>(std::trunc(GetRenderScale() * static_cast<float>(kMinimumSpaceBelow)));
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    ZirovBaseView* view = GetZirovBaseView();
    int a = INT_MAX;
    if (view != nullptr && view->isVisible())
    {
        const juce::Displays::Display* display = displays.getDisplayForRect(getScreenBounds());
        if (display == nullptr)
            return INT_MAX;
        a = display->userArea.getBottom() - view->getScreenY();
        if (HasOptimiseOption())
        {
            a -= kOptimiseMargin;
            b = 0;
        }
    }
    else
    {
        const juce::Displays::Display* display = displays.getDisplayForRect(getScreenBounds());
        if (display != nullptr)
            // The window frame's theme metrics are 0 here: X11 window managers draw theirs
            // outside the area the host gives the editor.
            a = display->userArea.getHeight() - getY();
    }
    return std::max(a, b);
}

bool ZirovViewComp::HasOptimiseOption() const
{
    ZirovBaseView* view = GetZirovBaseView();
    const ZirovUIBuilder* builder = view != nullptr ? view->GetZirovUIBuilder() : nullptr;
    return builder != nullptr && builder->GetOptimiseOption();
}

void ZirovViewComp::UpdateSize()
{
    if (HasOptimiseOption())
    {
        const int a = std::max(GetSpaceBelowOnScreen(), kOptimiseMinimumHeight);
        const int h = std::min(GetRequestedHeight(), a);
        if (h != mLastAppliedHeight)
            setSize(getWidth(), h);
        if (a != mLastAppliedHeight)
        {
            mLastAppliedHeight = a;
            repaint();
        }
    }
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    if (display != nullptr && display->scale != mLastDisplayScale)
    {
        mLastDisplayScale = display->scale;
        if (GetBaseView() != nullptr && GetBaseView()->GetUIBuilder() != nullptr)
            GetBaseView()->GetUIBuilder()->UpdateResolution();
    }
    const int h = std::min(GetRequestedHeight(), GetSpaceBelowOnScreen());
    const bool canOptimise = getHeight() < h;
    if (canOptimise != mCanOptimise)
    {
        mCanOptimise = canOptimise;
        (*mCanOptimizeSizeSignal)(canOptimise ? 1 : 0);
    }
    if (mOptimiseRequested)
    {
        mOptimiseRequested = false;
        mLastAppliedHeight = h;
        setBounds(getX(), getY(), getWidth(), h);
    }
    if (mRepaintAfterUpdate)
        repaint();
}

void ZirovViewComp::LayoutChildren()
{
    ViewComp::LayoutChildren();
}

int ZirovViewComp::ResizeBaseView()
{
    ZirovBaseView* view = GetZirovBaseView();
    if (view == nullptr)
    {
        ViewComp::FitBaseViewToSize();
        return getHeight();
    }
    if (mResizingBaseView)
        return getHeight();
    mResizingBaseView = true;
    view->SetResizingFromRoot(true);
    view->setBounds(view->getX(), view->getY(), getWidth(), getHeight());
    view->SyncHostWindowSize(false);
    view->SetResizingFromRoot(false);
    mResizingBaseView = false;
    return view->getHeight();
}

void ZirovViewComp::InheritOpenGLRenderer()
{
    mLastDisplayScale = 0.0;
    ViewComp::InheritOpenGLRenderer();
}

bool ZirovViewComp::canRenderNow()
{
    return GetBaseView() == nullptr || GetBaseView()->CanRenderOpenGLNow();
}

void ZirovViewComp::SetAntiAliasing(bool on)
{
    mAntiAliasing = on;
    SetMultisampling(on);
    ApplyPixelFormat();
}

void ZirovViewComp::SetFrameLimit(int framesPerSecond)
{
    mFrameLimit = std::max(framesPerSecond, 1);
    SetFrameRate(mFrameLimit);
}
}
