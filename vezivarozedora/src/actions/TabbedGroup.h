#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <functional>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class Button;

// The "tabbed_group" action: a set of pages, each a list of components with an optional toggle
// button. Selecting a page shows its components, hides the other pages' and leaves only its
// button on. A group of one page is an on/off toggle between that page and an optional off
// component. Changes are told through the signals "SwitchVisible", "SwitchVisibleByClick",
// "ChangeFinished" and "ChangeFinishedForComponent"; other widgets steer the group through its
// slots. The group owns none of the components; at the first deletion of one it lets go of all
// of them. Message thread only.
class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;

    struct Page
    {
        Button* mButton = nullptr; // not owned
        std::vector<DeclarativeUI::SmartComponent*> mComponents;
    };

    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    // Listener events: a click on (or, with select-on-mouse-entry, the mouse entering) a page
    // button selects its page; any deletion empties the group.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // The parameter-bound groups check their parameter here; nothing to check in this one.
    virtual void CheckParameter() {}
    // One page: the single-page switch (an index above 0 is on), never an index error.
    // Otherwise an index outside the pages throws and nothing changes.
    virtual void SelectPage(int index, bool byClick);
    // The reaction to a click on a listened component; nothing for one that is no button.
    virtual void OnButtonClicked(DeclarativeUI::SmartComponent* component);
    // Single-toggle mode: page 0 shown and its button on, or the off component shown.
    virtual void SetSingleButtonState(bool on);
    // "select-on-mouse-entry", "set-active-on-show", "all-off-idx". A flag other than "0" or
    // "1" throws.
    virtual void GetTabbedGroupAttributes(const Node* node, const std::string& nodeName);

    // Appends a page: its button is on and its components are shown only for the first page.
    // A page after one with an off component throws, and the group stays as it was.
    void AddPage(Button* button, std::vector<DeclarativeUI::SmartComponent*> components,
                 DeclarativeUI::SmartComponent* offComponent);
    // Open or close a page's button and components; an index outside the pages is logged on
    // "gui" and changes nothing.
    void ShowPage(int inIdx);
    void HidePage(int inIdx);

    // An index as C's atoi reads it, held to the int range.
    static int ReadIndex(const std::string& text);

    const std::vector<Page>& GetPages() const { return mPages; }
    DeclarativeUI::SmartComponent* GetOffComponent() const { return mOffComponent; }
    bool IsSetActiveOnShow() const { return mSetActiveOnShow; }
    void SetSetActiveOnShow(bool on) { mSetActiveOnShow = on; }
    bool IsSelectOnMouseEntry() const { return mSelectOnMouseEntry; }
    int GetAllOffIndex() const { return mAllOffIndex; }
    int GetPreviousPage() const { return mPreviousPage; }

protected:
    // The page a click on the button of page i selects: i, or the all-off index when one is set
    // and the click turned the button off.
    int ClickTarget(std::size_t i) const;
    // Runs a selection that came from a slot, a click or the parameter: an invalid index is
    // logged on "gui" instead of leaving through a signal or a JUCE event.
    void Guarded(const char* what, const std::function<void()>& call);

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSwitchVisible;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mChangeFinished;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mChangeFinishedForComponent;

private:
    void Listen(DeclarativeUI::SmartComponent* component);
    void RegisterFixedSlots();

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSwitchVisibleByClick;
    std::vector<Page> mPages;
    DeclarativeUI::SmartComponent* mOffComponent = nullptr; // not owned
    bool mSelectOnMouseEntry = false;
    int mAllOffIndex = -1;
    bool mSetActiveOnShow = true;
    int mPreviousPage = -1;
};
}
