#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/ChoiceSelector.h"
#include "vezivarozedora/src/widgets/ResultListAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The column header above a result list: an optional title band, one title per column, the
// sort column and its order chosen by clicks (carets of the icon font), sort keys offered by a
// selector button's menu, and its listeners told of every change; the owner sorts and refills
// the list. Each column n (from 1) may have children named "<header> Sort Button n",
// "<header> Sel Button n" (buttons) and "<header> Header Component n" (any widget).
// Message thread only.
class ResultListHeader : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSortChoiceChanged(std::size_t column, std::size_t choice, bool fromUser) = 0;
        virtual void OnSortChanged(std::size_t column, std::size_t choice, bool inverted) = 0;
    };

    // Shows the menu at the button and later answers the chosen item id, 0 when cancelled, through
    // the callback given. Never a modal loop: inside a host it would wait on the host's own locks.
    using MenuRunner =
        std::function<void(juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)>)>;

    // The carets of the icon font (U+F0D7 down, U+F0D8 up) as UTF-8.
    static constexpr const char* kCaretDown = "\xEF\x83\x97";
    static constexpr const char* kCaretUp = "\xEF\x83\x98";

    ResultListHeader(const std::string& name, const ResultListAttributes& attributes);
    ~ResultListHeader() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    void SelectSortColumn(int column);
    // Tells every listener, in the set's order, that a column became the sort column (value:
    // the column's selected choice). A listener removed during the walk is not called.
    void NotifySortColumnSelected(std::size_t column, uint64_t value, bool flag);

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    void SetMenuRunner(MenuRunner runner) { mMenuRunner = std::move(runner); }

    std::vector<ChoiceSelector>& GetColumns() { return mColumns; }
    std::size_t GetSortColumn() const { return mSortColumn; }
    bool IsReady() const { return mReady; }
    void SetTitle(const std::string& title) { mTitle = title; }
    void SetSubtitle(const std::string& subtitle) { mSubtitle = subtitle; }
    juce::Colour GetTextGreyColour() const { return mTextGreyColour; }

protected:
    // The column one of whose children this is; -1 with which = 0 when none.
    int FindColumnOf(const DeclarativeUI::SmartComponent* widget, int& which) const;
    void ShowCaret(ChoiceSelector& column);
    void NotifySortChanged(std::size_t column);

    std::set<IListener*> mListeners;
    bool mReady = false;
    std::string mTitle;
    std::string mSubtitle;
    bool mDisplayTitle;
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    std::string mTitleFontName;
    std::string mFontName;
    float mTitleFontSize;
    float mFontSize;
    float mScrollbarWidth;
    float mPaddingX;
    float mLoadedWidth = 0.0f;
    std::size_t mSortColumn = 0;
    std::vector<ChoiceSelector> mColumns;

private:
    MenuRunner mMenuRunner;
};
}
