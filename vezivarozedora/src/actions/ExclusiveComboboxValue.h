#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Combobox;
namespace DeclarativeUI
{
struct ActionRequest;
}

// Keeps discrete parameters with one item list exclusive in the editor
// ("exclusive_combobox"): the item a parameter holds is flagged disabled in every watched
// combo box, and freed when the parameter leaves it; "non-excl-values" stay available to all.
// It only sets item flags; it never writes a parameter. Message thread only.
class ExclusiveComboboxValue : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    // Throws CException when the parameters do not all have the first one's item count.
    ExclusiveComboboxValue(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, std::set<int> nonExclusive);
    ~ExclusiveComboboxValue() override;

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // "non-excl-values": comma-separated decimal items; an empty piece is item 0.
    static std::set<int> ReadNonExclusiveValues(const std::string& text);

    // Watches a box (and listens to it, to learn of its deletion).
    void AddCombobox(Combobox* box);

    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    const std::vector<Combobox*>& GetComboboxes() const { return mBoxes; }
    const std::set<int>& GetNonExclusiveValues() const { return mNonExclusive; }

private:
    std::map<int32_t, int> mHeld;
    std::vector<Combobox*> mBoxes; // not owned; null once deleted
    std::set<int> mNonExclusive;
};
}
