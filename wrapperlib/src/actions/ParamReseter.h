#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;
class ParameterDescriptor;

// When a discrete source takes a new item, writes fixed values into a set of parameters: those
// of the chosen item, then those of every item. Float parameters get normalized values, data
// parameters byte blocks built from a number.
class ParamReseter : public IParamAction, public IParamListener
{
public:
    struct FloatReset
    {
        uint32_t mId = 0;
        float mValue = 0.0f; // normalized
    };

    struct DataReset
    {
        uint32_t mId = 0;
        std::vector<unsigned char> mBytes;
    };

    struct ResetCase
    {
        std::string mItemName;
        std::vector<FloatReset> mFloatResets;
        std::vector<DataReset> mDataResets;
    };

    // Reads the element param_reseter (elementName only serves a message); every check failure
    // throws CException (an unknown parameter name: std::out_of_range).
    static std::unique_ptr<ParamReseter> Create(const ParamActionArgs& args);

    ParamReseter(uint32_t sourceId, std::vector<ResetCase> cases, std::vector<FloatReset> commonFloats,
                 std::vector<DataReset> commonData, IParamManager* controller);
    ~ParamReseter() override;

    void SetBypassOnUndoRedo(bool bypass) { mBypassOnUndoRedo = bypass; }

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    const std::vector<ResetCase>& GetCases() const { return mCases; }
    const std::vector<FloatReset>& GetCommonFloatResets() const { return mCommonFloatResets; }
    const std::vector<DataReset>& GetCommonDataResets() const { return mCommonDataResets; }

private:
    void Write(const std::vector<FloatReset>& floats, const std::vector<DataReset>& data, uint32_t source);

    std::vector<FloatReset> mCommonFloatResets;
    std::vector<DataReset> mCommonDataResets;
    uint32_t mSourceId;
    float mLastSourceValue = -1.0f;
    std::vector<ResetCase> mCases;
    IParamManager* mController; // not owned
    bool mBypassOnUndoRedo = false;
    bool mResetting = false; // writing the resets of a source change
};
}
