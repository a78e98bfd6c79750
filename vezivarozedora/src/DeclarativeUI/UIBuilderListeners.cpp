// Operations on the whole built editor: the debug and builder-wide listeners, the developer
// mode files, the about panel and the preset search bar.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CLog.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <fstream>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
bool UIBuilder::ReadModeFile(const std::string& mode)
{
    // Only the presence of the file counts; its contents are not read. A mode of "debug" looks for
    // debugmode.txt in the Velmora folder under the program data folder, and an unknown program
    // data folder reads as the mode being off.
    const std::string folder = Platform::KnownFolders::ProgramData();
    if (folder.empty())
        return false;
    return std::ifstream(folder + "/Velmora/" + mode + "mode.txt").is_open();
}

// Takes the caller's listener member by reference, so both setters share one routine and the
// member is updated here. Only components in the context at the time of the call are touched.
// Passing null just detaches the previous listener.
void UIBuilder::MoveListener(ISmartComponentListener*& current, ISmartComponentListener* listener, bool debugFlags)
{
    // Setting the same listener again must not walk the components and remove and re-add it
    // everywhere.
    if (listener == current)
        return;
    // The old listener has to come off before current is overwritten, because the removal needs
    // its pointer.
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
    // The hook receives whatever GetComponent returned and reports by its result whether the panel
    // opened. An unset hook and a false result lead to the same log entry.
    const auto open = BuilderHooks::Get().mOpenAboutPanel;
    if (open == nullptr || !open(GetComponent("AboutPanel")))
        CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                           "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::OpenAboutBox",
                                           "No component called AboutPanel");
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
    // Without an installed hook the component is found but the focus stays where it is.
    if (const auto focus = BuilderHooks::Get().mFocusSearchBar)
        focus(bar);
}
}
