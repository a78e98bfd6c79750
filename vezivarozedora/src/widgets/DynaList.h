#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/DynaListAttributes.h"
#include "vezivarozedora/src/widgets/Flex.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// "dynalist": a container that shows N copies of its one template child (hidden itself). Each
// copy is a clone of the template's tree whose names carry the copy's index as a prefix ("2T",
// "2A"), wired inside itself as the "signals" child prescribes. The slots "Resize",
// "EmplaceBack" and "DeleteBack" change the count. Copies stack in a column ("vertical") or
// flow into rows ("grid"); the list's height follows its content. Message thread only.
class DynaList : public DeclarativeUI::Flex, public DynaListAttributes
{
public:
    DynaList(const std::string& name, const DynaListAttributes& attributes);
    ~DynaList() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static DynaListAttributes ReadAttributes(rapidxml::xml_node<char>* element, XMLReadContext& context);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PerformLayout() override;
    bool RegisterSlots(const std::string& name) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* child) override;

    // A negative count is taken as none.
    void Resize(int count);
    void EmplaceBack();
    void DeleteBack();

    std::size_t GetCount() const { return mElements.size(); }
    DeclarativeUI::SmartComponent* GetElement(std::size_t index) const
    {
        return index < mElements.size() ? mElements[index] : nullptr;
    }
    DeclarativeUI::SmartComponent* GetTemplate() const { return mTemplate; }

protected:
    // A clone of a kind the list does not know; none gives a plain SmartComponent.
    virtual std::unique_ptr<DeclarativeUI::SmartComponent> CreateCustomClone(DeclarativeUI::SmartComponent& source,
                                                                             const std::string& name);

private:
    std::unique_ptr<DeclarativeUI::SmartComponent> Clone(DeclarativeUI::SmartComponent& source,
                                                         const std::string& prefix);
    std::unique_ptr<DeclarativeUI::SmartComponent> CloneOwnPart(DeclarativeUI::SmartComponent& source,
                                                                const std::string& name);
    DeclarativeUI::SmartComponent* FindInCopy(DeclarativeUI::SmartComponent& copy, const std::string& name);
    void AddCopy();
    void RemoveLastCopy();
    void LayoutFrom(std::size_t first);
    void LayoutGrid(std::size_t first);

    DeclarativeUI::SmartComponent* mTemplate = nullptr; // one of our smart children
    std::vector<DeclarativeUI::SmartComponent*> mElements; // owned as smart children
    bool mLayingOut = false;
};
}
