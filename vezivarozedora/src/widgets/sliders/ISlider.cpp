/*
 * Turns mouse drags, wheel notches and double clicks into edits of the bound parameters, and reads
 * the slider's settings from XML. Two forms of a value travel through the code: the view value,
 * flipped on a reversed slider, and the parameter's normalized value. GetViewValue converts one
 * way; QuantizeValue converts back, rounds, writes the parameter and signals. A press goes through
 * PressOwn and BeginDrag, a move through mouseDrag and MouseDrag, and a wheel notch is replayed as
 * a synthetic drag. A press opens an edit gesture that the release closes; successive wheel
 * notches share another, ended by CloseWheelGesture.
 */
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/FormatFloat.h"
#include "basictools/StringSplit.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kGuiChannel = "gui";
constexpr const char* kEventChannel = "gui_event";
constexpr const char* kDragReleasePosName = "drag-release-pos";

using DeclarativeUI::IParameterController;
using DeclarativeUI::SignalOf;
using DeclarativeUI::e_void_double_double;
using DeclarativeUI::e_void_int;
using DeclarativeUI::e_void_string;

// The leading decimal number of a text, 0 when it does not begin with one. Read without the C
// locale's help, so a decimal-comma locale reads "0.5" as 0.5 too.
template <typename T>
T Leading(const std::string& text)
{
    // std::from_chars neither skips white space nor takes a leading plus, so both are stepped over
    // by hand. Reading stops at the first character that does not fit: "12px" gives 12, and "2.7"
    // read as an integer gives 2. A number out of the type's range gives 0, just as unreadable
    // text does.
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The cast matters: std::isspace is undefined for negative values, which a byte above 127
    // becomes where char is signed.
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    T value{};
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : T{};
}

double LeadingNumber(const std::string& text)
{
    return Leading<double>(text);
}

int LeadingInteger(const std::string& text)
{
    return Leading<int>(text);
}
}

// ---------------------------------------------------------------------------------------------
// Settings

const std::string& ISlider::GetDefaultSliderMappingName()
{
    return MappingTools::LinearMappingName();
}

// Flags that are not written keep the value settings came in with, so the caller's defaults show
// through. Orientation, sensitivity and the two precisions start from fixed defaults instead,
// whatever settings held before.
void ISlider::GetISliderAttribute(const Node* element, XMLReadContext& context, ISliderAttribute& settings)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const Node* style =
        Utils::GetPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles,
                                  context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto& texts = context.mTextConstants;
    const auto readBool = [&](const char* name, bool& field) {
        field = Utils::GetAttribute<bool>(name, element, style, field, numbers, true);
    };

    settings.mOrientation = Utils::GetAttribute<bool>("horizontal", element, style, false, numbers, true) ? 1 : 0;
    readBool("reverse", settings.mReverse);
    readBool("fine-tune", settings.mFineTune);
    readBool("follow-mouse", settings.mFollowMouse);
    settings.mSensitivity = Utils::GetAttribute<float>("sensitivity", element, style, 0.004f, numbers, FLT_MAX);
    // Must be read after mSensitivity, because its default is a sixteenth of it: 0.004 gives
    // 0.00025. Markup that sets the sensitivity alone therefore keeps the ratio between coarse and
    // fine movement.
    settings.mFineSensitivity = Utils::GetAttribute<float>("fine-sensitivity", element, style,
                                                           settings.mSensitivity * 0.0625f, numbers, FLT_MAX);
    readBool("value-wrap", settings.mValueWrap);
    readBool("use-wheel", settings.mUseWheel);
    readBool("discrete-wheel", settings.mDiscreteWheel);
    settings.mStandardTooltip = Utils::GetAttribute("show-standard-tooltip", element, style, "", texts);
    readBool("unbounded-drag", settings.mUnboundedDrag);
    settings.mDragReleasePos = ParseDragReleasePos(
        Utils::GetAttribute(kDragReleasePosName, element, style, "click", texts), xml_tools::NameOf(element));
    readBool("move-in-parent", settings.mMoveInParent);

    const auto* mapping = Utils::FindAttribute("mapping", element, style);
    const auto* mappingMin = Utils::FindAttribute("mapping-min", element, style);
    const auto* mappingMax = Utils::FindAttribute("mapping-max", element, style);
    // One of the three attributes is enough to give the slider its own mapping, and both ends are
    // then required: a curve alone throws, and so does mapping-min without mapping-max. With both
    // ends and no curve name the mapping is linear. The two -1 precisions mean no rounding until
    // InitBinding puts in the slider's own.
    if (mapping != nullptr || mappingMin != nullptr || mappingMax != nullptr)
    {
        settings.mHasOwnMapping = true;
        const std::string curve =
            mapping != nullptr ? Utils::GetAttribute("mapping", element, style, "", texts) : GetDefaultSliderMappingName();
        if (mappingMin == nullptr)
            VELMORA_THROW("Attribute (mapping-min) required not defined");
        if (mappingMax == nullptr)
            VELMORA_THROW("Attribute (mapping-max) required not defined");
        const auto minimum = static_cast<float>(LeadingNumber(Utils::GetAttribute("mapping-min", element, style, "", texts)));
        const auto maximum = static_cast<float>(LeadingNumber(Utils::GetAttribute("mapping-max", element, style, "", texts)));
        settings.mMapping = ValueMapping(MappingTools::CreatePotardMappingByName(curve), minimum, maximum, -1, -1, false);
    }

    const auto* precision = Utils::FindAttribute("mapping-precision", element, style);
    const auto* finePrecision = Utils::FindAttribute("mapping-precision-finetune", element, style);
    settings.mPrecision =
        precision != nullptr ? LeadingInteger(Utils::GetAttribute("mapping-precision", element, style, "", texts)) : -1;
    settings.mFinePrecision =
        finePrecision != nullptr
            ? LeadingInteger(Utils::GetAttribute("mapping-precision-finetune", element, style, "", texts))
            : -1;
    // Kept apart from mHasOwnMapping, since a slider may show its parameter's mapping with a
    // precision of its own; GetParamValueText tests the two separately.
    settings.mHasOwnPrecision = precision != nullptr || finePrecision != nullptr;

    settings.mAutomaticResetMs = Utils::GetAttribute<int>("automatic-reset-ms", element, style,
                                                          settings.mAutomaticResetMs, numbers, INT_MAX);
    readBool("hover-animation", settings.mHoverAnimation);
    settings.mDiscreteValueOffset = Utils::GetAttribute<int>("discrete-value-offset", element, style,
                                                             settings.mDiscreteValueOffset, numbers, INT_MAX);
    readBool("slider-tooltip", settings.mSliderTooltip);
}

// Words must match exactly, case included; anything else throws with the element's name in the
// message. The XML settings, the attribute setter and the attribute's text parser share this
// function, so a word added here is understood in all three.
int32_t ISlider::ParseDragReleasePos(const std::string& text, const std::string& elementName)
{
    if (text == "click")
        return Click;
    if (text == "middle")
        return Middle;
    if (text == "value")
        return Value;
    if (text == "clip-to-bounds")
        return ClipToBounds;
    VELMORA_THROW(elementName + ": unknown " + kDragReleasePosName + " : '" + text + "'");
}

// Parts are handled from left to right, and "any" clears what came before it: "left+any+shift"
// leaves shift alone, while "any" by itself gives 0. "ctrl" and "cmd" set the same flag. An
// unknown part throws.
int ISlider::ParseMouseModifiers(const std::string& text)
{
    int flags = 0;
    for (const std::string& part : StringSplit::Split(text, '+'))
    {
        if (part == "left")
            flags |= juce::ModifierKeys::leftButtonModifier;
        else if (part == "right")
            flags |= juce::ModifierKeys::rightButtonModifier;
        else if (part == "middle")
            flags |= juce::ModifierKeys::middleButtonModifier;
        else if (part == "ctrl" || part == "cmd")
            flags |= juce::ModifierKeys::ctrlModifier;
        else if (part == "shift")
            flags |= juce::ModifierKeys::shiftModifier;
        else if (part == "alt")
            flags |= juce::ModifierKeys::altModifier;
        else if (part == "any")
            flags = 0;
        else
            VELMORA_THROW("unknown mouse modifier '" + part + "'");
    }
    return flags;
}

int ISlider::ReadMouseModifiersAttribute(const std::string& name, const Node* element, const Node* style,
                                         XMLReadContext& context, int defaultValue)
{
    const std::string text =
        DeclarativeUI::UIBuilderUtils::GetAttribute(name, element, style, "", context.mTextConstants);
    // Empty text selects the default and is not parsed, which keeps an attribute that was not
    // given apart from "any", whose flags are 0.
    return text.empty() ? defaultValue : ParseMouseModifiers(text);
}

const AttributeTable& ISlider::RegisterAttributes() const
{
    // Built on the first call and then shared by later sliders, so the accessors work through the
    // holder they are handed. An accessor that captured this would go on pointing at the first
    // slider, even after its destruction.
    static const AttributeTable table = [this] {
        AttributeTable t(SmartComponent::RegisterAttributes(), "slider");
        t.Add("horizontal", {"horizontal", AttributeKind::Int, 0,
                             [](const AttributesHolder& h) { return AttributeValue(static_cast<const ISlider&>(h).mOrientation); },
                             [](AttributesHolder& h, const AttributeValue& v) { static_cast<ISlider&>(h).mOrientation = v.AsInt(); },
                             {}, 0});
        t.AddBoolMember<ISlider>("reverse", &ISlider::mReverse, false);
        t.Add("mapping-precision-finetune",
              {"mapping-precision-finetune", AttributeKind::Int, -1,
               [](const AttributesHolder& h) { return AttributeValue(static_cast<const ISlider&>(h).mFinePrecision); },
               [](AttributesHolder& h, const AttributeValue& v) { static_cast<ISlider&>(h).mFinePrecision = v.AsInt(); },
               {}, 0});
        t.AddBoolMember<ISlider>("fine-tune", &ISlider::mFineTune, true);
        t.AddStringMember<ISlider>("show-standard-tooltip", &ISlider::mStandardTooltip);
        t.AddBoolMember<ISlider>("follow-mouse", &ISlider::mFollowMouse, false);
        t.AddBoolMember<ISlider>("unbounded-drag", &ISlider::mUnboundedDrag, true);
        t.Add(kDragReleasePosName,
              {kDragReleasePosName, AttributeKind::Int, 0,
               [](const AttributesHolder& h) { return AttributeValue(static_cast<const ISlider&>(h).mDragReleasePos); },
               [](AttributesHolder& h, const AttributeValue& v) {
                   ISlider& slider = static_cast<ISlider&>(h);
                   // The value may arrive as a word or as a number already parsed. Words go
                   // through ParseDragReleasePos and can throw; numbers are stored as they come,
                   // without a range check.
                   const auto alternative = v.GetAlternative();
                   slider.mDragReleasePos =
                       alternative == AttributeValue::kOwnedString || alternative == AttributeValue::kBorrowedString
                           ? ParseDragReleasePos(v.AsString(), slider.getName().toStdString())
                           : v.AsInt();
               },
               [](const std::string& text, const std::string& owner) {
                   return AttributeValue(static_cast<int>(ParseDragReleasePos(text, owner)));
               },
               0});
        t.AddBoolMember<ISlider>("value-wrap", &ISlider::mValueWrap, false);
        t.Add("discrete-value-offset",
              {"discrete-value-offset", AttributeKind::Int, 0,
               [](const AttributesHolder& h) { return AttributeValue(static_cast<const ISlider&>(h).mDiscreteValueOffset); },
               [](AttributesHolder& h, const AttributeValue& v) { static_cast<ISlider&>(h).mDiscreteValueOffset = v.AsInt(); },
               {}, 0});
        t.AddBoolMember<ISlider>("use-wheel", &ISlider::mUseWheel, false);
        t.AddBoolMember<ISlider>("discrete-wheel", &ISlider::mDiscreteWheel, false);
        t.AddBoolMember<ISlider>("slider-tooltip", &ISlider::mSliderTooltip, true);
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------------------------
// Construction and binding

ISlider::ISlider(const std::string& name, const ISliderAttribute& settings,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISliderAttribute(settings)
{
    // Both signals must exist before InitBinding, which registers their raw addresses;
    // QuantizeValue and mouseWheelMove later call them without a null test.
    mValueScaledChanged = std::make_unique<SignalOf<e_void_double_double>>();
    mMouseWheelMove = std::make_unique<SignalOf<e_void_int>>();
    InitBinding();
}

ISlider::~ISlider()
{
    mMouseWheelMove.reset();
    mValueScaledChanged.reset();
    // A wheel gesture may still be open at this point. Closing it sends the EndEdit that its
    // BeginEdit is owed and stops the wheel timer along with it.
    CloseWheelGesture();
    mHoverTimer.Stop();
    mResetTimer.Stop();
}

// Runs inside the constructor, so virtual calls made from here reach this class's versions and not
// those of a derived slider. There is no parent component yet either, so MoveInParent returns at
// once if it is reached.
void ISlider::InitBinding()
{
    mGuiOldValueNormalized = 0.0f;
    SetClickOnPress(true);
    const int32_t main = GetMainParamId();
    IParameterController* controller = GetController(main);
    // Without a mapping of its own the slider copies its main parameter's, so mMapping is usable
    // from here on in both cases. The copy is also what carries the slider's own precision further
    // down.
    if (!mHasOwnMapping)
        mMapping = controller->GetValueMapping();
    mGuiOldValueNormalized = GetViewValue(main);
    mFineRemainder = SafeFineRemainder(mMapping, mMapping.ToPlain(controller->GetNormalizedValue()));
    UpdateViewFromModel(main);
    RegisterSliderSignalsAndSlots();
    // The mapping is rebuilt with the same curve, ends and flip, replacing just the precisions. A
    // fine precision that was not given takes the ordinary one: 2 and -1 become 2 and 2.
    if (mPrecision != -1)
        mMapping = ValueMapping(mMapping.GetMappingVariant(), mMapping.GetMinValue(), mMapping.GetMaxValue(), mPrecision,
                                mFinePrecision != -1 ? mFinePrecision : mPrecision, mMapping.IsFlipped());
    if (mAutomaticResetMs != -1)
        mResetTimer.SetDuration(mAutomaticResetMs);
}

void ISlider::RegisterSliderSignalsAndSlots()
{
    RegisterSignal("ValueScaledChanged", mValueScaledChanged.get());
    RegisterSignal("MouseWheelMove", mMouseWheelMove.get());
    RegisterSlot<e_void_int>("SetParamIdxToPaint", [this](int position) { SetParamIdxToPaint(position); });
    // The argument disables: 0 or less turns the wheel on, 1 or more turns it off. Dropping the
    // accumulator and the drag parameter makes the next notch start from a fresh anchor, not from
    // the remains of an earlier turn.
    RegisterSlot<e_void_int>("DisableWheel", [this](int value) {
        mUseWheel = value < 1;
        mWheelAccumulator = 0.0f;
        if (mUseWheel)
            mDragParamIdx = -1;
    });
    RegisterSlot<e_void_string>("SetSliderTooltip", [this](const std::string& text) { mStandardTooltip = text; });
    RegisterSlot<e_void_int>("Reverse", [this](int value) { mReverse = value > 0; });
}

void ISlider::SetClock(SliderClock* clock)
{
    mResetTimer.SetClock(clock);
    mHoverTimer.SetClock(clock);
    mWheelTimer.SetClock(clock);
}

void ISlider::OpenWheelGesture(int32_t paramId)
{
    // A wheel turned while a button holds a drag belongs to that drag's gesture.
    if (mEditOpen)
        return;
    // Notches on one parameter share a single gesture. When the wheel moves on to another
    // parameter the old gesture is closed first, so that BeginEdit and EndEdit stay paired per
    // parameter.
    if (mWheelEditOpen && mWheelEditParamId != paramId)
        CloseWheelGesture();
    if (!mWheelEditOpen)
    {
        GetController(paramId)->BeginEdit();
        mWheelEditOpen = true;
        mWheelEditParamId = paramId;
    }
    // Restarted by each notch that gets here, whether the gesture is new or already running, so
    // the rest period counts from the latest one.
    mWheelTimer.Start(ISliderTimerWheel::kRestMs);
}

void ISlider::CloseWheelGesture()
{
    mWheelTimer.Stop();
    if (!mWheelEditOpen)
        return;
    // The state is cleared before EndEdit is called, so a nested call finds no open gesture and a
    // throwing controller cannot leave the flag set. The id is copied first because the member is
    // reset as well.
    mWheelEditOpen = false;
    const int32_t paramId = mWheelEditParamId;
    mWheelEditParamId = -1;
    // Also runs from the destructor: a binding already gone has no gesture left to close.
    try
    {
        GetController(paramId)->EndEdit();
    }
    catch (const std::exception&)
    {
    }
}

int32_t ISlider::GetMainParamId() const
{
    return GetParamIdFromIdx(0u);
}

// The parameter on display follows mParamIdxToPaint and can differ from the main one, which is
// index 0 and where mouse handling starts.
int32_t ISlider::DrawnParamId() const
{
    return GetParamIdFromIdx(mParamIdxToPaint);
}

// On a reversed slider a parameter at 0.2 has the view value 0.8. Drag and wheel code calculates
// in this form, and QuantizeValue undoes the flip before it writes.
float ISlider::GetViewValue(int32_t paramId)
{
    const float value = GetController(paramId)->GetNormalizedValue();
    return mReverse ? 1.0f - value : value;
}

// An id without a binding falls back to the first binding's state, so null means that the slider
// has no bindings at all. The pointer refers into the bindings container and must not be kept
// across changes to it.
MidiAssignable* ISlider::GetMidiLearnState(int32_t paramId)
{
    auto& bindings = GetBindings();
    if (bindings.empty())
        return nullptr;
    const auto found = std::find_if(bindings.begin(), bindings.end(),
                                    [paramId](const DeclarativeUI::ParamBinding& b) { return b.mParamId == paramId; });
    return &(found != bindings.end() ? *found : bindings.front()).mMidiLearn;
}

juce::Colour ISlider::GetOverlayColourOf(int32_t paramId)
{
    const MidiAssignable* state = GetMidiLearnState(paramId);
    return state != nullptr ? state->GetOverlayColour() : juce::Colour(MidiAssignable::kNoTint);
}

bool ISlider::IsOverlayShown(int32_t paramId)
{
    const MidiAssignable* state = GetMidiLearnState(paramId);
    return state != nullptr && state->IsOverlayShown();
}

const ISlider::ValueMapping& ISlider::MappingFor(int32_t paramId, bool useOwnMapping)
{
    if (useOwnMapping && mHasOwnMapping)
        return mMapping;
    return GetController(paramId)->GetValueMapping();
}

// A display precision that cannot be read comes back as error text and is logged here, so binding,
// drag start and value display carry on with the remainder they were given.
float ISlider::SafeFineRemainder(const ValueMapping& mapping, float plain)
{
    std::string error;
    const float remainder = SliderDragEngine::FineRemainder(mapping, plain, error);
    if (!error.empty())
        CLog::GetInstance()->Log(kGuiChannel, CLog::kError, getName().toStdString(),
                                 ": display precision of ", plain, " unreadable (", error, "); no remainder kept");
    return remainder;
}

void ISlider::UpdateAfterChildrenLoading()
{
    // Remembered as the unscaled height. On release mouseUp divides the current height by it to
    // scale the marker: 150 against a reference of 100 gives 1.5.
    mReferenceHeight = getHeight();
}

// ---------------------------------------------------------------------------------------------
// Operations of views and features

void ISlider::SetParamIdxToPaint(int position)
{
    mParamIdxToPaint = position;
    // Set directly and not through UpdateViewFromModel, so showing another parameter repaints the
    // slider without sending a value-changed signal.
    mDisplayedValue = GetViewValue(GetParamIdFromIdx(position));
    if (mMoveInParent)
        MoveInParent(mDisplayedValue);
    repaint();
}

// The marker's size is taken off the travel so that it stays inside at both ends. With a length of
// 110, a marker of 10 and a value of 0.25, a horizontal slider puts it at x = 25 and a vertical
// one at y = 75, since y grows downward. An orientation other than 0 or 1 gives an empty
// rectangle.
juce::Rectangle<float> ISlider::GetValueBounds(float value, int markerSize)
{
    const auto size = static_cast<float>(markerSize);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (mOrientation == 1)
        return {(width - size) * value, 0.0f, size, height};
    if (mOrientation == 0)
        return {0.0f, (height - size) * (1.0f - value), width, size};
    return {};
}

void ISlider::DrawSpan(juce::Graphics&, float, float, juce::Colour, juce::Colour, bool)
{
}

void ISlider::DrawRange(juce::Graphics&, float, float, juce::Colour, juce::Colour, int)
{
}

void ISlider::DrawValueMarker(juce::Graphics&, float, juce::Colour, juce::Colour)
{
}

void ISlider::RepaintValues()
{
    repaint();
}

void ISlider::RepaintSecondaryValues()
{
    repaint();
}

void ISlider::DrawParamMarker(juce::Graphics& g, const ParamMarker& marker, juce::Colour colour, juce::Colour overlay)
{
    DrawValueMarker(g, marker.mValue, colour, overlay);
}

void ISlider::InitFromAttributes(const Node*, XMLReadContext&)
{
}

// False means not taken, and the caller goes on with its own handling. The parameter id is passed
// by reference, and callers use it after the call, so an interceptor can redirect the event to
// another parameter without taking it over.
bool ISlider::InterceptMouseEvent(int, const juce::MouseEvent&, int32_t&)
{
    return false;
}

bool ISlider::InterceptMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int32_t&)
{
    return false;
}

bool ISlider::CanFeaturesIntercept()
{
    return true;
}

float ISlider::GetMouseSensitivity(const juce::MouseEvent&, int32_t)
{
    return SliderDragEngine::kNoSensitivityOverride;
}

// The sum is left unbounded here, because MouseDrag clamps or wraps it afterwards with
// BoundDraggedValue. The false means that the drag keeps its anchor.
ISlider::DraggedValue ISlider::ComputeDraggedValue(float start, float delta, int32_t)
{
    return {start + delta, false};
}

bool ISlider::IsHoverHighlighted()
{
    return isMouseOver(false);
}

// ---------------------------------------------------------------------------------------------
// IViewControlled

void ISlider::UpdateViewFromModel(int32_t paramId)
{
    if (paramId != DrawnParamId())
        return;
    const float value = GetViewValue(paramId);
    // Moving and repainting are skipped for an unchanged value, but the signal below is sent
    // regardless, so listeners must cope with repeats.
    if (value != mDisplayedValue)
    {
        if (mMoveInParent)
            MoveInParent(value);
        mDisplayedValue = value;
        repaint();
    }
    if (auto* signal = GetValueChangedSignal())
        (*signal)(value);
}

void ISlider::SetSecondaryViewValue(int32_t, float value)
{
    mGhostValue = value;
}

std::string ISlider::GetParamValueText(int32_t paramId)
{
    IParameterController* controller = GetController(paramId);
    const int steps = controller->GetNbDiscreteValues();
    // For a stepped parameter the text is the step index plus the offset, and the mapping plays no
    // part: with an offset of 1, index 0 reads "1".
    if (steps > 0)
        return std::to_string(SliderDragEngine::StepIndex(GetViewValue(paramId), steps) + mDiscreteValueOffset);
    const ValueMapping& mapping = mHasOwnMapping ? mMapping : controller->GetValueMapping();
    // Mapping and precision are chosen independently, so a parameter's own scale can be shown with
    // the slider's number of decimals. A non-zero remainder means that the value holds detail
    // below the ordinary precision, and the fine precision is then used to make it visible.
    const ValueMapping& precision = mHasOwnPrecision ? mMapping : controller->GetValueMapping();
    const float plain = mapping.ToPlain(controller->GetNormalizedValue());
    const float remainder = SafeFineRemainder(precision, plain);
    return FormatFloat(plain, remainder != 0.0f ? precision.GetFineTunePrecision() : precision.GetPrecision());
}

void ISlider::DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list)
{
    if (!mSliderTooltip)
    {
        list.clear();
        return;
    }
    IViewControlled::DescribeForMidiLearn(list);
    // The first '@' in the tooltip marks where the value goes: "Cutoff: @" with the value "440"
    // becomes "Cutoff: 440". A tooltip without one leaves the list as it is, and entries after the
    // first are not touched.
    const std::size_t at = mStandardTooltip.find('@');
    if (at == std::string::npos || list.empty())
        return;
    std::string text = mStandardTooltip;
    text.replace(at, 1, list.front().mValueText);
    list.front().mValueText = std::move(text);
}

void ISlider::SetParamIdForIndex(int position, int32_t paramId)
{
    // mMapping is a single mapping, so it follows a rebinding of the position on display and
    // ignores the others.
    if (position == mParamIdxToPaint)
        mMapping = GetController(paramId)->GetValueMapping();
}

// ---------------------------------------------------------------------------------------------
// Value computation

float ISlider::GetEffectiveSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    // Collects what the choice depends on and leaves the decision to the engine. Ctrl and the
    // right button both count as the fine modifier, and the length is taken along the slider's
    // axis. Since it is worked out again for each drag event, pressing Ctrl halfway changes the
    // result, which MouseDrag has to notice.
    SliderDragEngine::SensitivityQuery query;
    query.mOverride = GetMouseSensitivity(e, paramId);
    query.mFollowMouse = mFollowMouse;
    query.mLength = static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    query.mFineTune = mFineTune;
    query.mFineHeld = e.mods.isCtrlDown() || e.mods.isRightButtonDown();
    query.mSensitivity = mSensitivity;
    query.mFineSensitivity = mFineSensitivity;
    query.mDiscrete = GetController(paramId)->IsDiscrete();
    query.mSteps = GetParamIntProperty(paramId);
    return SliderDragEngine::EffectiveSensitivity(query);
}

float ISlider::GetDragDistance(const juce::MouseEvent& e) const
{
    // An incremental drag measures in screen coordinates from the last anchor; an ordinary one
    // measures in local coordinates from where it was anchored. MouseDrag must pick the matching
    // start value, or distance and start would belong to different moments.
    if (mDragIncremental)
    {
        const juce::Component* from = e.eventComponent != nullptr ? e.eventComponent : this;
        return SliderDragEngine::DragDistance(IsHorizontal(), AlongAxis(from->localPointToGlobal(e.position)),
                                              mDragAnchorScreen);
    }
    return SliderDragEngine::DragDistance(IsHorizontal(), AlongAxis(e.position), mDragAnchorLocal);
}

// Takes and returns view values. The distance from the anchor times the sensitivity is added to a
// start value, the sum is bounded, and ApplyValue writes it when it differs from the current one.
// No gesture is opened here, so the caller must have done that already.
float ISlider::MouseDrag(const juce::MouseEvent& e, int32_t paramId, float value, float sensitivity, bool apply,
                         bool forceAnchor)
{
    const juce::Component* from = e.eventComponent != nullptr ? e.eventComponent : this;
    const float screen = AlongAxis(from->localPointToGlobal(e.position));
    const float local = AlongAxis(e.position);
    // Another parameter than the one last dragged, or a forced anchor, starts a new measurement at
    // the current pointer and value. This is why callers set mDragParamIdx to -1 when they want a
    // fresh start.
    if (paramId != mDragParamIdx || forceAnchor)
    {
        mDragParamIdx = paramId;
        mGuiOldValueNormalized = value;
        mDragAnchorScreen = screen;
        mDragAnchorLocal = local;
        mDragSensitivity = sensitivity;
        // A wheel turn anchors where the turn stood before this notch, so that the first notch
        // moves the value as every later one does.
        if (mDragEventKind == kWheelDrag && !forceAnchor && !IsHorizontal())
        {
            // The accumulator still holds the old total here, because mouseWheelMove stores the
            // new one after the drag. With a total of 0 before, a local position of -10 and a
            // screen position of 300, the anchor becomes 300 - (-10 - 0) = 310, so the first notch
            // covers its 10 pixels.
            const float before = static_cast<float>(juce::roundToInt(mWheelAccumulator));
            mDragAnchorScreen = screen - (local - before);
            mDragAnchorLocal = before;
        }
    }
    else if (sensitivity != mDragSensitivity)
        mDragIncremental = true;

    const float distance = GetDragDistance(e);
    // Once the sensitivity has changed during a drag, steps are added to the current value and no
    // longer to the value at the anchor. Otherwise the whole distance would be rescaled: 100
    // pixels at 0.004 are 0.4, but after a switch to 0.00025 they would shrink to 0.025 and the
    // value would jump back.
    const float start = mDragIncremental ? value : mGuiOldValueNormalized;
    const float delta = distance * sensitivity;
    const DraggedValue dragged = ComputeDraggedValue(start, delta, paramId);
    const SliderDragEngine::Bounded bounded = SliderDragEngine::BoundDraggedValue(
        dragged.mValue, dragged.mReanchor, mValueWrap && paramId == DrawnParamId(), mUnboundedDrag, distance);
    // Read by mouseWheelMove, which then leaves its accumulator at the last usable total.
    mLastDragNotANumber = bounded.mNotANumber;

    float applied = bounded.mValue;
    if (apply && bounded.mValue != value)
        applied = ApplyValue(bounded.mValue, paramId, true, sensitivity >= mFineSensitivity);
    // The anchor moves when the value has moved or when the bounded value equals the start. If
    // rounding swallowed the movement, the anchor stays, so that the distance goes on adding up.
    if (bounded.mReanchor && (applied != start || bounded.mValue == start))
    {
        mGuiOldValueNormalized = applied;
        mDragAnchorLocal = local;
    }
    CLog* log = CLog::GetInstance();
    if (log->IsEnabled(kEventChannel, CLog::kNotice))
    {
        log->Log(kEventChannel, CLog::kNotice, "ISlider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
                 " - mParamFloatValue=", applied);
        log->Log(kEventChannel, CLog::kNotice, "[LOG] ## inSensitivity = ", sensitivity);
        log->Log(kEventChannel, CLog::kNotice, "[LOG] ## mouseDiff = ", delta);
        log->Log(kEventChannel, CLog::kNotice, "[LOG] ## offset = ", distance);
    }
    // In an incremental drag this lets small movements build up: one pixel at 0.004 that rounds
    // back to the old value keeps the anchor, and the next pixel then counts as two, or 0.008.
    // Moving the anchor regardless could hold a coarsely rounded parameter in place for good.
    if (applied != start)
        mDragAnchorScreen = screen;
    return applied;
}

float ISlider::ApplyValue(float value, int32_t paramId, bool useOwnMapping, bool fine)
{
    return QuantizeValue(value, paramId, MappingFor(paramId, useOwnMapping), fine);
}

// Takes a view value and returns the view value really reached, which callers keep in place of the
// one they asked for. On a reversed slider 0.3 is rounded and written as 0.7, then flipped back on
// return. A stepped parameter snaps to its steps and ignores the mapping's precision; otherwise a
// precision of -1 means no rounding.
float ISlider::QuantizeValue(float value, int32_t paramId, const ValueMapping& mapping, bool fine)
{
    float x = mReverse ? 1.0f - value : value;
    const int steps = GetController(paramId)->GetNbDiscreteValues();
    if (steps > 0)
    {
        const int index = SliderDragEngine::StepIndex(x, steps);
        x = SliderDragEngine::StepValue(index, steps);
        if (auto* signal = GetDiscreteValueChangedSignal())
            (*signal)(index);
    }
    else if (mapping.GetPrecision() != -1)
    {
        // Rounding happens in plain units, since the precision describes the displayed number; on
        // a curved mapping, equal steps there are unequal in normalized form.
        const float plain = mapping.ToPlain(x);
        float rounded = plain;
        std::string error;
        if (SliderDragEngine::RoundPlainValue(mapping, plain, fine, mFineRemainder, rounded, error))
            x = mapping.ToNormalized(rounded);
        else
            // A mouse handler must not throw into JUCE: the value goes on unrounded.
            CLog::GetInstance()->Log(kGuiChannel, CLog::kError, getName().toStdString(), ": display precision of ",
                                     plain, " unreadable (", error, "); value kept");
    }
    // The parameter is written before the signals go out. The scaled signal carries the plain
    // value and the other two the normalized one, not the flipped view value.
    SetParamNormalizedValue(paramId, x, true);
    (*mValueScaledChanged)(static_cast<double>(paramId), static_cast<double>(mapping.ToPlain(x)));
    if (auto* signal = GetValueChangedSignal())
        (*signal)(x);
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(paramId, x);
    return mReverse ? 1.0f - x : x;
}

void ISlider::SetValue(float value, int32_t paramId)
{
    // Goes through ComputeDraggedValue with a delta of 0, so a value set this way is subject to
    // the same adjustment as a dragged one. The reanchor flag is dropped, as no drag is involved.
    const DraggedValue dragged = ComputeDraggedValue(value, 0.0f, paramId);
    ApplyValue(dragged.mValue, paramId, true, false);
}

void ISlider::QuantizeForParam(float value)
{
    ApplyValue(value, GetMainParamId(), true, false);
}

void ISlider::MoveInParent(float value)
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const float p = mReverse ? 1.0f - value : value;
    int x = getX();
    int y = getY();
    if (IsHorizontal())
    {
        // The travel is the parent's size less the slider's own: 200 and 20 with p = 0.5 give x =
        // 90. The result is cut to whole pixels, and changes too small to reach another pixel
        // return without touching the layout.
        const int moved = static_cast<int>(static_cast<float>(parent->getWidth() - getWidth()) * p);
        if (moved == x)
            return;
        x = moved;
    }
    else
    {
        const int moved = static_cast<int>(static_cast<float>(parent->getHeight() - getHeight()) * (1.0f - p));
        if (moved == y)
            return;
        y = moved;
    }
    setTopLeftPosition(x, y);
    // A SmartComponent parent is told about the new bounds as well, in addition to the move
    // itself.
    if (auto* smartParent = dynamic_cast<SmartComponent*>(parent))
        smartParent->SetChildRelativeBounds(this, x, y, getWidth(), getHeight());
}

// ---------------------------------------------------------------------------------------------
// Mouse

void ISlider::BeginDrag(const juce::MouseEvent& e, int32_t paramId, float value)
{
    IParameterController* controller = GetController(paramId);
    // One press opens at most one gesture. The parameter is remembered because the release may
    // come with another id, and EndEdit has to reach the controller that had BeginEdit.
    if (!mEditOpen)
    {
        controller->BeginEdit();
        mEditOpen = true;
        mEditParamId = paramId;
    }
    const ValueMapping& mapping = MappingFor(paramId, true);
    // Taken from the value before the drag, flipped back to the parameter's direction, so that
    // QuantizeValue can take the detail below the ordinary precision into account while rounding.
    mFineRemainder = SafeFineRemainder(mapping, mapping.ToPlain(mReverse ? 1.0f - value : value));
    controller->SelectParameter(e.mods.isRightButtonDown(), false);
    // With the overlay showing, the press still selects the parameter and opens the gesture but
    // sets no anchors, as mouseDrag leaves the value alone in that state. mouseUp closes the
    // gesture in the usual way.
    if (IsOverlayShown(paramId))
        return;
    mGuiOldValueNormalized = value;
    mDragParamIdx = paramId;
    mDragSensitivity = GetEffectiveSensitivity(e, paramId);
    const juce::Component* from = e.eventComponent != nullptr ? e.eventComponent : this;
    mDragAnchorScreen = AlongAxis(from->localPointToGlobal(e.position));
    mDragAnchorLocal = AlongAxis(e.position);
    // Cleared on each new drag, since a change of sensitivity or a wheel notch sets it and it
    // would otherwise stay on.
    mDragIncremental = false;
}

void ISlider::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Has to come before the press opens its own gesture, so that the wheel's EndEdit precedes the
    // new BeginEdit.
    CloseWheelGesture();
    // The base class may switch the slider to its own handling during this call, so the flag is
    // tested again afterwards and the same press is then not lost.
    if (!mOwnMouseHandling)
    {
        SmartComponent::mouseDown(e);
        if (mOwnMouseHandling && isEnabled())
            PressOwn(e);
        return;
    }
    PressOwn(e);
    SmartComponent::mouseDown(e);
}

void ISlider::PressOwn(const juce::MouseEvent& e)
{
    // Limited to a real mouse, because touch and pen have no pointer to set free. mouseUp tests
    // the same condition when it ends the mode.
    if (mUnboundedDrag && e.source.isMouse())
        e.source.enableUnboundedMouseMovement(true);
    int32_t paramId = GetMainParamId();
    // An interceptor that takes the press also takes charge of the gesture, as BeginDrag is
    // skipped.
    if (!InterceptMouseEvent(kMouseDown, e, paramId))
    {
        mHoveredParamIdx = paramId;
        BeginDrag(e, paramId, GetViewValue(paramId));
        // A press handed over from another slider's drag: the value jumps to the pointer.
        if (e.eventComponent != nullptr && e.eventComponent != this && !IsOverlayShown(paramId))
        {
            const float length = static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
            if (length > 0.0f)
            {
                // Vertical sliders count from the bottom: at y = 50 of 200 the fraction is 0.25
                // and the value 0.75. The clamp handles a pointer outside the slider. BeginDrag
                // has already run, so the jump falls inside the gesture.
                const float along = AlongAxis(e.position) / length;
                QuantizeForParam(std::clamp(IsHorizontal() ? along : 1.0f - along, 0.0f, 1.0f));
            }
        }
    }
}

void ISlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    if (!mOwnMouseHandling)
    {
        SmartComponent::mouseDrag(e);
        return;
    }
    mIsDragging = true;
    const bool layoutMove = (GetDebugFlags() & kGuiDebugMode) != 0 && e.mods.isShiftDown();
    // With an overlay showing, a Shift drag in debug mode or a drag handed over, the value stays
    // untouched, yet the base class still receives the event below. mDragEventKind tells
    // interceptors whether this is a real drag or a replayed wheel notch.
    if (!IsOverlayShown(GetMainParamId()) && !layoutMove && !mHandedOver)
    {
        int32_t paramId = GetMainParamId();
        if (!InterceptMouseEvent(mDragEventKind, e, paramId))
        {
            mHoveredParamIdx = paramId;
            MouseDrag(e, paramId, GetViewValue(paramId), GetEffectiveSensitivity(e, paramId), true, false);
        }
    }
    SmartComponent::mouseDrag(e);
}

void ISlider::mouseUp(const juce::MouseEvent& e)
{
    if (!mOwnMouseHandling)
    {
        mIsDragging = false;
        SmartComponent::mouseUp(e);
        return;
    }
    if (mUnboundedDrag && e.source.isMouse())
    {
        // Must come before the pointer is placed: on leaving this mode JUCE itself moves the
        // pointer back into the component, which would undo a position set earlier.
        e.source.enableUnboundedMouseMovement(false);
        if (isEnabled() && mIsDragging)
        {
            juce::MouseInputSource source = e.source;
            const juce::Component* from = e.eventComponent != nullptr ? e.eventComponent : this;
            switch (mDragReleasePos)
            {
            case Click:
                source.setScreenPosition(from->localPointToGlobal(e.mouseDownPosition).roundToInt().toFloat());
                break;
            case Middle:
                source.setScreenPosition(localPointToGlobal(juce::Point<int>(getWidth() / 2, getHeight() / 2)).toFloat());
                break;
            // Puts the pointer on the centre of the drawn marker, whose base size of 8 grows with
            // the slider: a ratio of 1.5 gives 12.
            case Value:
            {
                // Before the layout gave a reference height the marker keeps its base size.
                const float ratio = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight)
                                                         : 1.0f;
                const juce::Rectangle<float> marker =
                    GetValueBounds(GetViewValue(DrawnParamId()), static_cast<int>(ratio * 8.0f));
                const juce::Point<int> centre(static_cast<int>(marker.getCentreX()), static_cast<int>(marker.getCentreY()));
                source.setScreenPosition(localPointToGlobal(centre).toFloat());
                break;
            }
            // ClipToBounds ends up here and needs no code, since JUCE has already brought the
            // pointer back within bounds.
            default:
                break;
            }
        }
    }
    // Makes up for the fade-out that mouseExit skips during a drag, so it must be tested before
    // mIsDragging is cleared.
    if (mHoverAnimation && !isMouseOver(false) && mIsDragging)
        mHoverTimer.Restart(false);
    mIsDragging = false;
    if (!isEnabled())
        return;
    int32_t paramId = GetMainParamId();
    const bool taken = InterceptMouseEvent(kMouseUp, e, paramId);
    if (!taken && mEditOpen)
    {
        GetController(mEditParamId != -1 ? mEditParamId : paramId)->EndEdit();
        mResetTimer.Restart(GetViewValue(GetMainParamId()));
    }
    // A feature that took the release ended the gesture itself: the next press opens a new one.
    mEditOpen = false;
    mEditParamId = -1;
    mWheelAccumulator = 0.0f;
    // An id of -1 matches no parameter, so the next wheel notch anchors anew and does not measure
    // from this drag.
    if (mUseWheel)
        mDragParamIdx = -1;
    SmartComponent::mouseUp(e);
}

void ISlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    const int32_t main = GetMainParamId();
    if (IsOverlayShown(main))
        return;
    int32_t paramId = main;
    if (!InterceptMouseEvent(kMouseDoubleClick, e, paramId) && GetController(paramId)->CanResetToDefault())
    {
        // Detail left over from earlier fine movement must not be added to the default value when
        // it is rounded.
        mFineRemainder = 0.0f;
        float value = 0.0f;
        // With Ctrl held the value is not reset: the current one is sent through rounding again,
        // this time with no remainder.
        if (e.mods.isCtrlDown())
            value = GetViewValue(main);
        else
        {
            // The default is in the parameter's direction while ApplyValue expects a view value,
            // hence the flip: a default of 0.25 goes in as 0.75 on a reversed slider.
            value = static_cast<float>(GetController(paramId)->GetDefaultValue());
            if (mReverse)
                value = 1.0f - value;
        }
        // A window reports the double click after the second release, when the press's gesture
        // has closed: the reset then needs a gesture of its own, or a host records it as a stray.
        const bool ownGesture = !mEditOpen;
        if (ownGesture)
            GetController(paramId)->BeginEdit();
        mGuiOldValueNormalized = ApplyValue(value, paramId, true, false);
        if (ownGesture)
            GetController(paramId)->EndEdit();
    }
    SmartComponent::mouseDoubleClick(e);
}

void ISlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled() || wheel.isInertial)
        return;
    // The mask drops the mouse buttons, so a held button does not matter, but Ctrl with Shift no
    // longer counts as Shift alone.
    const bool shiftAlone =
        (e.mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) == juce::ModifierKeys::shiftModifier;
    if (!mUseWheel || (shiftAlone && mOrientation == 0))
    {
        // A wheel that the slider does not use goes on to the parent, with the position converted
        // to the parent's coordinates, so that a surrounding component can act on it.
        if (juce::Component* parent = getParentComponent())
            parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
        return;
    }
    LogGuiEvent("Wheel", e);
    (*mMouseWheelMove)(wheel.deltaY > 0.0f ? 1 : 0);
    const int32_t main = GetMainParamId();
    int32_t paramId = main;
    if (InterceptMouseWheel(e, wheel, paramId))
        return;
    if (mDiscreteWheel && GetController(main)->IsDiscrete())
    {
        // One notch moves one step, however far the wheel reports having turned. A step of 0
        // returns before the gesture is opened, so no empty edit is sent.
        const float step = SliderDragEngine::WheelStep(GetParamIntProperty(main));
        if (step == 0.0f)
            return;
        OpenWheelGesture(main);
        const float value = GetViewValue(main);
        QuantizeForParam(wheel.deltaY < 0.0f ? value - step : value + step);
        return;
    }
    // The drag replayed below opens no gesture of its own, so this one must be open before the
    // value changes.
    OpenWheelGesture(paramId);
    mDragIncremental = true;
    // Subtracted because y grows downward: turning up has to look like a drag upward. The fraction
    // stays in the total and only the position is rounded, so fine turns add up: two of 0.4 pixels
    // round to 0 and then to 1.
    const float accumulated = mWheelAccumulator - wheel.deltaY * SliderDragEngine::kWheelPixelsPerUnit;
    const juce::MouseEvent drag(e.source, juce::Point<float>(0.0f, static_cast<float>(juce::roundToInt(accumulated))),
                                e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY, this, this,
                                e.eventTime, e.mouseDownPosition, e.mouseDownTime, e.getNumberOfClicks(), true);
    mDragAnchorLocal = 0.0f;
    // Lets MouseDrag and interceptors recognise the replayed notch. It is set back right after the
    // call, so that real drags are not taken for wheel turns.
    mDragEventKind = kWheelDrag;
    mLastDragNotANumber = false;
    mouseDrag(drag);
    mDragEventKind = kMouseDrag;
    // Stored after the drag, because MouseDrag reads the old total to anchor the first notch, and
    // skipped when the drag gave no number.
    if (!mLastDragNotANumber)
        mWheelAccumulator = accumulated;
}

void ISlider::mouseEnter(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // A turn begun before the pointer left must not carry over: the total restarts at 0 and the
    // next notch anchors at the current value.
    mWheelAccumulator = 0.0f;
    if (mUseWheel)
        mDragParamIdx = -1;
    if (mHoverAnimation)
        mHoverTimer.Restart(true);
    SmartComponent::mouseEnter(e);
}

void ISlider::mouseExit(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Leaving the slider ends the wheel gesture at once, without waiting for the rest period.
    CloseWheelGesture();
    // During a drag the pointer may leave while the slider is still in use, so the fade-out is
    // left to mouseUp.
    if (mHoverAnimation && !mIsDragging)
        mHoverTimer.Restart(false);
    SmartComponent::mouseExit(e);
}

void ISlider::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    // The hovered id is passed by reference, so an interceptor can change it to the parameter
    // under the pointer; the return value is not needed. If it is still -1 afterwards, the main
    // parameter takes its place.
    InterceptMouseEvent(kMouseMove, e, mHoveredParamIdx);
    if (mHoveredParamIdx == -1)
        mHoveredParamIdx = GetParamIdFromIdx(0u);
}
}
