#include "vezivarozedora/src/widgets/debug/DebugComponentEditor.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra::Debug
{
using namespace DeclarativeUI;

DebugComponentEditor::DebugComponentEditor(const std::string& name, const std::vector<std::string>& fields)
    : ISmartComponentListener(name), SmartComponent(name)
{
    for (const std::string& field : fields)
    {
        mFields.push_back(std::make_unique<ComponentAttributeEditor>(field));
        addAndMakeVisible(*mFields.back());
    }
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (mTarget != nullptr)
        SmartComponent::RemoveListener(mTarget, this);
}

void DebugComponentEditor::SetTarget(SmartComponent* target)
{
    if (mTarget != nullptr && mTarget != target)
        SmartComponent::RemoveListener(mTarget, this);
    mTarget = target;
    if (target != nullptr)
        SmartComponent::AddListener(target, this);
    Refresh();
}

ComponentAttributeEditor* DebugComponentEditor::FindAttributeEditor(const std::string& name) const
{
    for (const auto& field : mFields)
        if (field->getName().toStdString() == name)
            return field.get();
    return nullptr;
}

int DebugComponentEditor::GetAttributeValue(const std::string& name) const
{
    const ComponentAttributeEditor* field = FindAttributeEditor(name);
    if (field == nullptr)
        return 0;
    const double value = ArithmeticExpression::evaluate(field->GetValueText(), {});
    if (!std::isfinite(value))
        VELMORA_THROW("Expression " + field->GetValueText() + " is not a finite number");
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

void DebugComponentEditor::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mTarget)
    {
        mTarget = nullptr;
        Refresh();
    }
}

void DebugComponentEditor::ClearFields()
{
    for (const auto& field : mFields)
        field->SetValueText("");
}

void DebugComponentEditor::LayoutChildren()
{
    int y = 0;
    for (const auto& field : mFields)
    {
        field->setBounds(50, y, std::max(field->getWidth(), 350), 40);
        y += 40;
    }
}
}
