#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"

namespace Velmora::WrapperLib
{
// A parameter the host never sees: a float or a byte block, stored here.
class InternalParam : public BaseParameter
{
public:
    // The value starts as a copy of the descriptor's default (a float or a byte block).
    InternalParam(uint32_t id, std::string name, bool isList, const ParamItemList* itemList, std::string unit,
                  float defaultValue, const ParamValue& defaultParamValue);
    InternalParam(const InternalParam&) = default;
    InternalParam& operator=(const InternalParam&) = delete;
    ~InternalParam() override;

    const ParamValue* GetValue() const override { return &mValue; }
    void OnValueSet(const ParamValue&, uint32_t) override {}
};
}
