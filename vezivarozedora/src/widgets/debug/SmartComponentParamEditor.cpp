#include "vezivarozedora/src/widgets/debug/SmartComponentParamEditor.h"

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include <cstdio>

namespace Velmora::VeziVarozedOra::Debug
{
using namespace DeclarativeUI;

SmartComponentParamEditor::SmartComponentParamEditor(const std::string& name)
    : DebugComponentEditor(name, {"param", "val", "display_name"})
{
    FindAttributeEditor("display_name")->GetEditor().addListener(this);
}

void SmartComponentParamEditor::Refresh()
{
    ClearFields();
    auto* view = dynamic_cast<IViewControlled*>(GetTarget());
    if (view == nullptr || view->GetBindings().empty() || view->GetBindings().front().mController == nullptr)
    {
        mParamName.clear();
        return;
    }
    const IParameterController& controller = *view->GetBindings().front().mController;
    mParamName = controller.GetName();
    FindAttributeEditor("param")->SetValueText(mParamName);
    const auto note = mNotes.find(mParamName);
    FindAttributeEditor("display_name")->SetValueText(note != mNotes.end() ? note->second : controller.GetDisplayName());
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", static_cast<double>(controller.GetNormalizedValue()));
    FindAttributeEditor("val")->SetValueText(value);
}

void SmartComponentParamEditor::LayoutChildren()
{
    for (const auto& field : GetFields())
        addAndMakeVisible(*field);
    DebugComponentEditor::LayoutChildren();
}

void SmartComponentParamEditor::StoreDisplayName()
{
    if (GetTarget() == nullptr || mParamName.empty())
        return;
    mNotes.emplace(mParamName, FindAttributeEditor("display_name")->GetValueText());
}
}
