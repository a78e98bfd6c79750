#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParamListDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A parameter view whose node names its parameters by role: besides the binding list (the
// node's ids in node order) it keeps, per supported role, the id the node gave and that id's
// position in the list. Widgets read the role ids directly.
class IViewControlledWithParamList : public IViewControlled
{
public:
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner,
                                 ParamListDescription description);
    // Throws when count is not the number of supported names or a node name is not supported.
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner, std::size_t count,
                                 const std::vector<std::string>& supportedNames, const std::vector<int32_t>& nodeIds,
                                 const std::vector<std::string>& nodeNames);
    ~IViewControlledWithParamList() override;

    // Keeps the role of the re-pointed position in step: the first role the node gave from that
    // position takes the id; a position no role came from changes nothing.
    void SetParamIdForIndex(int position, int32_t paramId) override;

    // Throws "<prefix>: Missing required parameter ." when the role has no parameter.
    void CheckRequiredParameter(const std::string& prefix, std::size_t role) const;

    // -1: the node gave no parameter for the role.
    std::vector<int32_t> mRoleIds;
    // Roles the node did not give keep 0.
    std::vector<uint64_t> mRolePositions;

private:
    std::string WidgetName() const;

    // Whether the node gave the role: a role it did not give keeps position 0 without coming
    // from the node's first parameter.
    std::vector<bool> mRoleGiven;
};
}
