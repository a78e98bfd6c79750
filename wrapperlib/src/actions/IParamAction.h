#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Velmora::WrapperLib
{
// Base of every parameter action declared in an instrument's actions file. Each action also
// derives from IParamListener: it follows the parameters it watches and edits others through
// the plug-in object's IParamManager, synchronously, on the message thread. The controller
// owns actions through this base.
class IParamAction
{
public:
    virtual ~IParamAction() = default;

protected:
    IParamAction() = default;
    IParamAction(const IParamAction&) = default;
    IParamAction& operator=(const IParamAction&) = default;
};

// Parameter name -> id in the slot whose actions file is read (slot * 1,000,000 + index, bit 31
// for internal parameters), or 0xFFFFFFFF when the slot has no parameter of that name.
using ParamNameResolver = std::function<uint32_t(const std::string&)>;

class IParamManager;

// What the Create function of an action gets from the actions file being read.
struct ParamActionArgs
{
    xml_tools::Node* mElement;
    const std::string& mElementName;
    const ParamNameResolver& mResolver;
    IParamManager* mController; // not owned
    XMLReadContext& mContext;
};
}
