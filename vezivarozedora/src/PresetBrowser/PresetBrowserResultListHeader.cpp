#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ResultList.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
ResultListAttributes HeaderAttributes(ResultListAttributes attributes)
{
    attributes.mDisplayTitle = false;
    attributes.mHeaderColour = attributes.mTextGreyColour;
    return attributes;
}

ChoiceSelector MakeColumn(std::vector<std::string> choices, float width, float inset)
{
    ChoiceSelector column;
    column.SetChoices(choices);
    column.mRelativeWidth = width;
    column.mRelativeInset = inset;
    column.mJustification = 33;
    return column;
}
}

PresetBrowserResultListHeader::PresetBrowserResultListHeader(const std::string& name,
                                                             const ResultListAttributes& attributes, bool twoColumns,
                                                             bool libraryHost)
    : ResultListHeader(name, HeaderAttributes(attributes)), mLibraryHost(libraryHost)
{
    RegisterSignal("NumSelectedText", &mNumSelectedText);
    RegisterSignal("NumSelectedShowResultsText", &mNumSelectedShowResultsText);
    SetupColumns(twoColumns);
}

PresetBrowserResultListHeader::~PresetBrowserResultListHeader()
{
    if (mFavoritesButton != nullptr)
        SmartComponent::RemoveListener(mFavoritesButton, this);
    if (mFeaturedButton != nullptr)
        SmartComponent::RemoveListener(mFeaturedButton, this);
}

std::unique_ptr<SmartComponent> PresetBrowserResultListHeader::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const ResultListAttributes attributes =
        ResultList::GetResultListAttributes(request.mElement, request.mComponentName, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const bool twoColumns = Utils::GetAttribute<bool>("display-only-two-columns", request.mElement, style, false,
                                                      context.mNumericConstants, true);
    return std::make_unique<PresetBrowserResultListHeader>(request.mComponentName, attributes, twoColumns);
}

void PresetBrowserResultListHeader::SetupColumns(bool twoColumns)
{
    mTwoColumns = twoColumns;
    std::vector<ChoiceSelector>& columns = GetColumns();
    // The buttons the children gave stay with their column.
    columns.resize(twoColumns ? 2 : 3);
    const auto keepButtons = [](ChoiceSelector& column, ChoiceSelector fresh)
    {
        fresh.mSortButton = column.mSortButton;
        fresh.mSelectorButton = column.mSelectorButton;
        fresh.mHeader = column.mHeader;
        column = std::move(fresh);
    };
    if (twoColumns)
    {
        keepButtons(columns[0], MakeColumn({"NAME"}, 0.61f, 0.07f));
        keepButtons(columns[1], MakeColumn({"TYPE"}, 0.35f, 0.0f));
        return;
    }
    keepButtons(columns[0], MakeColumn({"NAME"}, 0.36f, 0.067f));
    keepButtons(columns[1], MakeColumn({"TYPE"}, 0.30f, 0.021f));
    keepButtons(columns[2], MakeColumn(mLibraryHost ? std::vector<std::string>{"DESIGNER"}
                                                    : std::vector<std::string>{"DESIGNER", "BANK"},
                                       0.30f, 0.046f));
}

void PresetBrowserResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    mFavoritesButton = dynamic_cast<Button*>(FindChild(name + " Favorites Button", true));
    if (mFavoritesButton == nullptr)
        throw CException("PRL component is missing : PRL Header Favorites Button", __FILE__, __LINE__);
    SmartComponent::AddListener(mFavoritesButton, this);
    mFeaturedButton = dynamic_cast<Button*>(FindChild(name + " Featured Button", true));
    if (mFeaturedButton == nullptr)
        throw CException("PRL component is missing : PRL Header Featured Button", __FILE__, __LINE__);
    SmartComponent::AddListener(mFeaturedButton, this);
    mRandomButton = FindChild(name + " Random", true);
}

void PresetBrowserResultListHeader::InitAfterAllGUILoaded()
{
    ResultListHeader::InitAfterAllGUILoaded();
    mMessagePopup = &MessagePopup::FindFrom(*this);
    LayoutChildren();
}

void PresetBrowserResultListHeader::LayoutChildren()
{
    ResultListHeader::LayoutChildren();
    for (ChoiceSelector& column : GetColumns())
        for (SmartComponent* child : {static_cast<SmartComponent*>(column.mSortButton),
                                      static_cast<SmartComponent*>(column.mSelectorButton)})
            if (child != nullptr)
                child->LayoutChildren();
    const int width = getWidth();
    const int margin = static_cast<int>(static_cast<float>(width) * mPaddingX);
    const int inner = width - 2 * margin;
    int x = margin;
    for (ChoiceSelector& column : GetColumns())
    {
        column.mWidth = static_cast<int>(static_cast<float>(inner) * column.mRelativeWidth);
        const int inset = static_cast<int>(static_cast<float>(inner) * column.mRelativeInset);
        column.mX = x;
        column.mTextX = x + inset;
        column.mTextWidth = column.mWidth - inset;
        x += column.mWidth;
    }
    if (GetColumns().empty())
        return;
    const ChoiceSelector& first = GetColumns().front();
    if (mFeaturedButton != nullptr)
        mFeaturedButton->setBounds(margin + first.mWidth - static_cast<int>(40.0f * GetRenderScale()) -
                                       mFeaturedButton->getWidth() / 2,
                                   mFeaturedButton->getY(), mFeaturedButton->getWidth(), mFeaturedButton->getHeight());
    if (mFavoritesButton != nullptr)
        mFavoritesButton->setBounds((first.mTextX - first.mX) / 2 + margin - mFavoritesButton->getWidth() / 2,
                                    mFavoritesButton->getY(), mFavoritesButton->getWidth(),
                                    mFavoritesButton->getHeight());
}

void PresetBrowserResultListHeader::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget != nullptr && widget == mFavoritesButton)
    {
        NotifyFavoritesListeners(mFavoritesButton->GetToggleState(), true);
        return;
    }
    if (widget != nullptr && widget == mFeaturedButton)
    {
        NotifyListeners(mFeaturedButton->GetToggleState(), true);
        return;
    }
    ResultListHeader::onSmartComponentClicked(widget, event);
}

void PresetBrowserResultListHeader::NotifyFavoritesListeners(bool on, bool refresh)
{
    const std::set<ResultListHeader::IListener*> listeners = mListeners;
    for (ResultListHeader::IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            if (auto* own = dynamic_cast<IListener*>(listener))
                own->OnLikedFirstChanged(on, refresh);
}

void PresetBrowserResultListHeader::NotifyListeners(bool on, bool refresh)
{
    const std::set<ResultListHeader::IListener*> listeners = mListeners;
    for (ResultListHeader::IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            if (auto* own = dynamic_cast<IListener*>(listener))
                own->OnFeaturedChanged(on, refresh);
}

std::string PresetBrowserResultListHeader::MakeCountText(int selected, int results)
{
    std::string text = std::to_string(results) + " preset";
    if (results > 1)
        text += "s";
    if (selected > 1)
        text += " ( " + std::to_string(selected) + " selected )";
    return text;
}

void PresetBrowserResultListHeader::UpdateCountText(int selected, int results)
{
    mCountText = MakeCountText(selected, results);
    mNumSelectedText(mCountText);
    mNumSelectedShowResultsText("Show results (" + std::to_string(results) + ")");
    repaint();
}

void PresetBrowserResultListHeader::ResetSorting(int choice)
{
    std::vector<ChoiceSelector>& columns = GetColumns();
    for (std::size_t c = 0; c < 2 && c < columns.size(); ++c)
    {
        ChoiceSelector& column = columns[c];
        column.mSelectedChoice = 0;
        if (!column.mChoices.empty())
            column.mTitle = column.mChoices.front();
        if (column.mSortButton != nullptr)
            column.mSortButton->SetToggleState(false);
    }
    if (choice != -1)
    {
        if (columns.size() > 2)
        {
            ChoiceSelector& third = columns[2];
            third.mSelectedChoice = 0;
            if (choice >= 0 && static_cast<std::size_t>(choice) < third.mChoices.size())
            {
                third.mSelectedChoice = static_cast<std::size_t>(choice);
                third.mTitle = third.mChoices[third.mSelectedChoice];
            }
        }
        NotifySortColumnSelected(2, static_cast<uint64_t>(static_cast<int64_t>(choice)), false);
    }
    if (!mTwoColumns && columns.size() > 2 && columns[2].mSortButton != nullptr)
        columns[2].mSortButton->SetToggleState(false);
    SelectSortColumn(0);
    repaint();
}
}
