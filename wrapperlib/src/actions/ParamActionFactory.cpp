#include "wrapperlib/src/actions/ParamActionFactory.h"

#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include <algorithm>
#include <array>

namespace Velmora::WrapperLib
{
namespace
{
template <typename Action>
std::unique_ptr<IParamAction> CreateAction(const ParamActionArgs& args)
{
    return Action::Create(args);
}

constexpr std::array kRows{
    ParamActionFactory::Row{.mElement = "param_info_modifier", .mCreate = &CreateAction<ParamInfoModifier>},
    ParamActionFactory::Row{.mElement = "param_reseter", .mCreate = &CreateAction<ParamReseter>},
    ParamActionFactory::Row{.mElement = "param_linked", .mCreate = &CreateAction<ParamLinked>},
    ParamActionFactory::Row{.mElement = "preset_parameters_lock", .mCreate = &CreateAction<PresetParametersLock>},
    ParamActionFactory::Row{.mElement = "modmatrixmanager", .mCreate = &CreateAction<ModMatrixManager>},
    ParamActionFactory::Row{.mElement = "xml_data_loader", .mCreate = &CreateAction<XMLDataLoader>},
    ParamActionFactory::Row{.mElement = "param_splitter", .mCreate = &CreateAction<ParamSplitter>},
    ParamActionFactory::Row{.mElement = "customablepresetparam", .mCreate = &CreateAction<CustomablePresetParam>},
};
}

std::span<const ParamActionFactory::Row> ParamActionFactory::Rows()
{
    return kRows;
}

const ParamActionFactory::Row* ParamActionFactory::Find(std::string_view element)
{
    const auto row = std::find_if(kRows.begin(), kRows.end(), [&](const Row& r) { return r.mElement == element; });
    return row != kRows.end() ? &*row : nullptr;
}
}
