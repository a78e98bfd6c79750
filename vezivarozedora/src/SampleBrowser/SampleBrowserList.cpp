#include "vezivarozedora/src/SampleBrowser/SampleBrowserList.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <filesystem>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;
namespace Utils = DeclarativeUI::UIBuilderUtils;

SampleBrowserList::SampleBrowserList(const std::string& name) : SmartComponent(name), ISmartComponentListener(name)
{
}

SampleBrowserList::~SampleBrowserList()
{
    ClearRows();
}

void SampleBrowserList::ReadListAttributes(SampleBrowserList& list, const DeclarativeUI::WidgetRequest& request)
{
    const Utils::Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    if (const auto* a = Utils::FindAttribute("text-color-selected", node, style))
        list.mStyle.mSelectedTextColour = VColour::GetColourFromAttribute(a, context);
    if (const auto* a = Utils::FindAttribute("border-color-selected", node, style))
        list.mStyle.mSelectedBorderColour = VColour::GetColourFromAttribute(a, context);
    list.mItemType = Utils::GetAttribute("sample-type", node, nullptr, "sample", context.mTextConstants);
}

void SampleBrowserList::ClearRows()
{
    for (const auto& row : mRows)
    {
        SmartComponent::RemoveListener(row.get(), this);
        removeChildComponent(row.get());
    }
    mRows.clear();
}

SampleBrowserItem& SampleBrowserList::AddRow(const std::string& name, bool protect, bool withLogo, bool isDefault,
                                             std::size_t position)
{
    auto row = std::make_unique<SampleBrowserItem>(name, protect, withLogo, mStyle, isDefault, mSoundDesignMode);
    SampleBrowserItem& added = *row;
    addAndMakeVisible(added);
    SmartComponent::AddListener(&added, this);
    mRows.insert(mRows.begin() + static_cast<std::ptrdiff_t>(std::min(position, mRows.size())), std::move(row));
    return added;
}

int SampleBrowserList::IndexOf(const SampleBrowserItem* row) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].get() == row)
            return static_cast<int>(i);
    return -1;
}

void SampleBrowserList::SetFolder(const std::string& path, bool force, bool a, bool b)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error) || (path == mCurrentFolder && !force))
        return;
    mCurrentFolder = path;
    ClearRows();
    Fill(a, b);
    mUpdating = true;
    const int total = Layout();
    setBounds(getX(), getY(), getWidth(), total);
    mUpdating = false;
}

void SampleBrowserList::SelectByName(const std::string& name)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    mSelectedName.clear();
    mSelectedIndex = -1;
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        SampleBrowserItem& row = *mRows[i];
        const bool match = KeyOf(row) == name;
        if (match)
        {
            mSelectedName = name;
            mSelectedIndex = static_cast<int64_t>(i);
        }
        row.SetColours(match ? mStyle.mSelectedTextColour : mStyle.mTextColour,
                       match ? mStyle.mSelectedBorderColour : mStyle.mBorderColour);
    }
    repaint();
}

void SampleBrowserList::ClearSelection()
{
    if (mSelectedIndex >= 0 && static_cast<std::size_t>(mSelectedIndex) < mRows.size())
        mRows[static_cast<std::size_t>(mSelectedIndex)]->SetColours(mStyle.mTextColour, mStyle.mBorderColour);
    mSelectedIndex = -1;
    mSelectedName.clear();
    repaint();
}

void SampleBrowserList::RowChosen(SampleBrowserItem& row)
{
    if (mZoomable == nullptr)
        return;
    juce::Viewport& viewport = mZoomable->GetViewport();
    juce::Component* viewed = viewport.getViewedComponent();
    if (viewed == nullptr)
        return;
    const juce::Rectangle<int> at = viewed->getLocalArea(&row, row.getLocalBounds());
    const juce::Point<int> inView = at.getPosition() - viewport.getViewPosition();
    viewport.autoScroll(inView.x, inView.y + at.getHeight() / 2, at.getHeight() / 2, getHeight());
}

void SampleBrowserList::RequestRemove(SampleBrowserItem& row)
{
    if (mMessagePopup == nullptr)
        return;
    const std::string name = row.getName().toStdString();
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Warning");
    mMessagePopup->SetMessage(RemoveConfirmationText(name));
    mMessagePopup->SetButton(0, "Ok", [this, name] { Remove(name); }, true);
    mMessagePopup->SetButton(1, "Cancel", [] {}, true);
    mMessagePopup->Open("");
}

void SampleBrowserList::ComputeScaledStyle()
{
    // The list's font as the document gives it, at the editor's scale: the list's own height
    // follows its rows, so a font that followed the height would grow with them.
    mStyle.mFont = mBaseFont.withHeight(mBaseFont.getHeight() * GetRenderScale());
    mStyle.mTextOffset = static_cast<float>(GetTextArea().getX());
    mStyle.mBorderThickness = HasBorder() ? GetBorderThicknessPixels() : 0.0f;
    mStyle.mCornerRadius = GetCornerSizePixels();
}

void SampleBrowserList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mStyle.mJustification = GetJustification();
    mStyle.mTextColour = GetTextColour();
    mStyle.mHoverColour = GetHoverColour();
    mStyle.mBorderColour = HasBorder() ? GetBorderColour() : juce::Colour(0x00FFFFFFu);
    mBaseFont = GetFont();
    ComputeScaledStyle();
}

void SampleBrowserList::InitAfterAllGUILoaded()
{
    mMessagePopup = &MessagePopup::FindFrom(*this);
    juce::Component* up = getParentComponent();
    while (up != nullptr && dynamic_cast<SmartComponent*>(up) == nullptr)
        up = up->getParentComponent();
    mZoomable = dynamic_cast<ZoomableComponent*>(up);
    if (mZoomable == nullptr)
        throw std::runtime_error("Parent of SampleBrowserList \"" + getName().toStdString() +
                                 "\" should be a zoomablecomponent");
}

void SampleBrowserList::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mUpdating)
        return;
    ComputeScaledStyle();
    for (const auto& row : mRows)
        row->ApplyStyle(mStyle);
    // A parent's relayout gives back the declared height: the list keeps its rows' height, so
    // its zoomable parent scrolls over all of them.
    const int total = Layout();
    if (total != getHeight() && !mRows.empty())
    {
        mUpdating = true;
        setSize(getWidth(), total);
        mUpdating = false;
    }
    // The rows lose their highlight with the new style: give it back.
    if (!mSelectedName.empty())
        SelectByName(mSelectedName);
}

void SampleBrowserList::PaintBackground(juce::Graphics& g)
{
    const juce::Colour fill = GetBackgroundColour();
    if (fill.getARGB() != kNoColour && !fill.isTransparent())
        g.fillAll(fill);
}

void SampleBrowserList::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<SampleBrowserItem*>(widget);
    if (row == nullptr || IndexOf(row) < 0)
        return;
    // Bank rows are named as they show; sample rows by their path, so those are chosen again.
    if (row->getName().toStdString() != mSelectedName)
        RowChosen(*row);
}
}
