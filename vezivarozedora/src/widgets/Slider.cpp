#include "vezivarozedora/src/widgets/Slider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr const char* kEventChannel = "gui_event";
constexpr const char* kValueScaledChanged = "ValueScaledChanged";

struct StyleName
{
    const char* mName;
    int32_t mStyle;
};
// kRotaryKnob is the default and has no name of its own.
constexpr StyleName kStyleNames[] = {
    {"kVerticalFader", Slider::kVerticalFader},
    {"kVerticalBar", Slider::kVerticalBar},
    {"kVerticalFaderAndBar", Slider::kVerticalFaderAndBar},
    {"kHorizontalFader", Slider::kHorizontalFader},
    {"kHorizontalBar", Slider::kHorizontalBar},
    {"kHorizontalFaderAndBar", Slider::kHorizontalFaderAndBar},
    {"kDraggableText", Slider::kDraggableText},
    {"kDraggableIcon", Slider::kDraggableIcon},
};

bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != VDrawable::kNoColour;
}

// Applied only when it would show.
bool IsApplied(juce::Colour colour)
{
    return colour.getAlpha() != 0;
}

int Trunc(float value)
{
    return UIBuilderUtils::TruncateToInt(static_cast<double>(value));
}

// In floating point, so unbounded drags keep their sub-pixel moves.
juce::Point<float> ScreenPosition(const juce::MouseEvent& e)
{
    return e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal(e.position) : e.position;
}

int StepOf(float value, int count)
{
    return std::clamp(Trunc(static_cast<float>(count) * value), 0, count - 1);
}

void Tint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour(colour);
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                image.getHeight(), true);
}

// The image at an opacity of its own, whatever colour was set before.
void DrawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float opacity = 1.0f)
{
    g.setOpacity(opacity);
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                image.getHeight(), false);
}
}

// ---------------------------------------------------------------------------------------------
// Reset glide

void Slider::TimerReset::Arm(float releaseValue)
{
    Cancel();
    if (mDurationMs <= 0)
        return;
    mSteps = SliderDragEngine::ResetSteps(mDurationMs);
    mStepsLeft = mSteps;
    mReleaseValue = releaseValue;
    Start(std::min(mDurationMs, SliderDragEngine::kResetStepMs));
}

void Slider::TimerReset::Cancel()
{
    Stop();
    mStepsLeft = 0;
    if (mGestureOpen)
    {
        mGestureOpen = false;
        mSlider.GetController(-1)->EndEdit();
    }
}

void Slider::TimerReset::timerCallback()
{
    if (mStepsLeft <= 0)
    {
        Cancel();
        return;
    }
    const float target = static_cast<float>(mSlider.GetController(-1)->GetDefaultValue());
    const float value = SliderDragEngine::ResetStepValue(target, mReleaseValue, mStepsLeft, mSteps);
    --mStepsLeft;
    if (!mGestureOpen)
    {
        mGestureOpen = true;
        mSlider.GetController(-1)->BeginEdit();
    }
    mSlider.SetValue(mSlider.IsReversed() ? 1.0f - value : value);
    if (mStepsLeft == 0)
        Cancel();
}

// ---------------------------------------------------------------------------------------------
// Settings

int32_t Slider::ImageCountFromName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const size_t underscore = stem.find_last_of('_');
    if (underscore == std::string::npos)
        return 0;
    const std::string count = stem.substr(underscore + 1);
    if (!Utils::IsNumericString(count))
        return 0;
    try
    {
        return std::stoi(count);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

int32_t Slider::ParseStyle(const std::string* text)
{
    if (text == nullptr)
        return kRotaryKnob;
    for (const StyleName& entry : kStyleNames)
        if (*text == entry.mName)
            return entry.mStyle;
    CLog::GetInstance()->Log("description", 3, "unknown style :", *text, ", set it to default value kRotaryKnob");
    return kRotaryKnob;
}

SliderAttribute Slider::GetSliderAttribute(const Node* element, XMLReadContext& context,
                                           const std::string& componentName, bool framesRequired)
{
    const std::string tag = xml_tools::NameOf(element);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto& texts = context.mTextConstants;
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, element, style); };
    const auto text = [&](const Attribute* a) { return Utils::SubstituteConstants(xml_tools::AttributeValue(a), texts); };
    const auto flag = [&](const char* name, bool fallback) {
        const Attribute* a = find(name);
        return a != nullptr ? xml_tools::GetAttributeOrDefault(a, tag, numbers) : fallback;
    };
    const auto flagWithConstants = [&](const char* name, bool fallback) {
        const Attribute* a = find(name);
        return a != nullptr ? xml_tools::ReadAttributeValue(a, tag, context, texts) : fallback;
    };
    const auto expression = [&](const char* name, double fallback) {
        const Attribute* a = find(name);
        return a != nullptr ? ArithmeticExpression::evaluate(xml_tools::AttributeValue(a), numbers) : fallback;
    };
    const auto integer = [&](const char* name, int fallback) {
        const Attribute* a = find(name);
        return a != nullptr ? std::stoi(text(a)) : fallback;
    };

    SliderAttribute s;
    if (const Attribute* a = find("style"))
    {
        const std::string name = text(a);
        s.mStyle = ParseStyle(&name);
    }
    else
        s.mStyle = ParseStyle(nullptr);
    const float inner = Utils::GetAttribute<float>("inner-width", element, style, 1.0f, numbers, FLT_MAX);
    s.mInnerWidth = (inner > 1.0f || inner < 0.0f || std::isnan(inner)) ? 1.0f : inner;
    s.mShiftPx = Trunc(Utils::GetAttribute<float>("shift-px", element, style, 0.0f, numbers, FLT_MAX));
    s.mReverse = flag("style-reverse", false);
    s.mCircular = flag("circular", false);
    s.mFineTune = flag("fine-tune", true);
    s.mFollowMouse = flag("follow-mouse", false);
    s.mUnboundedDrag = flagWithConstants("unbounded-drag", true);
    s.mShowGhost = flagWithConstants("show-ghost", false);
    if (const Attribute* a = find("image"))
        s.mImage = text(a);
    if (const Attribute* a = find("image-nb"))
    {
        const std::string raw = xml_tools::AttributeValue(a);
        // std::stoi's invalid-argument error for a count that is no number after expansion.
        s.mImageNb = std::stoi(Utils::IsNumericString(raw) ? raw : text(a));
    }
    else if (!s.mImage.empty())
        s.mImageNb = ImageCountFromName(s.mImage);
    if (framesRequired && s.mStyle == kRotaryKnob && s.mImageNb == 0)
        VELMORA_THROW(componentName + ": Attribute (image-nb) required not defined");

    const Attribute* mapping = find("mapping");
    const Attribute* mappingMin = find("mapping-min");
    const Attribute* mappingMax = find("mapping-max");
    if (mapping != nullptr || mappingMin != nullptr || mappingMax != nullptr)
    {
        s.mHasMapping = true;
        if (mapping != nullptr)
            s.mMappingName = text(mapping);
        s.mMappingMin = Utils::GetRequiredAttribute<float>("mapping-min", element, style, numbers, componentName, FLT_MAX);
        s.mMappingMax = Utils::GetRequiredAttribute<float>("mapping-max", element, style, numbers, componentName, FLT_MAX);
    }
    s.mHasPrecision = find("mapping-precision") != nullptr;
    s.mPrecision = integer("mapping-precision", -1);
    s.mHasFinePrecision = find("mapping-precision-finetune") != nullptr;
    s.mFinePrecision = integer("mapping-precision-finetune", -1);
    s.mAutomaticResetMs = Utils::TruncateToInt(expression("automatic-reset-ms", -1.0));
    s.mFaderCursorSize = Utils::TruncateToInt(expression("fader-cursor-size", 0.0));
    s.mDiscreteValueOffset = Utils::TruncateToInt(expression("discrete-value-offset", 0.0));
    s.mOrigin = static_cast<float>(expression("origin", 0.0));
    s.mCroppingMin = integer("cropping-min", 0);
    s.mCroppingMax = integer("cropping-max", 0);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Creation

Slider::Slider(const std::string& name, const SliderAttribute& settings, IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mSettings(settings)
{
    SetClickOnPress(true);
    if (mSettings.mStyle == kDraggableText)
    {
        mValueEditor = std::make_unique<juce::TextEditor>(name + " value");
        mValueEditor->setInputRestrictions(6, "-0.123456789");
        mValueEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        mValueEditor->setColour(juce::TextEditor::highlightColourId, juce::Colour(0xFFFF9900u).withAlpha(juce::uint8(102)));
        addChildComponent(*mValueEditor);
        mValueEditor->setAlwaysOnTop(true);
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    }
    ReadDiscreteness();
    RegisterSlot<e_void_int>("Reverse", [this](int value) { mSettings.mReverse = value > 0; });
    RegisterSlot<e_void_int>("SetNbDiscretizationSteps", [this](int value) { mDiscretizationSteps = value; });

    mDisplayMapping = GetController(-1)->GetValueMapping();
    mPosition = SnapToSteps(GetController(-1)->GetNormalizedValue());
    UpdateViewFromModel(-1);
    if (mSettings.mHasMapping)
        mDisplayMapping = MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName(mSettings.mMappingName),
                                                          mSettings.mMappingMin, mSettings.mMappingMax, -1, -1, false);
    if (mSettings.mHasPrecision || mSettings.mHasFinePrecision)
    {
        const int32_t precision = mSettings.mHasPrecision ? mSettings.mPrecision : mDisplayMapping.GetPrecision();
        // An unset fine precision is the display precision.
        int32_t fine = mSettings.mHasFinePrecision ? mSettings.mFinePrecision : mDisplayMapping.GetFineTunePrecision();
        if (fine == -1)
            fine = precision;
        mDisplayMapping = MappingTools::MappingDescriptor(mDisplayMapping.GetMappingVariant(),
                                                          mDisplayMapping.GetMinValue(), mDisplayMapping.GetMaxValue(),
                                                          precision, fine, mDisplayMapping.IsFlipped());
    }
    if (mSettings.mAutomaticResetMs != -1)
        mResetTimer.SetDuration(mSettings.mAutomaticResetMs);
}

Slider::~Slider()
{
    mResetTimer.Cancel();
    // Closed mid-drag: the host is not left touched.
    if (mGestureOpen)
        GetController(-1)->EndEdit();
    if (mValueEditor != nullptr)
    {
        mValueEditor->removeListener(this);
        if (isCurrentlyModal())
            exitModalState(0);
    }
}

void Slider::ReadDiscreteness()
{
    IParameterController* controller = GetController(-1);
    if (controller->IsDiscrete())
        mDiscreteCount = controller->GetNbDiscreteValues();
    else
    {
        mDiscreteCount = -1;
        if (mSettings.mDiscreteValueOffset != 0)
            VELMORA_THROW("The slider attribute discrete-value-offset can be used only for discrete parameters.");
    }
}

std::unique_ptr<SmartComponent> Slider::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    request.mChildren = false;
    const SliderAttribute settings = GetSliderAttribute(request.mElement, request.mContext, request.mComponentName);
    auto slider = std::make_unique<Slider>(request.mComponentName, settings, &request.mBuilder,
                                           std::vector<int32_t>{parameters.mId});
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const Attribute* background = Utils::FindAttribute("focused-bg-color", request.mElement, style);
    const Attribute* border = Utils::FindAttribute("focused-border-color", request.mElement, style);
    if (background != nullptr && border != nullptr)
        slider->SetFocusedColours(VColour::GetColourFromAttribute(background, request.mContext),
                                  VColour::GetColourFromAttribute(border, request.mContext));
    slider->SetTypeValue(Utils::FindAttribute("type-value", request.mElement, style) != nullptr);
    FinishCreation(*slider, request, "slider", parameters);
    return slider;
}

void Slider::FinishCreation(Slider& slider, const WidgetRequest& request, const std::string& kind,
                            const ParametersAttributes& parameters)
{
    const SliderAttribute& s = slider.mSettings;
    if (!s.mImage.empty())
    {
        if (s.mImageNb < 2)
        {
            if (!slider.LoadStateImage("image", s.mImage, true))
                VELMORA_THROW("Can't find image " + s.mImage + " for " + kind + " " + request.mElementName);
        }
        else if (!slider.ReloadStateImage("image", s.mImage))
            VELMORA_THROW("Can't find image strip " + s.mImage + " for " + kind + " " + request.mElementName);
    }
    slider.SizeFromImage();
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, request.mContext, parameters,
                                             slider, true);
    slider.ReadDiscreteness();
    slider.UpdateViewFromModel(-1);
    MidiAssignable::Init(slider, request.mBuilder.GetMidiAssignmentManager(), &slider);
    Utils::RegisterParamTooltip(&slider, &slider, request.mContext.mParamTooltipManager, parameters);
}

void Slider::SetFocusedColours(juce::Colour background, juce::Colour border)
{
    mFocusedBackground = background;
    mFocusedBorder = border;
}

bool Slider::RegisterSignals(const std::string& name)
{
    if (name != kValueScaledChanged)
        return SmartComponent::RegisterSignals(name);
    if (mValueScaledChanged != nullptr)
        CLog::GetInstance()->Log("internal", 3, "[RegisterSignal] signal is registered for the second time : ", name);
    ProvideSignal(name, mValueScaledChanged);
    return true;
}

void Slider::SizeFromImage()
{
    if (mSettings.mImage.empty() || (getWidth() > 0 && getHeight() > 0))
        return;
    if (mSettings.mImageNb < 2)
    {
        SetSizeFromStateImage("image");
        return;
    }
    int width = 0;
    int height = 0;
    if (!GetIndexedStateImageSize("image", mCurrentFrame, width, height))
        return;
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

void Slider::UpdateAfterChildrenLoading()
{
    ApplyEditorColours();
    mLoadHeight = getHeight();
    const int32_t style = mSettings.mStyle;
    if (style >= kVerticalFader && style <= kHorizontalFaderAndBar && mSettings.mImageNb <= 1 && !IsAlphaHitTestOff())
    {
        CLog::GetInstance()->Log("gui", 4, "The Fader/Bar slider ", getName().toStdString(),
                                 " with only one image should have the attribute alpha-hit-test to 0. The fader/bar "
                                 "is not supported in the hittest.");
        SetAlphaHitTest(false);
    }
}

void Slider::ApplyEditorColours()
{
    if (mValueEditor == nullptr || (!IsSet(mFocusedBackground) && !IsSet(mFocusedBorder)))
        return;
    const juce::Colour background = IsSet(mFocusedBackground) ? mFocusedBackground : GetBackgroundColour();
    mValueEditor->setColour(juce::TextEditor::highlightedTextColourId, background);
    for (const int id : {static_cast<int>(juce::TextEditor::outlineColourId),
                         static_cast<int>(juce::TextEditor::focusedOutlineColourId),
                         static_cast<int>(juce::CaretComponent::caretColourId),
                         static_cast<int>(juce::TextEditor::highlightColourId)})
        mValueEditor->setColour(id, mFocusedBorder);
    mValueEditor->setColour(juce::TextEditor::textColourId, GetTextColour());
    mValueEditor->applyColourToAllText(GetTextColour());
    mValueEditor->setFont(GetCurrentFont());
}

void Slider::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mValueEditor == nullptr)
        return;
    mValueEditor->setBounds(getLocalBounds());
    const float height = std::min(static_cast<float>(mValueEditor->getHeight() + 2), GetCurrentFont().getHeight());
    mValueEditor->applyFontToAllText(GetCurrentFont().withHeight(std::max(height, 1.0f)));
}

// ---------------------------------------------------------------------------------------------
// Values

bool Slider::IsHorizontal() const
{
    const int32_t s = mSettings.mStyle;
    return s == kHorizontalFader || s == kHorizontalBar || s == kHorizontalFaderAndBar;
}

bool Slider::IsVertical() const
{
    const int32_t s = mSettings.mStyle;
    return s == kVerticalFader || s == kVerticalBar || s == kVerticalFaderAndBar || s == kDraggableIcon;
}

bool Slider::IsFaderStyle() const
{
    const int32_t s = mSettings.mStyle;
    return s == kVerticalFader || s == kVerticalFaderAndBar || s == kHorizontalFader || s == kHorizontalFaderAndBar;
}

float Slider::SnapToSteps(float value) const
{
    float v = value;
    if (mDiscreteCount >= 1)
        v = SliderDragEngine::StepValue(StepOf(v, mDiscreteCount), mDiscreteCount);
    return mSettings.mReverse ? 1.0f - v : v;
}

float Slider::GetDrawnPosition()
{
    return SnapToSteps(GetController(-1)->GetNormalizedValue());
}

float Slider::FineResidueOf(float normalized) const
{
    std::string error;
    return SliderDragEngine::FineRemainder(mDisplayMapping, DisplayOf(normalized), error);
}

void Slider::SetValue(float position)
{
    const float a = mSettings.mReverse ? 1.0f - position : position;
    float value = a;
    if (mDiscreteCount >= 1)
    {
        const int k = StepOf(a, mDiscreteCount);
        value = SliderDragEngine::StepValue(k, mDiscreteCount);
        if (auto* signal = GetDiscreteValueChangedSignal())
            (*signal)(k);
    }
    else if (mDisplayMapping.GetPrecision() != -1)
    {
        float rounded = DisplayOf(a);
        std::string error;
        if (!SliderDragEngine::RoundPlainValue(mDisplayMapping, DisplayOf(a), mFineMode, mFineResidue, rounded, error))
            CLog::GetInstance()->Log("gui", 3, "Slider::SetValue ", error);
        value = mDisplayMapping.ToNormalized(rounded);
    }
    // A press opens the host's gesture with its first value: a click that changes nothing
    // leaves no empty gesture behind.
    if (mGesturePending && !mGestureOpen)
    {
        GetController(-1)->BeginEdit();
        mGestureOpen = true;
    }
    SetNormalizedValueOnAll(value, true);
    const int32_t paramId = GetParamIdFromIdx(std::max(GetActiveParamIndex(), 0));
    if (mValueScaledChanged != nullptr)
        (*mValueScaledChanged)(static_cast<double>(paramId), static_cast<double>(DisplayOf(value)));
    if (auto* signal = GetValueChangedSignal())
        (*signal)(static_cast<double>(value));
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(paramId, value);
}

void Slider::SetValueAsOneEdit(float position)
{
    // A double click comes after its second release, a typed value after the press: each is a
    // gesture of its own unless one is open.
    const bool own = !mGestureOpen;
    if (own)
    {
        GetController(-1)->BeginEdit();
        mGestureOpen = true;
    }
    SetValue(position);
    if (own)
    {
        GetController(-1)->EndEdit();
        mGestureOpen = false;
    }
}

float Slider::GetMouseSensitivity(const juce::MouseEvent& e)
{
    const int32_t style = mSettings.mStyle;
    if (mSettings.mFollowMouse && style != kDraggableText && style != kDraggableIcon)
    {
        mFineMode = false;
        return static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    }
    if (mSettings.mFineTune && (e.mods.isCtrlDown() || e.mods.isRightButtonDown()))
    {
        mFineMode = true;
        return 4000.0f;
    }
    mFineMode = false;
    if (mDiscreteCount >= 1 && style == kVerticalFader)
        return 2.0f * static_cast<float>(getHeight());
    return 250.0f;
}

std::string Slider::GetParamValueText(int32_t)
{
    const float value = GetController(-1)->GetNormalizedValue();
    if (mDiscreteCount >= 1)
        return std::to_string(StepOf(SnapToSteps(value), mDiscreteCount) + mSettings.mDiscreteValueOffset);
    const float display = DisplayOf(value);
    const bool fine = FineResidueOf(value) != 0.0f;
    return FormatFloat(display, fine ? mDisplayMapping.GetFineTunePrecision() : mDisplayMapping.GetPrecision());
}

void Slider::UpdateViewFromModel(int32_t)
{
    const float p = GetDrawnPosition();
    if (mSettings.mStyle == kDraggableText && mDiscreteCount >= 1)
    {
        const std::vector<std::string> names = GetController(-1)->GetTextArray();
        const auto k = static_cast<size_t>(StepOf(p, mDiscreteCount));
        if (k < names.size() && names[k] != GetText())
            SetText(names[k]);
    }
    else if (mSettings.mImageNb > 0)
    {
        const int frame = 1 + StepOf(p, mSettings.mImageNb);
        if (frame == mCurrentFrame)
            return;
        mCurrentFrame = frame;
    }
    else
        mCurrentFrame = 1;
    repaint();
}

void Slider::SetSecondaryViewValue(int32_t, float value)
{
    if (!mSettings.mShowGhost || mSettings.mStyle == kDraggableText)
        return;
    // A negative value takes the ghost away.
    mGhostPosition = value < 0.0f ? -1.0f : value;
    if (value >= 0.0f && mSettings.mImageNb > 0)
        mGhostFrame = 1 + StepOf(value, mSettings.mImageNb);
    repaint();
}

bool Slider::IsLearning()
{
    auto& bindings = GetBindings();
    return !bindings.empty() && bindings.front().mMidiLearn.IsOverlayShown();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void Slider::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // A press takes the value where the glide back has brought it.
    mResetTimer.Cancel();
    // Without its own handling the listeners hear the press first; one may hand it back.
    const bool notified = !mOwnMouseHandling;
    if (notified)
    {
        SmartComponent::mouseDown(e);
        if (!mOwnMouseHandling || !isEnabled())
            return;
    }
    IParameterController* controller = GetController(-1);
    mGesturePending = true;
    mFineResidue = FineResidueOf(controller->GetNormalizedValue());
    const bool taken = controller->NotifyMouseDown(e.mods.isRightButtonDown(), false);
    if (taken || IsLearning())
        return;
    mLastPointer = ScreenPosition(e);

    const float height = static_cast<float>(getHeight());
    const float width = static_cast<float>(getWidth());
    if (IsVertical() || IsHorizontal())
    {
        const float target = IsVertical() ? std::clamp(1.0f - e.position.y / height, 0.0f, 1.0f) : e.position.x / width;
        const float cursor =
            mLoadHeight > 0 ? height / static_cast<float>(mLoadHeight) * static_cast<float>(mSettings.mFaderCursorSize)
                            : static_cast<float>(mSettings.mFaderCursorSize);
        const float length = IsVertical() ? height : width;
        if (!mClickThreshold || (cursor > 0.0f && std::fabs(target - GetDrawnPosition()) > cursor * 0.5f / length))
            SetValue(target);
    }
    mPosition = GetDrawnPosition();
    if (mSettings.mUnboundedDrag && e.source.isMouse())
        e.source.enableUnboundedMouseMovement(true);
    if (!notified)
        SmartComponent::mouseDown(e);
}

void Slider::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    if (!mOwnMouseHandling)
    {
        SmartComponent::mouseDrag(e);
        return;
    }
    const bool layoutMove = (GetDebugFlags() & kGuiDebugMode) != 0 && e.mods.isShiftDown();
    if (IsLearning() || layoutMove || mHandedOver)
    {
        SmartComponent::mouseDrag(e);
        return;
    }
    const float s = GetMouseSensitivity(e);
    const juce::Point<float> pointer = ScreenPosition(e);
    const float delta = IsHorizontal() ? pointer.x - mLastPointer.x : mLastPointer.y - pointer.y;
    if (delta != 0.0f)
        mMoved = true;
    const float h = delta / s;
    float candidate = mPosition + h;
    const int m = mDiscretizationSteps;
    if (m != -1)
    {
        // Small moves add up until they make a step.
        if (std::fabs(h) < 0.1f)
        {
            SmartComponent::mouseDrag(e);
            return;
        }
        const int k = std::clamp(Trunc(static_cast<float>(m) * mPosition), 0, std::max(m - 1, 0));
        const int next = h > 0.0f ? k + 1 : k - 1;
        candidate = m <= 1 ? 0.0f : std::clamp(static_cast<float>(next) / static_cast<float>(m - 1), 0.0f, 1.0f);
    }
    if (mSettings.mCircular)
    {
        if (candidate > 1.0f)
            candidate = std::fmod(candidate, 1.0f);
        else if (candidate < 0.0f)
            candidate = 1.0f - std::fmod(-candidate, 1.0f);
    }
    candidate = std::isnan(candidate) ? 0.0f : std::clamp(candidate, 0.0f, 1.0f);
    mPosition = candidate;
    mLastPointer = pointer;
    SetValue(candidate);
    if (CLog::GetInstance()->IsEnabled(kEventChannel, 2))
        CLog::GetInstance()->Log(kEventChannel, 2, "Slider::MouseDrag mGuiOldValueNormalized=", mPosition,
                                 " - mParamFloatValue=", GetDrawnPosition(), VELMORA_LOG_VALUE(s),
                                 VELMORA_LOG_VALUE(delta), VELMORA_LOG_VALUE(h));
    SmartComponent::mouseDrag(e);
}

void Slider::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    if (!mOwnMouseHandling)
    {
        SmartComponent::mouseUp(e);
        return;
    }
    // The toggle of a two-step slider belongs to the press's gesture.
    if (mDiscretizationSteps == 2 && !mMoved)
        SetValue(GetDrawnPosition() > 0.0f ? 0.0f : 1.0f);
    mGesturePending = false;
    if (mGestureOpen)
    {
        GetController(-1)->EndEdit();
        mGestureOpen = false;
    }
    if (e.source.isMouse())
    {
        e.source.enableUnboundedMouseMovement(false);
        // The pointer hidden by an unbounded drag comes back on the thumb.
        if (mMoved && mSettings.mUnboundedDrag)
            PlacePointerOnThumb(e);
    }
    mMoved = false;
    SmartComponent::mouseUp(e);
    if (mSettings.mAutomaticResetMs > 0)
        mResetTimer.Arm(GetController(-1)->GetNormalizedValue());
}

void Slider::PlacePointerOnThumb(const juce::MouseEvent& e)
{
    const int w = getWidth();
    const int h = getHeight();
    const float p = GetDrawnPosition();
    juce::Point<int> target(w / 2, h / 2);
    const juce::Image image = GetStateImage("image");
    const int32_t style = mSettings.mStyle;
    if (IsFaderStyle() && mSettings.mImageNb == 0 && image.isValid())
        target = ThumbBounds(image.getWidth(), image.getHeight(), p).getCentre();
    else if (IsVertical() || IsHorizontal())
    {
        const float length = static_cast<float>(IsVertical() ? h : w);
        const int half = IsFaderStyle()
                             ? Trunc(std::max(static_cast<float>(mSettings.mFaderCursorSize) * 0.5f, length * 0.05f))
                             : Trunc(length * 0.05f);
        if (IsVertical())
            target = {w / 2, h - (Trunc(static_cast<float>(h - 2 * half) * p) + half)};
        else
            target = {half + Trunc(static_cast<float>(w - 2 * half) * p), h / 2};
    }
    juce::ignoreUnused(style);
    juce::MouseInputSource source = e.source;
    source.setScreenPosition(localPointToGlobal(target).toFloat());
}

void Slider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (IsLearning())
        return;
    IParameterController* controller = GetController(-1);
    const bool canReset = controller->CanResetToDefault();
    if (mSettings.mStyle == kDraggableText && (mTypeValue || !canReset))
    {
        if (isEnabled())
            ShowValueEditor();
    }
    else if (canReset)
    {
        if (e.mods.isCtrlDown())
        {
            mFineMode = false;
            mFineResidue = 0.0f;
            SetValueAsOneEdit(GetDrawnPosition());
        }
        else
        {
            const auto d = static_cast<float>(controller->GetDefaultValue());
            SetValueAsOneEdit(mSettings.mReverse ? 1.0f - d : d);
        }
    }
    SmartComponent::mouseDoubleClick(e);
}

// ---------------------------------------------------------------------------------------------
// Value editor

void Slider::ShowValueEditor()
{
    if (mValueEditor == nullptr)
        return;
    if (IsSet(mFocusedBackground))
        mValueEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBackground);
    mValueEditor->setBounds(getLocalBounds());
    mValueEditor->setText(GetParamValueText(-1), false);
    mValueEditor->selectAll();
    mValueEditor->setVisible(true);
    mValueEditor->addListener(this);
    if (juce::Component::getCurrentlyModalComponent() != this)
        enterModalState(false);
    mValueEditor->grabKeyboardFocus();
}

void Slider::HideValueEditor()
{
    if (mValueEditor == nullptr)
        return;
    mValueEditor->removeListener(this);
    mValueEditor->setColour(juce::TextEditor::backgroundColourId, GetBackgroundColour());
    mValueEditor->setVisible(false);
    if (isCurrentlyModal(false))
        exitModalState(0);
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const std::string text = editor.getText().toStdString();
    try
    {
        if (mDiscreteCount >= 1)
        {
            const int k = std::max(std::stoi(text) - mSettings.mDiscreteValueOffset, 0);
            SetValueAsOneEdit(SliderDragEngine::StepValue(k, mDiscreteCount));
        }
        else
        {
            const float value = mDisplayMapping.ToNormalized(std::stof(text));
            SetValueAsOneEdit(mSettings.mReverse ? 1.0f - value : value);
        }
    }
    catch (const std::invalid_argument& error)
    {
        std::cout << "std::invalid_argument " << error.what() << std::endl;
    }
    catch (const std::out_of_range& error)
    {
        std::cout << "std::out_of_range " << error.what() << std::endl;
    }
    HideValueEditor();
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    HideValueEditor();
}

void Slider::textEditorFocusLost(juce::TextEditor&)
{
    HideValueEditor();
}

void Slider::inputAttemptWhenModal()
{
    HideValueEditor();
}

// ---------------------------------------------------------------------------------------------
// Drawing

juce::Image Slider::CurrentImage(int frame) const
{
    const std::string path = GetStateImagePath("image");
    if (path.empty())
        return {};
    if (mSettings.mImageNb > 0)
        return VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(frame));
    return GetStateImage("image");
}

juce::Rectangle<int> Slider::ThumbBounds(int iw, int ih, float p) const
{
    const int W = getWidth();
    const int H = getHeight();
    const int32_t style = mSettings.mStyle;
    if (iw <= 0 || ih <= 0)
        return {};
    if (style == kHorizontalFader || style == kHorizontalFaderAndBar)
    {
        const int tw = Trunc(static_cast<float>(iw) * static_cast<float>(H) / static_cast<float>(ih));
        return {Trunc(static_cast<float>(W - tw) * p), 0, tw, H};
    }
    const int th = Trunc(static_cast<float>(ih) * static_cast<float>(W) / static_cast<float>(iw));
    const int travel = H - th;
    int x = 0;
    int width = W;
    int y = Trunc((1.0f - p) * static_cast<float>(travel));
    const float loadHeight = static_cast<float>(mLoadHeight > 0 ? mLoadHeight : H);
    const float scale = static_cast<float>(H) / loadHeight;
    if (mSettings.mShiftPx != 0)
    {
        const int s = std::abs(Trunc(static_cast<float>(mSettings.mShiftPx) * scale));
        width = W - s;
        x = mSettings.mShiftPx > 0 ? Trunc(static_cast<float>(s) * p) : Trunc(static_cast<float>(s) * (1.0f - p));
    }
    if ((mSettings.mCroppingMin != 0 || mSettings.mCroppingMax != 0) && travel != 0)
    {
        const float c0 = static_cast<float>(mSettings.mCroppingMin) * scale;
        const float c1 = static_cast<float>(mSettings.mCroppingMax) * scale;
        y = Trunc(((c1 + c0) / static_cast<float>(travel) + 1.0f) * static_cast<float>(y) - c0);
    }
    return {x, y, width, th};
}

bool Slider::PaintLearnTint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    auto& bindings = GetBindings();
    if (bindings.empty() || !bindings.front().mMidiLearn.PaintMidiLearnOverlay(g))
        return false;
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                image.getHeight(), true);
    return true;
}

bool Slider::PaintLearnFill(juce::Graphics& g, juce::Rectangle<int> area)
{
    auto& bindings = GetBindings();
    if (bindings.empty() || !bindings.front().mMidiLearn.PaintMidiLearnOverlay(g))
        return false;
    g.fillRect(area);
    return true;
}

void Slider::PaintThumb(juce::Graphics& g, float p)
{
    const juce::Image image = mSettings.mImageNb == 0 ? GetStateImage("image") : juce::Image();
    if (!image.isValid())
    {
        PaintFrame(g, p);
        return;
    }
    const juce::Rectangle<int> thumb = ThumbBounds(image.getWidth(), image.getHeight(), p);
    DrawStretched(g, image, thumb);
    PaintLearnTint(g, image, thumb);
    const float ghost = mGhostPosition;
    if (mSettings.mShowGhost && ghost >= 0.0f && ghost != p)
    {
        juce::Rectangle<int> ghostArea = thumb;
        if (IsHorizontal())
            ghostArea.setPosition(Trunc(static_cast<float>(getWidth() - thumb.getWidth()) * ghost), 0);
        else
            ghostArea.setPosition(thumb.getX(), Trunc(static_cast<float>(getHeight() - thumb.getHeight()) * (1.0f - ghost)));
        g.setColour(GetBackgroundColour());
        DrawStretched(g, image, ghostArea, 128.0f / 255.0f);
    }
    if (isEnabled() && isMouseOver(true) && IsApplied(GetHoverColour()))
        Tint(g, image, thumb, GetHoverColour());
}

void Slider::PaintFrame(juce::Graphics& g, float p)
{
    const juce::Rectangle<int> all = getLocalBounds();
    const juce::Image frame = mSettings.mImageNb > 0 ? CurrentImage(mCurrentFrame) : juce::Image();
    if (frame.isValid())
    {
        DrawStretched(g, frame, all);
        PaintLearnTint(g, frame, all);
        if (mSettings.mShowGhost && mGhostPosition >= 0.0f)
        {
            const juce::Image ghost = CurrentImage(mGhostFrame);
            if (ghost.isValid())
            {
                g.setColour(GetBackgroundColour());
                DrawStretched(g, ghost, all, 128.0f / 255.0f);
            }
        }
        if (isEnabled() && isMouseOver(true) && IsApplied(GetHoverColour()))
            Tint(g, frame, all, GetHoverColour());
        if (IsApplied(GetForegroundColour()))
            Tint(g, frame, all, GetForegroundColour());
        if (!isEnabled() && IsApplied(GetDisabledOverlayColour()))
            Tint(g, frame, all, GetDisabledOverlayColour());
        return;
    }
    const int H = getHeight();
    const int vy = Trunc((1.0f - p) * static_cast<float>(H));
    const int oy = Trunc(static_cast<float>(H) * mSettings.mOrigin);
    const juce::Rectangle<int> bar(0, std::min(vy, oy), getWidth(), std::max(std::abs(oy - vy), 1));
    g.setColour(GetBackgroundColour());
    g.fillRect(bar);
    if (IsSet(GetForegroundColour()))
    {
        if (HasBackgroundGradient())
            g.setGradientFill(juce::ColourGradient(GetForegroundColour(), 0.0f, static_cast<float>(vy),
                                                   juce::Colour(VDrawable::kNoColour), 0.0f, static_cast<float>(oy),
                                                   false));
        else
            g.setColour(GetForegroundColour());
        g.fillRect(bar);
    }
    DrawBorder(g);
}

void Slider::PaintVerticalBar(juce::Graphics& g, float p, bool withImageAndGhost)
{
    const int W = getWidth();
    const int H = getHeight();
    const int bw = mSettings.mInnerWidth >= 1.0f
                       ? W
                       : static_cast<int>(std::ceil(static_cast<float>(W) * mSettings.mInnerWidth));
    const int x0 = (W - bw) / 2;
    g.setColour(GetBackgroundColour());
    g.fillRect(x0, 0, bw, H);
    const int l = Trunc(static_cast<float>(H) * p);
    const int top = H - l;
    const juce::Image image = withImageAndGhost ? GetStateImage("image") : juce::Image();
    if (image.isValid())
    {
        DrawStretched(g, image, {x0, top, bw, l});
        PaintLearnTint(g, image, {x0, top, W, H});
        return;
    }
    g.setColour(GetForegroundColour());
    g.fillRect(x0, top, bw, l);
    PaintLearnFill(g, {x0, top, bw, l});
    const float ghost = mGhostPosition;
    if (withImageAndGhost && mSettings.mShowGhost && ghost >= 0.0f && ghost != p)
    {
        g.setColour(GetForegroundColour().withAlpha(juce::uint8(128)).contrasting(0.1f));
        const int gy = Trunc(static_cast<float>(H) * ghost);
        if (top < H - gy)
            g.fillRect(x0, H - gy, bw, gy);
        else
            g.fillRect(x0, H - gy, bw, top + gy - H);
    }
}

void Slider::PaintHorizontalBar(juce::Graphics& g, float p, bool withImageAndGhost)
{
    const int W = getWidth();
    const int H = getHeight();
    const int bh = mSettings.mInnerWidth >= 1.0f
                       ? H
                       : static_cast<int>(std::ceil(static_cast<float>(H) * mSettings.mInnerWidth));
    const int y0 = (H - bh) / 2;
    g.setColour(GetBackgroundColour());
    g.fillRect(0, y0, W, bh);
    const int gx = Trunc(static_cast<float>(W) * p);
    const juce::Image image = withImageAndGhost ? GetStateImage("image") : juce::Image();
    if (image.isValid())
    {
        DrawStretched(g, image, {0, y0, gx, bh});
        PaintLearnTint(g, image, {0, y0, W, H});
        return;
    }
    const int o = Trunc(static_cast<float>(W) * mSettings.mOrigin);
    const int t = std::abs(gx - o);
    const juce::Rectangle<int> bar(std::min(gx, o), y0, t, bh);
    g.setColour(GetForegroundColour());
    g.fillRect(bar);
    PaintLearnFill(g, bar);
    const float ghost = mGhostPosition;
    if (withImageAndGhost && mSettings.mShowGhost && ghost >= 0.0f && ghost != p)
    {
        g.setColour(GetForegroundColour().withAlpha(juce::uint8(128)).contrasting(0.1f));
        const int ghostX = Trunc(static_cast<float>(W) * ghost);
        if (ghostX < t)
            g.fillRect(0, y0, ghostX, bh);
        else
            g.fillRect(t, y0, ghostX - t, bh);
    }
}

void Slider::PaintValueText(juce::Graphics& g)
{
    DrawFill(g, false, false, juce::Colour(VDrawable::kNoColour), HasBackgroundGradient());
    const std::string text = mDiscreteCount >= 1 ? GetText() : GetParamValueText(-1);
    g.setColour(GetTextColour());
    g.setFont(GetCurrentFont());
    g.drawText(Utf8ToJuce(text), getLocalBounds(), juce::Justification(GetJustification()), true);
    PaintLearnFill(g, getLocalBounds());
    if (!isEnabled() && IsApplied(GetDisabledOverlayColour()))
    {
        g.setColour(GetDisabledOverlayColour());
        g.fillRect(getLocalBounds());
    }
}

void Slider::PaintMovingIcon(juce::Graphics& g, float p)
{
    const int W = getWidth();
    const int H = getHeight();
    const float fh = GetCurrentFont().getHeight();
    const int vy = Trunc((1.0f - p) * static_cast<float>(H));
    const int oy = Trunc(static_cast<float>(H) * mSettings.mOrigin);
    juce::Rectangle<int> bar(0, std::min(vy, oy), W, std::max(std::abs(vy - oy), 1));
    if (mSettings.mInnerWidth < 1.0f)
    {
        const int bw = static_cast<int>(std::ceil(static_cast<float>(W) * mSettings.mInnerWidth));
        bar = bar.withX(bw / 2).withWidth(bw);
    }
    g.setColour(GetBackgroundColour());
    g.fillRect(getLocalBounds());
    if (IsSet(GetForegroundColour()))
    {
        g.setColour(GetForegroundColour());
        g.fillRect(bar);
    }
    g.setColour(GetTextColour());
    g.setFont(GetCurrentFont());
    g.drawText(Utf8ToJuce(GetText()),
               juce::Rectangle<int>(0, vy - Trunc(fh * 0.5f), std::min(W, H), Trunc(fh)),
               juce::Justification(GetJustification()), false);
}

void Slider::PaintSlider(juce::Graphics& g)
{
    const float p = GetDrawnPosition();
    switch (mSettings.mStyle)
    {
    case kVerticalFader:
    case kHorizontalFader:
        PaintThumb(g, p);
        break;
    case kVerticalBar:
        PaintVerticalBar(g, p, true);
        break;
    case kVerticalFaderAndBar:
        PaintVerticalBar(g, p, false);
        PaintThumb(g, p);
        break;
    case kHorizontalBar:
        PaintHorizontalBar(g, p, true);
        break;
    case kHorizontalFaderAndBar:
        PaintHorizontalBar(g, p, false);
        PaintThumb(g, p);
        break;
    case kDraggableText:
        PaintValueText(g);
        break;
    case kDraggableIcon:
        PaintMovingIcon(g, p);
        break;
    default:
        PaintFrame(g, p);
        break;
    }
}

void Slider::PaintBackground(juce::Graphics& g)
{
    PaintSlider(g);
}

bool Slider::hitTest(int x, int y)
{
    if (IsAlphaHitTestOff() || (mSettings.mStyle != kRotaryKnob && mSettings.mStyle != kVerticalFader))
        return true;
    const juce::Image image = CurrentImage(mCurrentFrame);
    if (!image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    const double fx = static_cast<double>(image.getWidth()) / getWidth() * x;
    const double fy = static_cast<double>(image.getHeight()) / getHeight() * y;
    if (fx < 0.0 || fy < 0.0)
        return false;
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    if (ix >= image.getWidth() || iy >= image.getHeight())
        return false;
    return image.getPixelAt(ix, iy).getAlpha() > 63;
}
}
