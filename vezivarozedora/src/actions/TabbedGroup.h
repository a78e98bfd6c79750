#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;

// A set of pages, each a list of components with an optional toggle button: selecting a page
// shows its components, hides the other pages' and leaves only its button on. A group of one
// page is an on/off toggle between that page and an optional off component.
//
// What is here is what the GUI builder needs to add the pages and apply the first one: pages,
// selection and the single-page switch with their signals. The group's slots, its reaction to
// button clicks and its own attributes are not part of it yet. Message thread only.
class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    struct Page
    {
        Button* mButton = nullptr; // not owned
        std::vector<DeclarativeUI::SmartComponent*> mComponents;
    };

    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    // Appends a page: its button is on and its components are shown only for the first page.
    // A second page after one with an off component throws.
    void AddController(Button* button, std::vector<DeclarativeUI::SmartComponent*> components,
                       DeclarativeUI::SmartComponent* offComponent);
    // One page: the single-page switch (index above 0 is on). Otherwise an index outside the
    // pages throws and nothing changes.
    virtual void SelectPage(int index, bool byClick);
    virtual void SetSingleButtonState(bool on);
    // The parameter-bound groups check their parameter here; nothing to check in this one.
    virtual void CheckParameter() {}

    const std::vector<Page>& GetPages() const { return mPages; }
    DeclarativeUI::SmartComponent* GetOffComponent() const { return mOffComponent; }
    bool IsSetActiveOnShow() const { return mSetActiveOnShow; }
    void SetSetActiveOnShow(bool on) { mSetActiveOnShow = on; }
    int GetPreviousPage() const { return mPreviousPage; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    // The editor is being taken down: the group lets go of every page for good.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    void Listen(DeclarativeUI::SmartComponent* component);

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSwitchVisible;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSwitchVisibleByClick;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mChangeFinished;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mChangeFinishedForComponent;
    std::vector<Page> mPages;
    DeclarativeUI::SmartComponent* mOffComponent = nullptr; // not owned
    bool mSetActiveOnShow = true;
    int mPreviousPage = -1;
};
}
