#pragma once

#include "ToolParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
class ContentLoader;
class InstrumentParamDesc;
}

// The document built as the editor builds it, for the document checks: parameter names are the
// loaded description's (numbers without one), every bound widget gets a parameter of the tool
// at the description's default, and the plug-in shell's own widgets (the macro page's) are
// plain components standing in, with their children.
class DescribedDocumentBuilder : public Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder
{
public:
    explicit DescribedDocumentBuilder(const Velmora::WrapperLib::InstrumentParamDesc* description);

    // Reads the description file as the plug-in parses it; description is then slot 0's. False,
    // with the reader's error, when it does not load. Other errors are thrown.
    static bool LoadDescription(Velmora::WrapperLib::ContentLoader& loader, const std::string& path,
                                const Velmora::WrapperLib::InstrumentParamDesc*& description, std::string& error);

    int32_t ParseIntAttribute(const std::string& componentName, const std::string& paramName, bool& internal) override;
    Velmora::VeziVarozedOra::DeclarativeUI::IParameterController*
    CreateParameterController(int32_t paramId, Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* component,
                              Velmora::VeziVarozedOra::DeclarativeUI::IViewControlled* view) override;
    bool RebindParameterController(Velmora::VeziVarozedOra::DeclarativeUI::IParameterController*, int32_t) override
    {
        return false;
    }
    std::unique_ptr<Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent>
    CreateCustomComponent(Node* element, const std::string& componentName) override;

    // The browser's widgets find their controller through the builder's preset manager.
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return mPresets; }
    Velmora::VeziVarozedOra::Preset::IPresetManager* mPresets = nullptr;

protected:
    // A parameter met for the first time: the description's name, items and default; a check
    // may give it more.
    virtual void FillNewParameter(ToolParameterController::Parameter& parameter, int32_t paramId);

    const Velmora::WrapperLib::InstrumentParamDesc* mDescription;
    // Node-based: the controllers keep references to the entries.
    std::map<int32_t, ToolParameterController::Parameter> mParameters;
};
