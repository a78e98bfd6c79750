#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// A discrete selector choosing one of several stored sets of values for a group of affected
// parameters; its last item stands for "custom". Choosing an item writes its set; editing an
// affected parameter by hand turns the selector to its last item and remembers the hand-made
// values, which choosing the last item brings back (unless no-recall).
class CustomablePresetParam : public IParamAction, public IParamListener
{
public:
    // Reads the element customablepresetparam; every check failure throws CException (an
    // unknown parameter name: std::out_of_range).
    static std::unique_ptr<CustomablePresetParam> Create(const ParamActionArgs& args);

    // Subscribes to the affected parameters and the selector; throws when the selector is not
    // discrete or fewer than item count - 1 value sets are given.
    CustomablePresetParam(uint32_t selectorId, std::vector<uint32_t> affectedIds,
                          std::vector<std::vector<float>> valueSets, bool noRecall, IParamManager* controller);
    ~CustomablePresetParam() override;

    // Appends the set read from a preset element's "values" (numbers separated by ","); throws
    // when it does not hold one number per affected parameter.
    static void ReadPresetValues(const xml_tools::Node* preset, const XMLReadContext& context,
                                 std::size_t affectedCount, std::vector<std::vector<float>>& valueSets);

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    const std::vector<float>& GetCustomValues() const { return mCustomValues; }

private:
    void WriteAffected(const std::vector<float>& values);
    std::size_t CurrentSelectorIndex();

    uint32_t mSelectorId;
    std::vector<uint32_t> mAffectedIds;
    uint64_t mItemCount = 1;
    IParamManager* mController; // not owned
    std::vector<float> mCustomValues;
    std::vector<std::vector<float>> mValueSets;
    int mAffectedCount = 0;
    bool mNoRecall = false;
    bool mBusy = false; // applying a stored set
};
}
