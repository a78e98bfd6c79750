// Operations on the whole built editor: the debug and builder-wide listeners, the developer
// mode files, the about panel and the preset search bar.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CLog.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/widgets/AboutPanel.h"

#include <fstream>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
bool UIBuilder::ReadModeFile(const std::string& mode)
{
    const std::string folder = Platform::KnownFolders::ProgramData();
    if (folder.empty())
        return false;
    return std::ifstream(folder + "/Velmora/" + mode + "mode.txt").is_open();
}

void UIBuilder::MoveListener(ISmartComponentListener*& current, ISmartComponentListener* listener, bool debugFlags)
{
    if (listener == current)
        return;
    for (const auto& [name, component] : mContext.mComponents)
    {
        if (component == nullptr)
            continue;
        if (current != nullptr)
            SmartComponent::RemoveListener(component, current);
        if (debugFlags)
            component->SetDebugListened(false);
    }
    current = listener;
    if (listener == nullptr)
        return;
    for (const auto& [name, component] : mContext.mComponents)
    {
        if (component == nullptr)
            continue;
        SmartComponent::AddListener(component, listener);
        if (debugFlags)
            component->SetDebugListened(true);
    }
}

void UIBuilder::SetDebugListener(ISmartComponentListener* listener)
{
    MoveListener(mDebugListener, listener, true);
}

void UIBuilder::SetGlobalComponentListener(ISmartComponentListener* listener)
{
    MoveListener(mGlobalListener, listener, false);
}

void UIBuilder::OpenAboutBox()
{
    if (auto* panel = dynamic_cast<AboutPanel*>(GetComponent("AboutPanel")))
        panel->Open("");
    else
        CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                           "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::OpenAboutBox",
                                           "No component called AboutPanel");
}

namespace
{
// The page that holds the bar may be on its way: its switch reaches the widgets on later turns
// of the message loop, which a loaded machine may take long to reach, and a widget it hides
// hands the keyboard back up to the editor's view. So the bar asks again while the keyboard
// is nowhere or with a widget that holds the bar, until the field has held it for a second,
// for a few seconds at most; a widget the user gave the keyboard to keeps it.
void FocusWhenShown(juce::Component::SafePointer<PresetBrowser::SmartSearchBarPresetBrowser> bar, int triesLeft,
                    int heldFor)
{
    if (bar == nullptr || triesLeft <= 0)
        return;
    juce::TextEditor& field = bar->GetEditor();
    if (field.hasKeyboardFocus(true))
        ++heldFor;
    else
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        if (heldFor > 0 && focused != nullptr && !focused->isParentOf(bar.getComponent()))
            return;
        heldFor = 0;
        if (bar->isShowing())
        {
            // Typing goes on after what the search already holds.
            bar->SetEditing(true);
            bar->MoveCaretToEnd();
            field.grabKeyboardFocus();
        }
    }
    if (heldFor >= 20)
        return;
    juce::Timer::callAfterDelay(50, [bar, triesLeft, heldFor] { FocusWhenShown(bar, triesLeft - 1, heldFor); });
}
}

// The preset browser's search bar takes the keyboard; a component of that name of another kind
// is left alone, a missing one is reported.
void UIBuilder::FocusSearchBar()
{
    SmartComponent* bar = GetComponent("searchbar");
    if (bar == nullptr)
    {
        CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                           "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::FocusSearchBar",
                                           "No component called searchbar");
        return;
    }
    if (auto* search = dynamic_cast<PresetBrowser::SmartSearchBarPresetBrowser*>(bar))
        FocusWhenShown(juce::Component::SafePointer<PresetBrowser::SmartSearchBarPresetBrowser>(search), 80, 0);
}
}
