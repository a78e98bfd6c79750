#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// Keeps a group of parameters equal: when one changes, the others take the same normalized
// value, or 1 - v for those flagged reverse. An optional link parameter switches the link;
// turning it on copies the first parameter to the others. While a preset loads, only the
// master parameters pass their values on.
class ParamLinked : public IParamAction, public IParamListener
{
public:
    struct LinkedParam
    {
        uint32_t mId = 0;
        bool mReverse = false;
        bool mMaster = false;
    };

    // Reads the element param_linked; null (no action at all) for tonarium="1". Every check
    // failure throws CException (an unknown parameter name: std::out_of_range).
    static std::unique_ptr<ParamLinked> Create(const ParamActionArgs& args);

    // linkId kNoParam: always linked.
    ParamLinked(uint32_t linkId, std::vector<LinkedParam> params, IParamManager* controller);
    ~ParamLinked() override;

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    bool IsLinkOn() const { return mLinkOn; }
    const std::vector<LinkedParam>& GetLinkedParams() const { return mLinkedParams; }

private:
    void Write(uint32_t id, float value, uint32_t source);

    uint32_t mLinkId;
    std::vector<LinkedParam> mLinkedParams;
    IParamManager* mController; // not owned
    bool mLinkOn = false;
    // The id whose change is being passed on. Idle is "no parameter" rather than 0, which is
    // a real id (the first host parameter could be the link).
    uint32_t mBusyId = ParamIds::kNoParam;
};
}
