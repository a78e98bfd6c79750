#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Ties one source parameter ("param") to others ("data_dispatcher"). Without children it
// forwards the source's value to "forward_to" (only while the target equals
// "if_dest_equals", shifted by "dest_offset" for discrete targets). With "data_block"
// children the source is a data parameter cut into consecutive blocks, each written to its own
// parameter; with "build_data_when_children_changed" the data is rebuilt when a target moves.
// No signals, no slots. Message thread only.
class DataDispatcher : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    // A region of the source data: its parameter (-1: skipped bytes) and size in bytes.
    struct DataBlock
    {
        int32_t mParamId = -1;
        int mSize = 4;
    };

    DataDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t ownParamId, std::vector<DataBlock> blocks, bool hasChildren, float ifDestEquals,
                   float destOffset, bool buildDataWhenChildrenChanged);
    ~DataDispatcher() override;

    // Errors are CExceptions (std::invalid_argument for a number that is none).
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // The "data_block" children in document order, after macro expansion.
    static std::vector<DataBlock> GetDispatchDataBlocks(rapidxml::xml_node<char>* element, const std::string& name,
                                                        XMLReadContext& context);

    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    const std::vector<DataBlock>& GetBlocks() const { return mBlocks; }

private:
    void Forward();
    void DispatchBlocks();
    // Writes the targets back into the source data.
    void UpdateViewWhenChildrenChange(int32_t paramId);
    static std::vector<int32_t> BoundIds(int32_t ownParamId, const std::vector<DataBlock>& blocks);

    int32_t mOwnParam;
    bool mHasChildren;
    std::vector<DataBlock> mBlocks;
    float mIfDestEquals;
    float mDestOffset;
    bool mBuildDataWhenChildrenChanged;
    bool mBusy = false;
};
}
