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
std::unique_ptr<IParamAction> CreateInfoModifier(const ParamActionArgs& args)
{
    return ParamInfoModifier::Create(args.mElement, args.mElementName, args.mResolver, args.mController,
                                     args.mContext);
}

std::unique_ptr<IParamAction> CreatePresetLock(const ParamActionArgs& args)
{
    return PresetParametersLock::Create(args.mElement, args.mElementName, args.mResolver, args.mController,
                                        args.mContext);
}

std::unique_ptr<IParamAction> CreateModMatrix(const ParamActionArgs& args)
{
    return ModMatrixManager::Create(args.mElement, args.mResolver, args.mController);
}

std::unique_ptr<IParamAction> CreateDataLoader(const ParamActionArgs& args)
{
    return XMLDataLoader::Create(args.mElement, args.mElementName, args.mResolver, args.mController, args.mContext);
}

std::unique_ptr<IParamAction> CreateReseter(const ParamActionArgs& args)
{
    return ParamReseter::Create(args.mElement, args.mElementName, args.mResolver, args.mController, args.mContext);
}

std::unique_ptr<IParamAction> CreateLinked(const ParamActionArgs& args)
{
    return ParamLinked::Create(args.mElement, args.mElementName, args.mResolver, args.mController, args.mContext);
}

std::unique_ptr<IParamAction> CreateSplitter(const ParamActionArgs& args)
{
    return ParamSplitter::Create(args.mElement, args.mResolver, args.mController, args.mContext);
}

std::unique_ptr<IParamAction> CreateCustomablePreset(const ParamActionArgs& args)
{
    return CustomablePresetParam::Create(args.mElement, args.mResolver, args.mController, args.mContext);
}

constexpr std::array kRows{
    ParamActionFactory::Row{.mElement = "param_info_modifier", .mCreate = &CreateInfoModifier},
    ParamActionFactory::Row{.mElement = "param_reseter", .mCreate = &CreateReseter},
    ParamActionFactory::Row{.mElement = "param_linked", .mCreate = &CreateLinked},
    ParamActionFactory::Row{.mElement = "preset_parameters_lock", .mCreate = &CreatePresetLock},
    ParamActionFactory::Row{.mElement = "modmatrixmanager", .mCreate = &CreateModMatrix},
    ParamActionFactory::Row{.mElement = "xml_data_loader", .mCreate = &CreateDataLoader},
    ParamActionFactory::Row{.mElement = "param_splitter", .mCreate = &CreateSplitter},
    ParamActionFactory::Row{.mElement = "customablepresetparam", .mCreate = &CreateCustomablePreset},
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
