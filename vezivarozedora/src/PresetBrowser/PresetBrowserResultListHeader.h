#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/widgets/ResultListHeader.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class Button;
class MessagePopup;
namespace DeclarativeUI
{
struct WidgetRequest;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The header of the preset result list ("presetbrowserresultlistheader"): NAME, TYPE and a
// switchable DESIGNER / BANK column, the favourites and featured toggles centred over the
// list's badges, and the result count texts. Message thread only.
class PresetBrowserResultListHeader : public ResultListHeader
{
public:
    class IListener : public ResultListHeader::IListener
    {
    public:
        virtual void OnLikedFirstChanged(bool on, bool refresh) = 0;
        virtual void OnFeaturedChanged(bool on, bool refresh) = 0;
    };

    PresetBrowserResultListHeader(const std::string& name, const ResultListAttributes& attributes,
                                  bool twoColumns, bool libraryHost = false);
    ~PresetBrowserResultListHeader() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetupColumns(bool twoColumns);
    // "40 presets ( 3 selected )" and "Show results (40)".
    void UpdateCountText(int selected, int results);
    // Columns back to their first choice, sorted by name; unless choice is -1 the third column
    // takes that choice and the listeners hear of it.
    void ResetSorting(int choice);
    void NotifyFavoritesListeners(bool on, bool refresh);
    void NotifyListeners(bool on, bool refresh);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    const std::string& GetCountText() const { return mCountText; }
    bool IsTwoColumnMode() const { return mTwoColumns; }
    Button* GetFavoritesButton() const { return mFavoritesButton; }
    Button* GetFeaturedButton() const { return mFeaturedButton; }

    static std::string MakeCountText(int selected, int results);

private:
    bool mTwoColumns = false;
    bool mLibraryHost = false;
    Button* mFavoritesButton = nullptr; // not owned
    Button* mFeaturedButton = nullptr;  // not owned
    DeclarativeUI::SmartComponent* mRandomButton = nullptr; // not owned
    MessagePopup* mMessagePopup = nullptr;                  // not owned
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mNumSelectedText;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mNumSelectedShowResultsText;
    std::string mCountText;
};
}
