#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "cableinput": an input jack of a patch area. It stands for one discrete connection
// parameter whose value index names the output it is plugged into; its cable manager does
// the rest.
class CableInput : public DeclarativeUI::SmartComponent
{
public:
    CableInput(const std::string& name, int32_t paramId, int noneIndex, int bypassIndex);
    ~CableInput() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    int32_t GetParamId() const { return mParamId; }
    int GetNoneIndex() const { return mNoneIndex; }
    int GetBypassIndex() const { return mBypassIndex; }
    // The border that shows the jack as a drop target while a cable is dragged.
    void SetDisplayBorder(bool on) { mBorder = on; }

protected:
    // -1 (every bit set) when the element names no parameter.
    int32_t mParamId;
    int mNoneIndex;
    int mBypassIndex;
};
}
