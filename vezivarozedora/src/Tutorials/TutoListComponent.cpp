#include "vezivarozedora/src/Tutorials/TutoListComponent.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

namespace
{
enum StyleIndex : std::size_t
{
    kHeader = 1,
    kBody = 2,
    kMainTitle = 9,
};
}

TutoListComponent::TutoListComponent(const std::string& name, DeclarativeUI::UIBuilder* builder)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mBuilder(builder)
{
}

TutoListComponent::~TutoListComponent()
{
    for (SmartComponent* button : {mClose, mNext, mPrevious})
        if (button != nullptr)
            SmartComponent::RemoveListener(button, this);
}

std::unique_ptr<SmartComponent> TutoListComponent::Create(const DeclarativeUI::WidgetRequest& request)
{
    auto list = std::make_unique<TutoListComponent>(request.mComponentName, &request.mBuilder);
    list->mStyles = TutoTextStyles::Read(request.mElement, request.mContext, true);
    request.mChildren = false;
    return list;
}

void TutoListComponent::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (mBuilder != nullptr)
        Bind(dynamic_cast<TutorialAction*>(mBuilder->GetAction("Tutorial")));
}

void TutoListComponent::Bind(TutorialAction* engine)
{
    if (engine == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kWarning, "Tutorial not found");
        return;
    }
    mEngine = engine;
    SmartComponent* box = mBuilder != nullptr ? mBuilder->GetComponent("tuto_TextBox") : nullptr;
    if (box == nullptr)
        VELMORA_THROW("tuto_TextBox in gui-tuto.xml not found .");
    const auto find = [box](const char* name, const char* error) {
        SmartComponent* widget = box->FindChild(name, true);
        if (widget == nullptr)
            VELMORA_THROW(error);
        return widget;
    };
    SmartComponent* steps = find("tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found .");
    SmartComponent* close = find("tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found .");
    SmartComponent* next = find("tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found .");
    SmartComponent* previous = find("tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found .");
    BindTextBox(box, next, previous, close, steps);
}

void TutoListComponent::BindTextBox(SmartComponent* textBox, SmartComponent* next, SmartComponent* previous,
                                    SmartComponent* close, SmartComponent* steps)
{
    for (SmartComponent* widget : {next, previous, close})
        if (widget != nullptr)
            SmartComponent::AddListener(widget, this);
    mTextBox = textBox;
    mNext = next;
    mPrevious = previous;
    mClose = close;
    mSteps = steps;
    mNextLabel = next != nullptr ? next->GetText() : std::string();
}

void TutoListComponent::AddEntry(SectionWidgets& section, const std::string& tutorial)
{
    auto entry = std::make_unique<Button>(tutorial, false);
    entry->SetText(TutorialAction::GetTutoTitle(tutorial));
    SmartComponent::AddListener(entry.get(), this);
    entry->SetBackgroundColourOff(GetBackgroundColour());
    entry->SetBackgroundColourOn(GetBackgroundColour());
    entry->SetBackgroundColour(GetBackgroundColour());
    entry->SetAlphaHitTest(true);
    entry->SetJustification(juce::Justification::centredLeft);
    addAndMakeVisible(entry.get());
    section.mEntries.push_back(std::move(entry));
}

void TutoListComponent::SetSection(const std::string& name, const std::vector<std::string>& tutorials)
{
    auto found = std::find_if(mSections.begin(), mSections.end(), [&](const SectionWidgets& section) {
        return section.mHeader->getName().toStdString() == name;
    });
    if (found != mSections.end())
        found->mEntries.clear();
    else
    {
        SectionWidgets section;
        section.mHeader = std::make_unique<SmartComponent>(name);
        mSections.push_back(std::move(section));
        found = std::prev(mSections.end());
    }
    SectionWidgets& section = *found;
    if (mEngine != nullptr && mEngine->HasCategories())
    {
        section.mHeader->SetText(name);
        section.mHeader->SetJustification(juce::Justification::centredLeft);
        addAndMakeVisible(section.mHeader.get());
    }
    if (name != TutorialAction::kRoutingHelp)
    {
        for (const std::string& tutorial : tutorials)
            AddEntry(section, tutorial);
        return;
    }
    const auto has = [&](const std::string& wanted) {
        return std::find(tutorials.begin(), tutorials.end(), wanted) != tutorials.end();
    };
    const std::string host = mEngine != nullptr ? mEngine->GetHostName() : std::string();
    if (!host.empty() && has(host))
        AddEntry(section, host);
    else if (has("Unknown Host"))
        AddEntry(section, "Unknown Host");
    else
        mSections.erase(found);
}

std::vector<TutoListComponent::Section> TutoListComponent::GetSections() const
{
    std::vector<Section> sections;
    for (const SectionWidgets& section : mSections)
    {
        Section& names = sections.emplace_back(section.mHeader->getName().toStdString(), std::vector<std::string>());
        for (const auto& entry : section.mEntries)
            names.second.push_back(entry->getName().toStdString());
    }
    return sections;
}

SmartComponent* TutoListComponent::GetHeader(std::size_t section) const
{
    return section < mSections.size() ? mSections[section].mHeader.get() : nullptr;
}

Button* TutoListComponent::GetEntry(std::size_t section, std::size_t entry) const
{
    if (section >= mSections.size() || entry >= mSections[section].mEntries.size())
        return nullptr;
    return mSections[section].mEntries[entry].get();
}

void TutoListComponent::LayoutList()
{
    if (mEngine == nullptr)
        return;
    const float r = GetRenderScale();
    const int width = getWidth();
    const float w = r > 0.0f ? static_cast<float>(width) / r : 0.0f;
    const auto measured = [w](const std::string& text, const TutoStyle& style) {
        return TutoTextStyles::MeasureTextHeight(text, style.FontAt(1.0f), w, false);
    };
    const auto place = [&](SmartComponent& widget, const TutoStyle& style, int y) {
        const int h = static_cast<int>(measured(widget.GetText(), style) * r);
        widget.SetFont(style.FontAt(1.0f));
        widget.ApplyFontScale(style.mSize * r);
        widget.setBounds(static_cast<int>(r * style.mIndent), y, width, h);
        return h;
    };

    const TutoStyle& main = mStyles[kMainTitle];
    mTitle = std::make_unique<SmartComponent>(mEngine->GetTitle());
    mTitle->SetText(mEngine->GetTitle());
    mTitle->SetTextColour(main.mColour);
    mTitle->SetJustification(juce::Justification::centredLeft);
    addAndMakeVisible(mTitle.get());
    int y = place(*mTitle, main, 0);
    y += static_cast<int>(main.mSpacing);

    const TutoStyle& header = mStyles[kHeader];
    const TutoStyle& body = mStyles[kBody];
    const juce::Colour dimmed = body.mColour.withAlpha(kEntryOnAlpha);
    for (SectionWidgets& section : mSections)
    {
        if (mEngine->HasCategories())
        {
            section.mHeader->SetTextColour(header.mColour);
            y += place(*section.mHeader, header, y) + static_cast<int>(body.mSpacing);
        }
        for (const auto& entry : section.mEntries)
        {
            entry->SetTextColourOff(body.mColour);
            entry->SetTextColourOn(dimmed);
            entry->SetTextColourHover(dimmed);
            entry->UpdateTextColour(entry->GetToggleState());
            y += place(*entry, body, y) + static_cast<int>(body.mSpacing);
        }
        y += static_cast<int>(2.0f * header.mSpacing);
    }
}

void TutoListComponent::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (mEngine == nullptr || widget == nullptr)
        return;
    // The engine may close the tutorial or refill this list: nothing of ours is used after.
    TutorialAction* engine = mEngine;
    if (widget == mClose)
        engine->CloseTuto();
    else if (widget == mNext)
        engine->ChangeStep(true);
    else if (widget == mPrevious)
        engine->ChangeStep(false);
    else
        for (const SectionWidgets& section : mSections)
            for (const auto& entry : section.mEntries)
                if (entry.get() == widget)
                {
                    engine->LaunchTuto(engine->FindTutoIndex(widget->getName().toStdString()));
                    return;
                }
}

void TutoListComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    for (SmartComponent** held : {&mTextBox, &mNext, &mPrevious, &mClose, &mSteps})
        if (*held == widget)
            *held = nullptr;
}
}
