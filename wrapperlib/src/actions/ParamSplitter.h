#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// Reads the item index of a discrete source as a bit field. Each case gives a bit pattern the
// index may match, a target and an expression over named bit groups; when the source changes,
// the first matching case writes its value into its target. A merge case also writes its
// target's item index back into its bit group of the source.
class ParamSplitter : public IParamAction, public IParamListener
{
public:
    // Pattern text read most significant bit first: "0"/"1" fixed bits, "?" free, any other
    // character a bit of the variable of that name (contiguous).
    struct BitPattern
    {
        uint32_t mFixedBits = 0;
        uint32_t mFixedMask = 0;
        // Variable character -> bit range [low, high).
        std::map<int8_t, std::pair<uint64_t, uint64_t>> mVariables;
    };

    struct SplitterCase
    {
        uint32_t mTargetId = 0;
        std::string mValueExpression; // variable c is written _c_
        BitPattern mPattern;
        bool mMerge = false;
    };

    // Reads the element param_splitter; every check failure throws CException (an unknown
    // parameter name: std::out_of_range).
    static std::unique_ptr<ParamSplitter> Create(const ParamActionArgs& args);

    static BitPattern ParseBitPattern(const std::string& pattern);

    ParamSplitter(uint32_t sourceId, std::vector<SplitterCase> cases, IParamManager* controller);
    ~ParamSplitter() override;

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    uint32_t GetSourceId() const { return mSourceId; }
    const std::vector<SplitterCase>& GetCases() const { return mCases; }

private:
    void SplitSource(const ParamValue* value, uint32_t source);
    void MergeTarget(uint32_t id, const ParamValue* value, uint32_t source);

    uint32_t mSourceId;
    std::vector<SplitterCase> mCases;
    IParamManager* mController; // not owned
    bool mBusy = false;         // writing a merged value back to the source
    bool mSplitting = false;    // writing the targets of a source change
};
}
