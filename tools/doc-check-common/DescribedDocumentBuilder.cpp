/*
 * Resolves parameter names through a loaded description and keeps one parameter record per id for
 * the controllers it hands out. LoadDescription runs first and yields the pointer given to the
 * constructor. During the build ParseIntAttribute turns a name into an id, and
 * CreateParameterController finds or creates that id's record in mParameters.
 */
#include "DescribedDocumentBuilder.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/EditorRootStandIn.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

using namespace Velmora;
using namespace Velmora::VeziVarozedOra;

DescribedDocumentBuilder::DescribedDocumentBuilder(const WrapperLib::InstrumentParamDesc* description)
    : mDescription(description)
{
}

// On failure only error is written and description keeps its old value; on success error is left
// alone.
bool DescribedDocumentBuilder::LoadDescription(WrapperLib::ContentLoader& loader, const std::string& path,
                                               const WrapperLib::InstrumentParamDesc*& description, std::string& error)
{
    if (loader.Load(path, "") != WrapperLib::ContentLoader::kLoaded)
    {
        error = loader.GetReadError();
        return false;
    }
    description = WrapperLib::InstrumentParamDescArray::GetInstance()->GetEntry(0);
    return true;
}

int32_t DescribedDocumentBuilder::ParseIntAttribute(const std::string& componentName, const std::string& paramName,
                                                    bool& internal)
{
    if (mDescription == nullptr)
        return UIBuilder::ParseIntAttribute(componentName, paramName, internal);
    uint32_t localId = 0;
    // An unknown name returns -1 and leaves internal unchanged.
    if (!mDescription->FindParamIdByName(paramName, localId))
        return -1;
    internal = (localId & 0x80000000u) != 0;
    // Internal ids turn negative here, 0x80000003 becoming -2147483645, so callers must test for
    // -1 exactly, not for any negative value.
    return static_cast<int32_t>(localId);
}

DeclarativeUI::IParameterController* DescribedDocumentBuilder::CreateParameterController(int32_t paramId,
                                                                                         DeclarativeUI::SmartComponent*,
                                                                                         DeclarativeUI::IViewControlled*)
{
    // Widgets bound to the same id share one record. It is filled only when first added, so later
    // bindings keep its current state.
    const auto [entry, added] = mParameters.try_emplace(paramId);
    ToolParameterController::Parameter& parameter = entry->second;
    if (added)
        FillNewParameter(parameter, paramId);
    // Without a description the resolution parameter has no value names to hold the
    // document's list against: it stays unbound, as in a builder without the plug-in shell.
    if (mDescription == nullptr && paramId == mContext.mResolutionParamId)
        return nullptr;
    // Each call makes a new controller that refers to the map entry, so this builder must outlive
    // it.
    return new ToolParameterController(parameter, paramId);
}

void DescribedDocumentBuilder::FillNewParameter(ToolParameterController::Parameter& parameter, int32_t paramId)
{
    ToolParameterController::FillFromDescription(parameter, mDescription, paramId);
}

std::unique_ptr<DeclarativeUI::SmartComponent> DescribedDocumentBuilder::CreateCustomComponent(
    Node* element, const std::string& componentName)
{
    // A null element passes an empty tag name, so NameOf is never called on null.
    return DeclarativeUI::MakeShellWidgetStandIn(element != nullptr ? xml_tools::NameOf(element) : std::string(),
                                                 componentName);
}
