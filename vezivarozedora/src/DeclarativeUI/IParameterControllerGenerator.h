#pragma once

#include <cstdint>
#include <vector>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class IParameterController;
class IViewControlled;
class SmartComponent;

// Makes the parameter controllers of the views. The editor's UI builder implements it.
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;

    // A new controller for the parameter; the caller owns it.
    virtual IParameterController* CreateParameterController(int32_t paramId, SmartComponent* owner,
                                                            IViewControlled* view) = 0;
    // Points an existing controller at another parameter; false for a null controller.
    virtual bool RebindParameterController(IParameterController* controller, int32_t paramId) = 0;
    virtual void DumpParameters() {}
    virtual Preset::IPresetManager* GetPresetManager() = 0;
    // Every parameter id that exists, host-visible ones first, each group ascending; none
    // when the generator cannot tell.
    virtual std::vector<int32_t> GetExistingParamIds() { return {}; }

protected:
    IParameterControllerGenerator() = default;
    IParameterControllerGenerator(const IParameterControllerGenerator&) = default;
    IParameterControllerGenerator& operator=(const IParameterControllerGenerator&) = default;
};
}
