/*
 * Turns a widget's text by advancing its rotation angle on a timer that is started only when the
 * widget is both visible and told to spin. Create reads the attributes, and the constructor turns
 * the period into a fixed step per tick. SetSpinning and visibilityChanged then start or stop the
 * timer, each checking the other's condition, while timerCallback adds the step and repaints.
 */
#include "vezivarozedora/src/widgets/Spinner.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cfloat>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr double kTwoPi = 6.283185307179586;
}

Spinner::Spinner(const std::string& name, double period, bool spinning)
    : SmartComponent(name), mPeriod(period),
      mStep(static_cast<float>(kTwoPi * kTickMs / (period * 1000.0))), mSpinning(spinning)
{
    // The text turns around the centre of its area.
    mRotateStyle = 0;
    mTextRotation = 0.0f;
    if (mSpinning && isVisible())
        startTimer(kTickMs);
}

Spinner::~Spinner()
{
    stopTimer();
}

std::unique_ptr<SmartComponent> Spinner::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const bool spinning = Utils::GetAttribute<bool>("spinning", request.mElement, style, true, context.mNumericConstants, true);
    const double period =
        Utils::GetRequiredAttribute<double>("period", request.mElement, style, context.mNumericConstants, "", DBL_MAX);
    // A zero or negative period would give an endless or backward step.
    if (!(period > 0.0))
        VELMORA_THROW(request.mComponentName + ": spinner period must be positive");
    return std::make_unique<Spinner>(request.mComponentName, period, spinning);
}

bool Spinner::RegisterSlots(const std::string& name)
{
    if (name == "SetSpinning")
        RegisterSlot<e_void_int>(name, [this](int on) { SetSpinning(on != 0); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

void Spinner::SetSpinning(bool on)
{
    // Stored even while the widget is hidden, so visibilityChanged can start the ticks once it is
    // shown.
    mSpinning = on;
    if (!on)
    {
        stopTimer();
        mTextRotation = 0.0f;
        repaint();
        return;
    }
    // Starting a running timer would restart its countdown, so a repeated "on" leaves it alone.
    if (isVisible() && !isTimerRunning())
        startTimer(kTickMs);
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mSpinning && isVisible())
        startTimer(kTickMs);
    else
        stopTimer();
}

void Spinner::timerCallback()
{
    // The remainder keeps the angle below one turn, so float precision does not fade as ticks add
    // up.
    mTextRotation = static_cast<float>(std::fmod(static_cast<double>(mTextRotation) + mStep, kTwoPi));
    repaint();
}
}
