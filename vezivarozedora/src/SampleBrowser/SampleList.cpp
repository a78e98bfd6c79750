#include "vezivarozedora/src/SampleBrowser/SampleList.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/SampleBrowser/SampleBrowserFolders.h"

#include <filesystem>
#include <utility>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

SampleList::SampleList(const std::string& name, float itemHeight, std::set<std::string> extensions)
    : SampleBrowserList(name), mItemHeight(itemHeight), mExtensions(std::move(extensions))
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> SampleList::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const float height =
        Utils::GetAttribute<float>("item-height", request.mElement, nullptr, 30.0f, context.mNumericConstants, 10000.0f);
    const std::string wildcard = Utils::GetAttribute("wildcard", request.mElement, nullptr, "*.wav", context.mTextConstants);
    auto list = std::make_unique<SampleList>(request.mComponentName, height, SampleBrowserFolders::ParseExtensions(wildcard));
    ReadListAttributes(*list, request);
    return list;
}

void SampleList::SetUp(Owner* owner, const std::string& defaultSample)
{
    mOwner = owner;
    mDefaultSample = defaultSample;
}

int SampleList::Layout()
{
    // Rows show their file names without extension.
    mStyle.mShowFileName = false;
    const int h = static_cast<int>(GetRenderScale() * mItemHeight);
    const int w = static_cast<int>(getWidth() * 0.969);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        mRows[i]->setBounds(0, h * static_cast<int>(i), w, h);
        mRows[i]->ApplyStyle(mStyle);
    }
    return h * static_cast<int>(mRows.size() + 1);
}

void SampleList::Fill(bool protect, bool withDefault)
{
    mStyle.mShowFileName = false;
    if (withDefault)
        AddRow(mDefaultSample, true, false, true, mRows.size());
    for (const std::string& path : SampleBrowserFolders::ListSamples(GetCurrentFolder(), mExtensions))
        AddRow(path, protect, false, false, mRows.size()).SetContainer(this);
}

void SampleList::Remove(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->OnRemoveSample(name);
}

void SampleList::RowChosen(SampleBrowserItem& row)
{
    const std::string name = row.getName().toStdString();
    const bool isDefault = row.IsDefault();
    SampleBrowserList::RowChosen(row);
    if (mOwner != nullptr)
        mOwner->OnSampleChosen(name, isDefault);
}

std::string SampleList::RemoveConfirmationText(const std::string& name) const
{
    const std::string& t = GetItemType();
    const std::string shown = std::filesystem::path(name).stem().string();
    return "Are you sure you want to delete " + t + " " + shown + " ? This will affect all presets using this " + t +
           ".\nIf this " + t + " was used in the current preset, it will be removed as well.";
}

void SampleList::PaintBackground(juce::Graphics& g)
{
    SampleBrowserList::PaintBackground(g);
    if (mRows.empty())
        return;
    const juce::Colour faint = mStyle.mTextColour.withAlpha(static_cast<uint8_t>(26));
    const int t = static_cast<int>(mStyle.mBorderThickness);
    const int64_t selected = GetSelectedIndex();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const auto& row = *mRows[i];
        const int64_t n = static_cast<int64_t>(i);
        const bool lit = selected >= 0 && (n == selected || (n > 0 && n == selected + 1));
        g.setColour(lit ? mStyle.mSelectedTextColour : faint);
        g.fillRect(row.getX(), row.getY(), row.getWidth(), t);
    }
    const auto& last = *mRows.back();
    g.setColour(selected == static_cast<int64_t>(mRows.size() - 1) ? mStyle.mSelectedTextColour : faint);
    g.fillRect(last.getX(), last.getY() + last.getHeight(), last.getWidth(), t);
}

void SampleList::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<SampleBrowserItem*>(widget);
    if (row != nullptr && IndexOf(row) >= 0 && mOwner != nullptr)
        mOwner->OnSampleDoubleClicked();
}
}
