#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Tutorials/TutoTextStyles.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class UIBuilder;
struct WidgetRequest;
}
class Button;
class TutorialAction;

// "tuto-list": the tutorials by section under a title. A click on an entry launches its
// tutorial; the step text box's Close, Next and Previous clicks go to the tutorial engine
// ("Tutorial"), which it finds once the GUI is loaded together with the text box widgets the
// engine drives. Message thread only.
class TutoListComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    // A section's name and its entries' tutorial names.
    using Section = std::pair<std::string, std::vector<std::string>>;
    static constexpr juce::uint8 kEntryOnAlpha = 204;

    explicit TutoListComponent(const std::string& name, DeclarativeUI::UIBuilder* builder = nullptr);
    ~TutoListComponent() override;

    // The styles from the element's children. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Binds the engine and the text box; a missing text box widget throws CException.
    void InitAfterAllGUILoaded() override;
    void Bind(TutorialAction* engine);

    // Creates or refills the section of that name, keeping the sections' order. "Routing Help"
    // keeps only the tutorial named like the host, else "Unknown Host"; with neither the
    // section goes.
    void SetSection(const std::string& name, const std::vector<std::string>& tutorials);
    std::vector<Section> GetSections() const;
    // Title, headers (with categories) and entries from the top, in their styles.
    void LayoutList();
    void LayoutChildren() override { LayoutList(); }

    // The text box widgets (not owned, each may be none); the Next label is the Next
    // button's text now. Close, Next and Previous clicks come to this list.
    void BindTextBox(DeclarativeUI::SmartComponent* textBox, DeclarativeUI::SmartComponent* next,
                     DeclarativeUI::SmartComponent* previous, DeclarativeUI::SmartComponent* close,
                     DeclarativeUI::SmartComponent* steps);
    DeclarativeUI::SmartComponent* GetTextBox() const { return mTextBox; }
    DeclarativeUI::SmartComponent* GetNextButton() const { return mNext; }
    DeclarativeUI::SmartComponent* GetPreviousButton() const { return mPrevious; }
    DeclarativeUI::SmartComponent* GetCloseButton() const { return mClose; }
    DeclarativeUI::SmartComponent* GetStepCounter() const { return mSteps; }
    const std::string& GetNextLabel() const { return mNextLabel; }
    TutorialAction* GetEngine() const { return mEngine; }
    const TutoTextStyles::Table& GetStyles() const { return mStyles; }
    void SetStyles(const TutoTextStyles::Table& styles) { mStyles = styles; }
    DeclarativeUI::SmartComponent* GetTitleWidget() const { return mTitle.get(); }
    DeclarativeUI::SmartComponent* GetHeader(std::size_t section) const;
    Button* GetEntry(std::size_t section, std::size_t entry) const;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    struct SectionWidgets
    {
        std::unique_ptr<DeclarativeUI::SmartComponent> mHeader;
        std::vector<std::unique_ptr<Button>> mEntries;
    };
    void AddEntry(SectionWidgets& section, const std::string& tutorial);

    std::vector<SectionWidgets> mSections;
    DeclarativeUI::UIBuilder* mBuilder; // not owned
    DeclarativeUI::SmartComponent* mTextBox = nullptr; // not owned
    DeclarativeUI::SmartComponent* mNext = nullptr;
    DeclarativeUI::SmartComponent* mPrevious = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mSteps = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mTitle;
    std::string mNextLabel;
    TutorialAction* mEngine = nullptr; // not owned
    TutoTextStyles::Table mStyles;
};
}
