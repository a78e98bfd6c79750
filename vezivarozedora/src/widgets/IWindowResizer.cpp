#include "vezivarozedora/src/widgets/IWindowResizer.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"

#include <algorithm>
#include <climits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

IWindowResizer::~IWindowResizer()
{
    stopTimer();
    if (UIBuilder* builder = mResolutionSource.get())
        builder->RemoveResolutionListener(this);
}

void IWindowResizer::ListenToResolutions(UIBuilder& builder)
{
    if (mResolutionSource.get() == &builder)
        return;
    if (UIBuilder* previous = mResolutionSource.get())
        previous->RemoveResolutionListener(this);
    mResolutionSource = &builder;
    builder.AddResolutionListener(this);
}

void IWindowResizer::OnResolutionChanged()
{
    // A further slot's builder applies its resolution without resizing the root: the editor
    // keeps its enlargement then.
    ViewComp* root = FindRootView(GetResizerWidget());
    if (root != nullptr && root->IsResolutionChanging())
        ApplyInitialState();
}

void IWindowResizer::ReadResizeAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    mResizeStep[0] = Utils::GetAttribute<int>("width-resize", node, style, 0, context.mNumericConstants, INT_MAX);
    mResizeStep[1] = Utils::GetAttribute<int>("height-resize", node, style, 0, context.mNumericConstants, INT_MAX);
}

ViewComp* IWindowResizer::FindRootView(SmartComponent& widget)
{
    if (GLRenderContext* render = widget.GetRenderContext(); render != nullptr && render->mRoot != nullptr)
        return dynamic_cast<ViewComp*>(render->mRoot);
    // A root view painting in software never got an OpenGL context to record itself in.
    return widget.findParentComponentOfClass<ViewComp>();
}

void IWindowResizer::Resize(SmartComponent& widget, bool grow)
{
    ViewComp* root = FindRootView(widget);
    if (root == nullptr)
    {
        mResizePending = true;
        if (!isTimerRunning())
            startTimer(kRetryMs);
        return;
    }
    const GLRenderContext* render = widget.GetRenderContext();
    const double factor = render != nullptr ? render->mRenderScale : root->GetGLRenderContext().mRenderScale;
    const double sign = grow ? 1.0 : -1.0;
    const int width = static_cast<int>(root->getWidth() + mResizeStep[0] * factor * sign);
    // A root never sized through SetSize (no resolution applied) has asked for nothing yet: its
    // own height is the one it wants, or the first step would shrink the editor to the step.
    const int requested = root->GetRequestedHeight() > 0 ? root->GetRequestedHeight() : root->getHeight();
    const int height = static_cast<int>(std::max(requested, 0) + mResizeStep[1] * factor * sign);
    root->SetSize(width, height);
    mResizePending = false;
}

void IWindowResizer::timerCallback()
{
    if (mResizePending && FindRootView(GetResizerWidget()) != nullptr)
        Resize(GetResizerWidget(), IsResizerOn());
}

void IWindowResizer::ApplyInitialState()
{
    if (IsResizerOn())
        Resize(GetResizerWidget(), true);
}
}
