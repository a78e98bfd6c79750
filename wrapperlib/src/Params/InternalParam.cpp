/*
 * Builds a parameter whose value is held in the object itself, starting from the descriptor's
 * default.
 */
#include "wrapperlib/src/Params/InternalParam.h"

namespace Velmora::WrapperLib
{
InternalParam::InternalParam(uint32_t id, std::string name, bool isList, const ParamItemList* itemList,
                             std::string unit, float defaultValue, const ParamValue& defaultParamValue)
    : BaseParameter(id, std::move(name), isList, itemList, std::move(unit), defaultValue)
{
    // The base constructor receives only the float default, which cannot carry a byte block.
    mValue = defaultParamValue;
}

InternalParam::~InternalParam() = default;
}
