#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
struct ParametersAttributes;
}

// A tabbed group whose page follows a discrete parameter, one value per page: a parameter
// change selects its page, a click on a page button writes the page's value (inside an edit
// gesture). Slots that select a page only re-read the parameter; "ActivateParameter",
// "ActivateParameterIdx_" + k, "ResetParameter" and "RefreshParameter" write or read it. With
// "no-change-after-init" the page stays where it was once the GUI is loaded, except for
// clicks and those four slots. Message thread only.
class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    // Binds the group to the main parameter of the record. Errors of the binding are CExceptions.
    TabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const DeclarativeUI::ParametersAttributes& parameters);
    ~TabbedGroupControlled() override;

    // Unless frozen, the base selection of the parameter's page; an index without a page is
    // logged and changes nothing.
    void UpdateViewFromModel(int32_t paramId) override;
    // The arguments are ignored: unless frozen, the page is read from the parameter again.
    void SelectPage(int index, bool byClick) override;
    void OnButtonClicked(DeclarativeUI::SmartComponent* component) override;
    // With one page the parameter must have 2 value names, else one per page; throws otherwise.
    void CheckParameter() override;
    // The base attributes and "no-change-after-init".
    void GetTabbedGroupAttributes(const Node* node, const std::string& nodeName) override;
    void onAllGUILoaded() override;

    // The page of the parameter's value: int(n x value) held to 0 ... n - 1, 0 without items.
    int GetCurrentIndex();
    bool IsFrozen() const { return mLoaded && mNoChangeAfterInit; }
    bool IsNoChangeAfterInit() const { return mNoChangeAfterInit; }

protected:
    // Writes page i as i / (n - 1) inside an edit gesture (0 with fewer than two values).
    void WriteParameterPage(int page);
    // Whether a page index may be written: one of the parameter's values, and one of the pages
    // unless the group is a single toggle.
    bool IsWritablePage(int page);

private:
    void ActivateParameter(int page);

    bool mLoaded = false;
    bool mNoChangeAfterInit = false;
};
}
