#pragma once

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// A parameter selector of the editor as the mapping manager drives it: the selector registers
// itself under the parameter it shows, and the manager changes its label, its flags and sends it
// its signals. The manager never owns one.
class IMappingSelectorView
{
public:
    virtual ~IMappingSelectorView() = default;

    // -1: the parameter's only mapping, or the macro itself.
    virtual int32_t GetMappingIndex() const = 0;
    virtual bool ShowsPrefix() const = 0;
    virtual bool AcceptsClicks() const = 0;
    virtual bool IsParamDefined() const = 0;

    // The shown text, repainted.
    virtual void SetLabel(const std::string& text) = 0;
    // Keeps the flag and emits "SetParamDefined" with it.
    virtual void SetParamDefined(bool defined) = 0;
    // "SetParamDefined", "SetAssociatedMacroDefined", "SetNbDiscretizationSteps", "SetBipolar",
    // "EnableClick".
    virtual void EmitSignal(const std::string& signal, int32_t value) = 0;
    // Lets mouse clicks reach the selector and its children.
    virtual void TakeClicks() = 0;
};
}
