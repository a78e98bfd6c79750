#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The items of a discrete parameter: the texts the host and the editor show, and per text the
// whole number the engine receives. Lists are created and owned by an instrument description
// and shared by reference between the parameters that name them.
class ParamItemList
{
public:
    static constexpr std::size_t kMaxItemTextLength = 256;

    ParamItemList() = default;

    // A list with no items; what readers use for a parameter without a list.
    static const ParamItemList& Empty();

    void Reserve(std::size_t count);
    void AddItem(std::string text, int32_t processorValue);

    // Appends other's items, shifting its values by the number of values held before. Refused
    // (CException) when either list carries explicit engine values.
    void Append(const ParamItemList& other);

    std::size_t GetItemCount() const { return mItemTexts.size(); }
    const std::vector<std::string>& GetItemTexts() const { return mItemTexts; }
    const std::vector<int32_t>& GetProcessorValues() const { return mProcessorValues; }

    // The text of item i, or the empty text beyond the list.
    const std::string& GetItemText(std::size_t i) const;
    // The item a continuous value plays when the engine rounds it to one of the items' steps:
    // index round(x (n - 1)), in single precision as the engine counts; empty without items.
    const std::string& GetNearestItemText(float normalized) const;

    // True while every value was numbered automatically (0, 1, 2, ... by position).
    bool HasAutomaticValues() const { return mAutomaticValues; }
    void SetAutomaticValues(bool automatic) { mAutomaticValues = automatic; }

private:
    std::vector<std::string> mItemTexts;
    std::vector<int32_t> mProcessorValues;
    bool mAutomaticValues = true;
};
}
