/*
 * Shows a second parameter's value on a slider, either as one marker or as the minimum, maximum
 * and average of a rolling history. UpdateViewFromModel takes in new data and keeps mStatistics
 * current, and PaintBackground draws from those figures. A history size of zero selects the single
 * value; any other size makes ReadWindow feed mHistory. Hiding the feedback or moving the window
 * drops the history, so old values do not mix with new ones.
 */
#include "vezivarozedora/src/widgets/sliders/WithFeedback.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kHideMain = "feedback-hide-main-param";
constexpr const char* kColour = "feedback-color";
constexpr const char* kReverse = "feedback-reverse";
constexpr const char* kHistorySize = "feedback-history-size";
constexpr const char* kSmoothWindow = "feedback-smooth-window";
constexpr const char* kDataType = "feedback-data-type";
constexpr const char* kDataOffset = "feedback-data-offset";
constexpr const char* kDataSize = "feedback-data-size";
constexpr const char* kOverModulation = "feedback-over-modulation";
const juce::Colour kNoOverlay(0x00FFFFFFu);

// Bytes are scaled to the range 0 to 1, so 51 becomes 0.2, while floats are passed on as stored.
// The copy through memcpy matters because the data offset need not be a multiple of 4, and reading
// a float in place requires alignment.
float ValueAt(const uint8_t* data, int32_t type, std::size_t index)
{
    if (type == WithFeedback::kByte)
        return static_cast<float>(data[index]) / 255.0f;
    float value = 0.0f;
    std::memcpy(&value, data + index * sizeof(float), sizeof(float));
    return value;
}
}

int32_t WithFeedback::ParseFeedbackDataType(const std::string& text, const std::string& elementName)
{
    if (text == "float")
        return kFloat;
    if (text == "byte")
        return kByte;
    VELMORA_THROW(elementName + ": feedback-data-type unknown: " + text);
}

void WithFeedback::RegisterAttributes(AttributeTable& table)
{
    using Self = WithFeedback;
    using Kind = AttributeKind;
    table.Add(kHideMain, MemberAttribute(kHideMain, Kind::Bool, false, &Self::mHideMainValue));
    table.Add(kColour, MemberAttribute(kColour, Kind::Colour, juce::Colour(0xFFFF0000u), &Self::mFeedbackColour));
    table.Add(kReverse, MemberAttribute(kReverse, Kind::Bool, false, &Self::mFeedbackReverse));
    table.Add(kHistorySize, MemberAttribute(kHistorySize, Kind::Unsigned, 0u, &Self::mHistorySize));
    table.Add(kSmoothWindow, MemberAttribute(kSmoothWindow, Kind::Unsigned, 0u, &Self::mSmoothWindow));
    AttributeInfo type = MemberAttribute(kDataType, Kind::Int, 0, &Self::mDataType);
    // The document names the type with a word while the member holds a number, so this attribute
    // brings its own parser.
    type.parser = [](const std::string& text, const std::string& owner) {
        return AttributeValue(static_cast<int>(ParseFeedbackDataType(text, owner)));
    };
    table.Add(kDataType, std::move(type));
    table.Add(kDataOffset, MemberAttribute(kDataOffset, Kind::Unsigned, 0u, &Self::mBaseOffset));
    table.Add(kDataSize, MemberAttribute(kDataSize, Kind::Unsigned, 0u, &Self::mDataSize));
    table.Add(kOverModulation, MemberAttribute(kOverModulation, Kind::Bool, false, &Self::mOverModulation));
}

void WithFeedback::Init(const Node* element, const std::string& title, XMLReadContext& context,
                        const DeclarativeUI::ParametersAttributes& parameters)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const SliderViewAttributes a(element, context);
    mFeedbackColour = a.Colour(kColour, mFeedbackColour);
    mOverModulation = a.Bool(kOverModulation, mOverModulation);
    mFeedbackReverse = a.Bool(kReverse, mFeedbackReverse);
    mHideMainValue = a.Bool(kHideMain, mHideMainValue);
    // Both are positions in the slider's parameter list. A position of -1 switches off the part
    // that depends on it: the feedback display, or the parameter that shows and hides it.
    mFeedbackPosition = FindTitledParam(parameters, kFeedbackTitle);
    mAssignedPosition = FindTitledParam(parameters, kAssignedTitle);
    const auto& numbers = context.mNumericConstants;
    mSmoothWindow = Utils::GetAttribute<unsigned int>(kSmoothWindow, element, a.GetStyle(), 0u, numbers,
                                                      std::numeric_limits<unsigned int>::max());
    mDataType = ParseFeedbackDataType(a.Text(kDataType, "float"), title);
    const auto size = [&](const char* name) {
        return Utils::GetAttribute<std::size_t>(name, element, a.GetStyle(), 0u, numbers,
                                                std::numeric_limits<uint32_t>::max());
    };
    mBaseOffset = size(kDataOffset);
    // MoveWindow changes the current offset later; the base offset keeps what the document gave.
    mCurrentOffset = mBaseOffset;
    mDataSize = size(kDataSize);
    mHistorySize = size(kHistorySize);
    // A window of 10 bytes would end in the middle of a float, so it is refused here.
    if (mDataType == kFloat && mDataSize % sizeof(float) != 0)
        VELMORA_THROW(title + ": feedback-data-size must be a multiple of 4 for float data-type. Got " +
                      std::to_string(mDataSize) + " bytes.");
    if (mFeedbackPosition != -1)
    {
        DeclarativeUI::IParameterController* controller = GetSlider().GetController(FeedbackParamId());
        if (controller != nullptr && controller->HasDataValue())
        {
            // The window is checked against the block as it is now. ReadWindow checks again, since
            // the length can change later.
            const std::size_t length = controller->GetValueData().mSize;
            if (mCurrentOffset + mDataSize > length)
                VELMORA_THROW(title + ": bad data size. Param has size " + std::to_string(length) +
                              ", feedback-data-offset is " + std::to_string(mCurrentOffset) +
                              ", feedback-data-size is " + std::to_string(mDataSize) +
                              "(total: " + std::to_string(mCurrentOffset + mDataSize) + ").");
            // Zero would select the single-value path, so a data parameter without a given history
            // size takes one from the block.
            if (mHistorySize == 0)
                mHistorySize = length - mCurrentOffset;
            // A size that was not given means the rest of the block: 64 bytes with an offset of 16
            // leave 48.
            if (mDataSize == 0)
                mDataSize = length - mCurrentOffset;
        }
    }
    ForgetStatistics();
    GetSlider().RegisterSlot<DeclarativeUI::e_void_int>("ShowHideFeedback", [this](int shown) {
        SetFeedbackShown(shown > 0);
        GetSlider().repaint();
    });
}

// -1 lies outside the normal range of 0 to 1 and marks figures that have not been computed.
// PaintBackground tests mValue for it.
void WithFeedback::ForgetStatistics()
{
    mStatistics.mMinimum = -1.0f;
    mStatistics.mMaximum = -1.0f;
    mStatistics.mValue = -1.0f;
}

// The id is looked up on each call rather than stored, so it follows the slider's current
// parameter list.
int32_t WithFeedback::FeedbackParamId()
{
    return mFeedbackPosition == -1 ? -1 : GetSlider().GetParamIdFromIdx(mFeedbackPosition);
}

// Values read at the old offset describe other data, so they are discarded along with their
// figures. The next update fills the history again from the new place.
void WithFeedback::MoveWindow(std::size_t offset)
{
    mCurrentOffset = offset;
    mHistory.clear();
    ForgetStatistics();
    if (mShown)
        GetSlider().repaint();
}

// Returns the current window as floats, oldest first, or nothing when there is no controller or no
// data. When the window does not fit in the block, the whole block is read from its start.
std::vector<float> WithFeedback::ReadWindow()
{
    std::vector<float> values;
    DeclarativeUI::IParameterController* controller = GetSlider().GetController(FeedbackParamId());
    if (controller == nullptr)
        return values;
    const DeclarativeUI::IParameterController::DataBlock block = controller->GetValueData();
    if (block.mData == nullptr || block.mSize == 0)
        return values;
    const uint8_t* begin = block.mData;
    std::size_t bytes = block.mSize;
    // The block may be shorter than when the slider was made: only what lies inside it is read.
    if (mCurrentOffset <= block.mSize && mDataSize <= block.mSize - mCurrentOffset)
    {
        begin += mCurrentOffset;
        bytes = mDataSize;
    }
    // The division drops an incomplete float at the end: 10 bytes give 2 values.
    const std::size_t count = mDataType == kByte ? bytes : bytes / sizeof(float);
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(ValueAt(begin, mDataType, i));
    return values;
}

float WithFeedback::PlainFeedbackValue()
{
    const float v = GetSlider().GetViewValue(FeedbackParamId());
    return mFeedbackReverse ? 1.0f - v : v;
}

// Requires a nonzero mHistorySize, because the positions are divided by it. An empty history
// returns a default Statistics.
WithFeedback::Statistics WithFeedback::ComputeStatistics() const
{
    Statistics s;
    const std::size_t n = mHistory.size();
    if (n == 0)
        return s;
    // The search starts from the opposite ends of the range, so values between 0 and 1 replace
    // these on the first comparison.
    float minimum = 1.0f;
    float maximum = 0.0f;
    std::size_t minimumIndex = 0;
    std::size_t maximumIndex = 0;
    // The oldest value is not examined; among equal values the newest wins.
    for (std::size_t i = n - 1; i >= 1; --i)
    {
        if (mHistory[i] < minimum)
        {
            minimum = mHistory[i];
            minimumIndex = i;
        }
        if (mHistory[i] > maximum)
        {
            maximum = mHistory[i];
            maximumIndex = i;
        }
    }
    const auto history = static_cast<float>(mHistorySize);
    // Places an index on a time axis whose newest value sits at 1. With a history size of 8 and 4
    // values held, index 3 gives 1 and index 0 gives 0.625, so a partly filled history occupies
    // the recent end.
    const auto position = [&](std::size_t index) {
        return (history - static_cast<float>(n) + 1.0f + static_cast<float>(index)) / history;
    };
    // The average covers the newest values only: a window of 4 over 10 values uses indexes 6 to 9.
    // Without a window, or with fewer values than it asks for, all of them count.
    const std::size_t averaged = mSmoothWindow != 0 && n >= mSmoothWindow ? mSmoothWindow : n;
    float sum = 0.0f;
    for (std::size_t i = n - averaged; i < n; ++i)
        sum += mHistory[i];
    s.mMinimum = minimum;
    s.mMaximum = maximum;
    s.mValue = sum / static_cast<float>(averaged);
    s.mMinimumPosition = position(minimumIndex);
    s.mMaximumPosition = position(maximumIndex);
    // Mirroring changes the values, so 0.2 becomes 0.8, but the positions in time stay.
    if (mFeedbackReverse)
    {
        s.mMinimum = 1.0f - s.mMinimum;
        s.mMaximum = 1.0f - s.mMaximum;
        s.mValue = 1.0f - s.mValue;
    }
    return s;
}

void WithFeedback::UpdateViewFromModel(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t feedback = FeedbackParamId();
    if (feedback != -1 && paramId == feedback)
    {
        // In single-value mode mStatistics.mValue only remembers the last value seen, so an
        // unchanged value causes no repaint.
        if (mHistorySize == 0)
        {
            const float v = PlainFeedbackValue();
            if (v != mStatistics.mValue)
            {
                // The views repaint around their drawn value only; the marker may be anywhere.
                slider.repaint();
                mStatistics.mValue = v;
            }
        }
        else if (mShown)
        {
            std::vector<float> values = ReadWindow();
            // An empty block says nothing new: the history and its marker stay as they were.
            if (!values.empty())
            {
                // A block larger than the history keeps only its newest values.
                if (values.size() > mHistorySize)
                    values.erase(values.begin(), values.end() - static_cast<std::ptrdiff_t>(mHistorySize));
                // Cannot go below zero, since the block was cut to the history size just above.
                // With a size of 8, a block of 3 and 7 values held, keep is 5: the two oldest go
                // and the history ends up full at 8.
                const std::size_t keep = mHistorySize - values.size();
                if (mHistory.size() > keep)
                    mHistory.erase(mHistory.begin(), mHistory.end() - static_cast<std::ptrdiff_t>(keep));
                mHistory.insert(mHistory.end(), values.begin(), values.end());
                const Statistics s = ComputeStatistics();
                // A block that leaves the figures unchanged needs no repaint, though its values
                // have entered the history.
                if (!(s == mStatistics))
                {
                    mStatistics = s;
                    slider.RepaintSecondaryValues();
                }
            }
        }
    }
    // A separate test rather than an else, so one parameter can both carry the feedback and switch
    // it. Exactly 0.5 counts as hidden.
    if (mAssignedPosition != -1 && paramId == slider.GetParamIdFromIdx(mAssignedPosition))
        SetFeedbackShown(slider.GetViewValue(paramId) > 0.5f);
}

void WithFeedback::SetFeedbackShown(bool on)
{
    if (on == mShown)
        return;
    mShown = on;
    // Nothing is read into the history while hidden, so keeping it would join old and new values
    // across a gap when the feedback returns.
    if (!on && mHistorySize != 0)
    {
        mHistory.clear();
        ForgetStatistics();
    }
    ISlider& slider = GetSlider();
    // The slider's display mode is touched only when the document asked to hide the main value.
    if (mHideMainValue)
        slider.SetFeatureDisplayMode(on ? 2 : 0);
    slider.repaint();
}

void WithFeedback::PaintBackground(juce::Graphics& g)
{
    const int32_t feedback = FeedbackParamId();
    if (feedback == -1 || !mShown)
        return;
    ISlider& slider = GetSlider();
    // A disabled slider puts the marker on its own drawn value and does not read the feedback
    // parameter.
    if (!slider.isEnabled())
    {
        slider.DrawValueMarker(g, slider.GetViewValue(slider.GetDrawnParamId()), mFeedbackColour, kNoOverlay);
        return;
    }
    if (mHistorySize == 0)
    {
        slider.DrawValueMarker(g, PlainFeedbackValue(), mFeedbackColour, kNoOverlay);
        return;
    }
    // Figures exist once an update has filled the history; from then on the full marker is drawn
    // from them.
    if (mStatistics.mValue != -1.0f)
    {
        const ISlider::ParamMarker marker{mStatistics.mMinimum, mStatistics.mMaximum, mStatistics.mValue,
                                          mStatistics.mMinimumPosition, mStatistics.mMaximumPosition};
        slider.DrawParamMarker(g, marker, mFeedbackColour, kNoOverlay);
        return;
    }
    // Until then the block is read directly, and its last value, the newest, stands in without
    // averaging.
    const std::vector<float> values = ReadWindow();
    if (values.empty())
        return;
    const float last = values.back();
    slider.DrawValueMarker(g, mFeedbackReverse ? 1.0f - last : last, mFeedbackColour, kNoOverlay);
}
}
