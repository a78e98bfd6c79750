#pragma once

#include "vezivarozedora/src/actions/ViewLinked.h"

namespace Velmora::VeziVarozedOra
{
// A ViewLinked whose link follows a parameter of its own ("view_linked_controlled"): above 0
// the link is on. The control parameter is the binding's last position and is never copied.
class ViewLinkedControlled : public ViewLinked
{
public:
    ViewLinkedControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, Preset::IPresetManager* presetManager, int mode);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void UpdateViewFromModel(int32_t paramId) override;
    int32_t GetControlParam() const { return mControlParam; }

private:
    int32_t mControlParam = -1;
};
}
