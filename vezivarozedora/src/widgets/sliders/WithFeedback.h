#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A value that comes back from the engine drawn as an extra marker: the plain value of the
// "multi-param" titled "feedback", or, for a data parameter, a history of the float or byte
// samples of a window of its data, drawn as its range, average and extremes. The parameter
// titled "assigned" (above 0.5) or the slot "ShowHideFeedback" shows and hides it.
class WithFeedback : public SliderFeature
{
public:
    static constexpr const char* kFeedbackTitle = "feedback";
    static constexpr const char* kAssignedTitle = "assigned";

    enum DataType : int32_t
    {
        kFloat = 0,
        kByte = 1,
    };

    // Minimum, maximum, average and the positions of the extremes (the newest value at 1).
    struct Statistics
    {
        float mMinimum = 0.0f;
        float mMaximum = 0.0f;
        float mValue = 0.0f;
        float mMinimumPosition = 0.0f;
        float mMaximumPosition = 0.0f;
        bool operator==(const Statistics&) const = default;
    };

    // "float" or "byte", exactly; anything else throws.
    static int32_t ParseFeedbackDataType(const std::string& text, const std::string& elementName);

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    void UpdateViewFromModel(int32_t paramId);
    void SetFeedbackShown(bool on);

    bool IsFeedbackShown() const { return mShown; }
    int32_t GetFeedbackPosition() const { return mFeedbackPosition; }
    int32_t GetAssignedPosition() const { return mAssignedPosition; }
    std::size_t GetDataSize() const { return mDataSize; }
    std::size_t GetHistorySize() const { return mHistorySize; }
    std::size_t GetCurrentOffset() const { return mCurrentOffset; }
    uint32_t GetSmoothWindow() const { return mSmoothWindow; }
    int32_t GetDataType() const { return mDataType; }
    const std::vector<float>& GetHistory() const { return mHistory; }
    const Statistics& GetStatistics() const { return mStatistics; }
    juce::Colour GetFeedbackColour() const { return mFeedbackColour; }

protected:
    int32_t FeedbackParamId();
    // Moves the window to the destination's block of the data (ModulationManagerDest).
    void MoveWindow(std::size_t offset);
    // No statistics yet: the first three at -1.
    void ForgetStatistics();

    bool mFeedbackReverse = false;
    bool mHideMainValue = false;
    uint32_t mSmoothWindow = 0;
    bool mOverModulation = false;
    int32_t mDataType = kFloat;
    std::size_t mBaseOffset = 0;
    std::size_t mCurrentOffset = 0;
    std::size_t mDataSize = 0;
    std::size_t mHistorySize = 0;
    juce::Colour mFeedbackColour{0xFFFF0000u};
    bool mShown = true;
    int32_t mFeedbackPosition = -1;
    int32_t mAssignedPosition = -1;
    Statistics mStatistics;
    std::vector<float> mHistory;

private:
    // The values of the current window, each checked against the data's length; the whole data
    // when the window does not fit.
    std::vector<float> ReadWindow();
    float PlainFeedbackValue();
    Statistics ComputeStatistics() const;
};
}
