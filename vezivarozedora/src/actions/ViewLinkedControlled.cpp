/*
 * Lets a separate parameter switch a link on and off. Create binds that control parameter along
 * with the listed ones, so its changes arrive at the same UpdateViewFromModel, which turns them
 * into SetActive calls and hands other ids to the base class.
 */
#include "vezivarozedora/src/actions/ViewLinkedControlled.h"

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

ViewLinkedControlled::ViewLinkedControlled(const std::string& name, IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& paramIds, Preset::IPresetManager* presetManager,
                                           int mode)
    : ViewLinked(name, generator, paramIds, presetManager, mode)
{
}

std::unique_ptr<ISmartComponentListener> ViewLinkedControlled::Create(const ActionRequest& request)
{
    if (request.mElement == nullptr)
        throw std::runtime_error(std::string("Rapid xml node must not be null : ") + __FILE__ + ":" +
                                 std::to_string(__LINE__));
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName, request.mContext);
    std::vector<int32_t> ids = record.mIds;
    const int32_t control = record.mId;
    // Without a "param" of its own the single parameter is the list's first.
    if (!ids.empty() && control == ids.front())
        throw std::runtime_error("ViewLinkedControlled requires a paramId");
    // Appended so that the action is bound to the control as well; the erase below then takes
    // every occurrence of it out of the linked ids, so its value is not copied along.
    ids.push_back(control);
    std::unique_ptr<ViewLinkedControlled> action = CreateVL<ViewLinkedControlled>(request, ids);
    action->mControlParam = control;
    std::erase(action->mLinkedIds, static_cast<unsigned>(control));
    return action;
}

void ViewLinkedControlled::UpdateViewFromModel(int32_t paramId)
{
    if (mBusy)
        return;
    // mControlParam stays -1 until Create has set it, so a change arriving earlier takes the base
    // class path.
    if (mControlParam != -1 && paramId == mControlParam)
    {
        if (mPresetManager != nullptr)
            if (WrapperLib::IUndoSystem* undo = mPresetManager->GetUndoSystem())
                undo->SetTransactionUndoOrder(false);
        // Anything above zero counts as on: 0.01 gives 1, 0.0 gives 0.
        SetActive(ValueOf(paramId) > 0.0f ? 1 : 0);
        return;
    }
    ViewLinked::UpdateViewFromModel(paramId);
}
}
