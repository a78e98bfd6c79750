#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class Button;
class DeprecatedVelocityCurveEditor;
class OkCancelDialog;
class VelmoraDialog;
class VelocityCurvePopupMenu;

// "browsablevelocityeditor": an older velocity curve editor (child "<name> Editor") and a list
// button (child "<name> List Button") whose click opens the menu of velocity profiles: the
// factory ones and the user's own, ".vel" files in "Factory" and "User" under the profile
// folder. A row loads its profile into the editor, the delete glyph of a user row deletes that
// file, "Save As" asks for a name and writes the curve as a user profile (replacing one of that
// name). Menus and dialogs never run a nested loop: their answers come back through callbacks.
// Message thread only.
class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    // Shows the menu and later answers the chosen id, 0 when dismissed.
    using MenuRunner =
        std::function<void(juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)>)>;
    // Puts the save dialog on screen.
    using DialogShower = std::function<void(OkCancelDialog&)>;

    static constexpr const char* kSaveTitle = "Save current velocity curve";
    static constexpr const char* kSaveMessage = "Please choose a new name \nfor this velocity curve";
    static constexpr const char* kNameEditor = "velcurve";
    static constexpr int kMaxNameLength = 32;

    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    // Reads "browser-text-color" and "browser-hover-color" (element, then its style).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // The folder the profiles live in (resources folder's parent + "/resources/vel_profiles/");
    // empty while the resources folder is not known.
    static std::string GetProfileRoot();
    void RefreshProfileList();
    void AddProfileEntry(const std::string& name, bool isUser);
    // Loads the profile of that name from the Factory or User folder into the editor: the last
    // file, in name order, whose name without its extension is name (whatever the extension).
    // A file that cannot be read or holds fewer than 2 or more points than the editor takes is
    // logged and changes nothing.
    bool LoadProfile(const std::string& name, bool isUser, int index);
    // The OK action of the save dialog: the name of its "velcurve" editor. A refused name
    // writes nothing; an existing profile of that name is replaced.
    bool SaveVelocityCurveFile(VelmoraDialog* dialog);
    // Writes the curve as the user profile name (safely: temporary file, then rename).
    bool WriteUserProfile(const std::string& name);
    // Not empty, no separator, not "." or "..".
    static bool IsAcceptableProfileName(const std::string& name);

    // The menu of a click on the list button.
    void OpenProfileMenu();
    void OpenSaveDialog();

    void SetMenuRunner(MenuRunner runner) { mMenuRunner = std::move(runner); }
    void SetDialogShower(DialogShower shower) { mDialogShower = std::move(shower); }

    DeprecatedVelocityCurveEditor* GetCurveEditor() const { return mCurveEditor; }
    Button* GetListButton() const { return mListButton; }
    const std::vector<std::string>& GetProfileNames() const { return mProfileNames; }
    const std::vector<bool>& GetProfileIsUser() const { return mProfileIsUser; }
    const std::string& GetCurrentProfileName() const { return mCurrentProfileName; }
    int GetCurrentProfileIndex() const { return mCurrentProfileIndex; }
    VelocityCurvePopupMenu* GetMenu() const { return mMenu.get(); }
    OkCancelDialog* GetSaveDialog() const { return mSaveDialog.get(); }

    DeprecatedVelocityCurveEditor* mCurveEditor = nullptr; // not owned
    Button* mListButton = nullptr;                         // not owned
    std::vector<std::string> mProfileNames;
    std::vector<bool> mProfileIsUser;
    std::string mCurrentProfileName;
    int mCurrentProfileIndex = -1;
    std::string mExtension = "vel";
    float mItemHeightRatio = 0.0f;
    juce::Colour mBrowserTextColour;
    juce::Colour mBrowserHoverColour;

private:
    void ShowMenu();
    void HandleMenuResult(int result);
    // Removes the user row's file (exactly that one) and the row.
    void DeleteUserProfile(int id);
    // The files of folder, in name order.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder);

    MenuRunner mMenuRunner;
    DialogShower mDialogShower;
    std::unique_ptr<VelocityCurvePopupMenu> mMenu;
    std::unique_ptr<OkCancelDialog> mSaveDialog;
};
}
