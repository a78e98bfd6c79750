#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/debug/ComponentAttributeEditor.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::Debug
{
// The base of the debug window's two editors: a target widget (not owned) and a column of
// labelled fields filled from it. Message thread only.
class DebugComponentEditor : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::SmartComponent
{
public:
    DebugComponentEditor(const std::string& name, const std::vector<std::string>& fields);
    ~DebugComponentEditor() override;

    // Fills the fields from the target.
    virtual void Refresh() = 0;

    // Listens to the new target (none: stops listening to the old one), then Refresh.
    void SetTarget(DeclarativeUI::SmartComponent* target);
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget; }
    ComponentAttributeEditor* FindAttributeEditor(const std::string& name) const;
    // The field's text as an arithmetic expression without constants, truncated; throws
    // CException on a malformed text.
    int GetAttributeValue(const std::string& name) const;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    // Stacks the fields from the top, 40 pixels each.
    void LayoutChildren() override;

protected:
    void ClearFields();
    const std::vector<std::unique_ptr<ComponentAttributeEditor>>& GetFields() const { return mFields; }

private:
    DeclarativeUI::SmartComponent* mTarget = nullptr;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mFields;
};
}
