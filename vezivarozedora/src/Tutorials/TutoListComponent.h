#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The list of tutorials by section, and the step text box's widgets the tutorial engine
// drives (box, Next, Previous and Close buttons, step counter, the Next label as loaded). It
// keeps sections as names; the entry buttons, styles and the forwarding of clicks are the
// list's own widget work, not here yet. Message thread only.
class TutoListComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    using Section = std::pair<std::string, std::vector<std::string>>;

    explicit TutoListComponent(const std::string& name);
    ~TutoListComponent() override;

    // Creates or refills the section of that name, keeping the sections' order. "Routing Help"
    // keeps only the tutorial named like the host, else "Unknown Host"; with neither the
    // section goes.
    void SetSection(const std::string& name, const std::vector<std::string>& tutorials);
    // Where the host application's name is read (the tutorial engine's); not owned.
    void SetHostNameSource(const std::string* hostName) { mHostName = hostName; }
    const std::vector<Section>& GetSections() const { return mSections; }
    void LayoutList() { ++mLayouts; }
    int GetLayoutCount() const { return mLayouts; }

    // The text box widgets (not owned, each may be none); the Next label is the Next
    // button's text now.
    void BindTextBox(DeclarativeUI::SmartComponent* textBox, DeclarativeUI::SmartComponent* next,
                     DeclarativeUI::SmartComponent* previous, DeclarativeUI::SmartComponent* close,
                     DeclarativeUI::SmartComponent* steps);
    DeclarativeUI::SmartComponent* GetTextBox() const { return mTextBox; }
    DeclarativeUI::SmartComponent* GetNextButton() const { return mNext; }
    DeclarativeUI::SmartComponent* GetPreviousButton() const { return mPrevious; }
    DeclarativeUI::SmartComponent* GetCloseButton() const { return mClose; }
    DeclarativeUI::SmartComponent* GetStepCounter() const { return mSteps; }
    const std::string& GetNextLabel() const { return mNextLabel; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    std::vector<Section> mSections;
    const std::string* mHostName = nullptr;
    int mLayouts = 0;
    DeclarativeUI::SmartComponent* mTextBox = nullptr; // not owned
    DeclarativeUI::SmartComponent* mNext = nullptr;
    DeclarativeUI::SmartComponent* mPrevious = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mSteps = nullptr;
    std::string mNextLabel;
};
}
