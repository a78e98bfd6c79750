#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Velmora::WrapperLib
{
class IParamListener;
class IParamManager;
class ParamValue;
class ParameterDescriptor;

// What the parameter actions share: the discrete-value rules, attribute reading and
// subscription through the plug-in object.
namespace ParamActionSupport
{
// Item index of a normalized value over count items: trunc(count * value) in single precision,
// clamped to 0 ... count - 1 (0 for no items; NaN reads as 0).
std::size_t ItemIndex(float value, std::size_t count);

// Normalized value of an item: index / (count - 1), 0 for a list of one item or none.
float ItemValue(std::size_t index, std::size_t count);

// Discrete: the descriptor has a list of at least one item.
bool IsDiscrete(const ParameterDescriptor& descriptor);

// The float of a value; a byte block reads as 0 (logged), no value as 0.
float FloatOf(const ParamValue* value);

// A required attribute passed through the context's text constants.
std::string ReadText(const xml_tools::Node* node, std::string_view attribute, const XMLReadContext& context);

// The id of a parameter name that must exist in the slot: an unknown name throws
// std::out_of_range "ParamInterface <id> not found" from the plug-in object's look-up.
uint32_t ResolveExisting(const ParamNameResolver& resolver, const std::string& name, IParamManager& controller);

// Registers the listener on the parameter; an unknown id throws as ResolveExisting.
void Subscribe(IParamManager& controller, uint32_t id, IParamListener* listener);

// Raises a flag for its scope; an exception on the way out lowers it too.
class ScopedFlag
{
public:
    explicit ScopedFlag(bool& flag) : mFlag(flag) { mFlag = true; }
    ~ScopedFlag() { mFlag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& mFlag;
};
}
}
