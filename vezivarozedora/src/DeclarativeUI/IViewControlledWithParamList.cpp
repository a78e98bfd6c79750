/*
 * Sorts a node's named parameters into fixed roles, where a role is the index of a name in the
 * supported list. The base class first binds the ids in node order, then the constructor body
 * fills three parallel tables with each role's id, its position in the node and whether the node
 * gave it. Later changes of a binding arrive through SetParamIdForIndex, which keeps the role ids
 * in step. Widgets call CheckRequiredParameter for roles they cannot do without.
 */
#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <utility>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* owner, ParamListDescription description)
    : IViewControlledWithParamList(generator, owner, description.mSupportedNames.size(), description.mSupportedNames,
                                   description.mNodeIds, description.mNodeNames)
{
}

IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* owner, std::size_t count,
                                                           const std::vector<std::string>& supportedNames,
                                                           const std::vector<int32_t>& nodeIds,
                                                           const std::vector<std::string>& nodeNames)
    : IViewControlled(generator, nodeIds, owner)
{
    // The base is already built here, so its checks on generator and ids come first, and a throw
    // from this body runs its destructor, which detaches the owner.
    if (count != supportedNames.size())
        VELMORA_THROW(WidgetName() + " : param count and param name incompatible");
    mRoleIds.assign(count, -1);
    mRolePositions.assign(count, 0);
    mRoleGiven.assign(count, false);
    // Supported names A, B, C with node names C, A and ids 7, 9 give role ids 9, -1, 7 and
    // positions 1, 0, 0. A name the node repeats overwrites its earlier entry.
    for (std::size_t i = 0; i < nodeNames.size(); ++i)
    {
        const auto found = std::find(supportedNames.begin(), supportedNames.end(), nodeNames[i]);
        if (found == supportedNames.end())
            VELMORA_THROW(WidgetName() + " : unsupported parameter " + nodeNames[i]);
        const auto role = static_cast<std::size_t>(found - supportedNames.begin());
        // A node name without an id (a shorter id list) leaves the role unset.
        mRoleIds[role] = i < nodeIds.size() ? nodeIds[i] : -1;
        mRolePositions[role] = i;
        mRoleGiven[role] = true;
    }
}

// The role tables go first, then the binding's controllers; a widget constructor that throws
// after the binding was made unwinds the same way.
IViewControlledWithParamList::~IViewControlledWithParamList() = default;

std::string IViewControlledWithParamList::WidgetName() const
{
    if (const SmartComponent* owner = GetOwner())
        return static_cast<const IDrawable*>(owner)->GetName();
    return "IViewControlledWithParamList";
}

void IViewControlledWithParamList::SetParamIdForIndex(int position, int32_t paramId)
{
    if (position < 0)
        return;
    // In that example position 0 must reach role C. Role B also holds 0, but it was not given and
    // is passed over; without that test it would take the id instead.
    for (std::size_t role = 0; role < mRolePositions.size(); ++role)
        if (mRoleGiven[role] && mRolePositions[role] == static_cast<uint64_t>(position))
        {
            mRoleIds[role] = paramId;
            return;
        }
}

void IViewControlledWithParamList::CheckRequiredParameter(const std::string& prefix, std::size_t role) const
{
    // A role given by name but without an id also holds -1 and counts as missing. A role index
    // past the table returns without throwing.
    if (role < mRoleIds.size() && mRoleIds[role] == -1)
        VELMORA_THROW(prefix + ": Missing required parameter " + ".");
}
}
