#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStepEditor.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/SubstepComponent.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

#include <cmath>

namespace Velmora::VeziVarozedOra::TutoEditor
{
namespace
{
constexpr juce::uint32 kStepEditorGreen = 0xFF008000u;
constexpr juce::uint32 kStepEditorBlue = 0xFF00008Bu;
constexpr juce::uint32 kStepEditorSelectGreen = 0xFF006400u;

int StepEditorTextWidth(const juce::Label& label)
{
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

juce::String StepTitleWithoutBreaks(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str()).removeCharacters("\r\n");
}
}

TutoStepEditor::TutoStepEditor(TutoEditorController& controller) : mController(controller)
{
    addAndMakeVisible(mTitleLabel);
    mTitleEditor.addListener(this);
    addAndMakeVisible(mTitleEditor);
    addAndMakeVisible(mPresetLabel);
    mPresetButton.addListener(this);
    addAndMakeVisible(mPresetButton);
    mTextViewport.setViewedComponent(&mTextList, false);
    mTextViewport.setScrollBarThickness(5);
    addAndMakeVisible(mTextViewport);
    mAddTextButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorGreen));
    mAddTextButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kStepEditorGreen));
    mWarningsViewport.setViewedComponent(&mWarningsList, false);
    mWarningsViewport.setScrollBarsShown(true, false);
    mWarningsViewport.setScrollBarThickness(4);
    addAndMakeVisible(mWarningsViewport);
    addAndMakeVisible(mWarningsLabel);
    mComponentSelectionButton.setClickingTogglesState(true);
    mComponentSelectionButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorBlue));
    mZonesButton.setClickingTogglesState(true);
    mZonesButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorBlue));
    for (juce::TextButton* button : {&mAddTextButton, &mComponentSelectionButton, &mZonesButton, &mCheckSpellButton})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    for (juce::TextButton* button : {&mAddTextButton, &mComponentSelectionButton, &mZonesButton})
        button->setLookAndFeel(&mLookAndFeel);
    for (std::size_t row = 0; row < kRows; ++row)
    {
        auto button = std::make_unique<juce::TextButton>(kSelectComponent);
        button->setClickingTogglesState(true);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(kStepEditorSelectGreen));
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addAndMakeVisible(*button);
        mSelectButtons[row] = std::move(button);
        auto box = std::make_unique<juce::ComboBox>();
        box->addItem("SwitchOn", 1);
        box->addItem("SwitchOff", 2);
        box->setSelectedId(1, juce::sendNotificationAsync);
        box->addListener(this);
        addChildComponent(*box);
        mSlotBoxes[row] = std::move(box);
    }
    mController.AddObserver(this);
}

TutoStepEditor::~TutoStepEditor()
{
    mController.RemoveObserver(this);
    for (juce::TextButton* button : {&mAddTextButton, &mComponentSelectionButton, &mZonesButton})
        button->setLookAndFeel(nullptr);
    for (auto& button : mSelectButtons)
        button->setLookAndFeel(nullptr);
    mRows.clear();
    mWarningLabels.clear();
}

void TutoStepEditor::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void TutoStepEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = kMargin;
    mButtonWidth = w / 6;

    const int titleWidth = m + StepEditorTextWidth(mTitleLabel);
    mTitleLabel.setBounds(m, 0, titleWidth, kTopRowHeight);
    mTitleEditor.setBounds(titleWidth + 2 * m, 0, kTopRowWidth, kTopRowHeight);
    mPresetLabel.setBounds((w - kTopRowWidth) / 2, 0, kTopRowWidth, kTopRowHeight);
    mPresetButton.setBounds(w - kTopRowWidth, 0, kTopRowWidth, kTopRowHeight);

    for (std::size_t row = 0; row < kRows; ++row)
    {
        const int x = 2 * m + static_cast<int>(row) * (w / 8 + m);
        mSelectButtons[row]->setBounds(x, 2 * m + 30, w / 8, 30);
        mSlotBoxes[row]->setBounds(x, 2 * m + 60, w / 8, 30);
    }

    const int top = 2 * m + 30 + 5 + 60;
    const int listHeight = static_cast<int>(h * 0.8333333) - 2 * m - 30 - top;
    mTextViewport.setBounds(2 * m, top, w - 3 * m, listHeight);
    const int rowStep = kTextRowHeight + kTextRowGap;
    mTextList.setSize(w - 4 * m, rowStep * static_cast<int>(mRows.size()));
    for (std::size_t j = 0; j < mRows.size(); ++j)
        mRows[j]->setBounds(0, rowStep * static_cast<int>(j), w - 4 * m, kTextRowHeight);

    const int under = top + listHeight;
    const int labelWidth = StepEditorTextWidth(mWarningsLabel);
    mWarningsLabel.setBounds(0, under + m, labelWidth, 20);
    mCheckSpellButton.setBounds(labelWidth + m, under + m, labelWidth, 20);
    mWarningsViewport.setBounds(0, under + m + 20, w - 2 * m, h - 2 * m - 30 - under - 20);
    mWarningsList.setSize(w, kWarningHeight * static_cast<int>(mWarningLabels.size()));
    for (std::size_t j = 0; j < mWarningLabels.size(); ++j)
        mWarningLabels[j]->setBounds(0, kWarningHeight * static_cast<int>(j), w - 4 * m, kWarningHeight);

    mAddTextButton.setBounds(0, h - kBottomBarHeight, mButtonWidth, kBottomBarHeight);
    mComponentSelectionButton.setBounds(w - 2 * mButtonWidth, h - kBottomBarHeight, mButtonWidth, kBottomBarHeight);
    mZonesButton.setBounds(w - mButtonWidth, h - kBottomBarHeight, mButtonWidth, kBottomBarHeight);
}

void TutoStepEditor::Refresh()
{
    mRows.clear();
    TutoStep* step = mController.GetCurrentStep();
    if (step != nullptr)
    {
        for (std::size_t i = 0; i < step->mTexts.size(); ++i)
        {
            const TutoText text = step->mTexts[i];
            auto row = std::make_unique<SubstepComponent>(static_cast<int>(i), mController);
            row->GetTextEditor().setText(juce::String::fromUTF8(text.mText.c_str()), true);
            row->GetStyleBox().setSelectedId(SubstepComponent::ItemIdOfStyle(text.mStyle), juce::sendNotificationAsync);
            row->setSize(getWidth(), kTextRowHeight);
            row->setName("Substep " + juce::String(static_cast<int>(i)));
            mTextList.addAndMakeVisible(*row);
            mRows.push_back(std::move(row));
        }
    }
    mTitleEditor.setText(step != nullptr ? StepTitleWithoutBreaks(step->mTitle) : juce::String(), true);
    mTitleLabel.setText("Step " + juce::String(static_cast<int>(mController.GetCurrentIndex()) + 1) + " title ",
                        juce::dontSendNotification);
    mPresetLabel.setText(step != nullptr && !step->mPreset.empty()
                             ? "Preload preset: " + juce::String::fromUTF8(step->mPreset.c_str())
                             : juce::String(),
                         juce::dontSendNotification);
    // After the title label's text: its width places the title editor.
    resized();
    UpdateSignalButtons();
}

void TutoStepEditor::UpdateSignalButtons()
{
    const auto& rows = mController.GetSignalRows();
    for (int r = 0; r < kRows; ++r)
    {
        juce::TextButton& button = GetSelectButton(r);
        juce::ComboBox& box = GetSlotBox(r);
        if (DeclarativeUI::SmartComponent* component = mController.GetSignalComponent(r))
        {
            button.setButtonText(component->getName());
            box.setVisible(true);
            box.setSelectedId(static_cast<int>(rows.at(r).mSlot), juce::sendNotificationAsync);
        }
        else
        {
            button.setButtonText(kSelectComponent);
            box.setVisible(false);
        }
    }
}

void TutoStepEditor::CloseZonesEditor()
{
    mController.KeepOverlayZonesInCurrentStep();
    mZonesButton.setButtonText("Zones Selection");
    mZonesButton.setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::ReleaseSelectButtons()
{
    for (auto& button : mSelectButtons)
        button->setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::buttonClicked(juce::Button* button)
{
    for (int r = 0; r < kRows; ++r)
    {
        if (button != &GetSelectButton(r))
            continue;
        const int mode = mController.GetSelectionMode();
        if (mode != TutoEditorController::kSelectSignals)
            mController.SetSelectionMode(TutoEditorController::kSelectSignals);
        else if (r == mController.GetSelectedRow())
            mController.SetSelectionMode(TutoEditorController::kSelectNone);
        mController.SetSelectedRow(r);
        mController.UpdateHighlights();
        mComponentSelectionButton.setToggleState(false, juce::dontSendNotification);
        CloseZonesEditor();
        UpdateSignalButtons();
        for (int other = 0; other < kRows; ++other)
            if (other != r)
                GetSelectButton(other).setToggleState(false, juce::dontSendNotification);
        return;
    }
    if (button == &mAddTextButton)
    {
        if (TutoStep* step = mController.GetCurrentStep(); mController.IsOpen() && step != nullptr)
        {
            step->mTexts.push_back({"", 1});
            // The observers' refresh includes this panel's.
            mController.NotifyObservers();
            mController.SelectStepComponents();
        }
        Refresh();
    }
    else if (button == &mComponentSelectionButton)
    {
        const bool was = mController.GetSelectionMode() == TutoEditorController::kSelectComponents;
        mController.SetSelectionMode(was ? TutoEditorController::kSelectNone : TutoEditorController::kSelectComponents);
        mController.SetSelectedRow(0);
        mController.UpdateHighlights();
        ReleaseSelectButtons();
        UpdateSignalButtons();
        CloseZonesEditor();
    }
    else if (button == &mPresetButton)
    {
        mController.SaveStepPreset();
        Refresh();
    }
    else if (button == &mZonesButton)
    {
        const bool on = mZonesButton.getToggleState();
        const bool was = mController.GetSelectionMode() == TutoEditorController::kSelectZones;
        mController.SetSelectionMode(was ? TutoEditorController::kSelectNone : TutoEditorController::kSelectZones);
        mController.SetSelectedRow(0);
        mController.UpdateHighlights();
        if (on)
        {
            mZonesButton.setButtonText("Save Zones");
            mComponentSelectionButton.setToggleState(false, juce::dontSendNotification);
            ReleaseSelectButtons();
            UpdateSignalButtons();
        }
        else
        {
            CloseZonesEditor();
        }
    }
    else if (button == &mCheckSpellButton)
    {
        mController.GetSpellWarnings().clear();
        for (const auto& row : mRows)
            mController.CheckSpell(row->GetTextEditor().getText().toStdString());
        mWarningLabels.clear();
        for (const std::string& line : mController.GetSpellWarnings())
        {
            auto label = std::make_unique<juce::Label>();
            label->setText(juce::String::fromUTF8(line.c_str()), juce::dontSendNotification);
            label->setFont(juce::Font(16.0f, juce::Font::plain));
            mWarningsList.addAndMakeVisible(*label);
            mWarningLabels.push_back(std::move(label));
        }
        resized();
        repaint();
    }
}

void TutoStepEditor::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTitleEditor)
        return;
    TutoStep* step = mController.GetCurrentStep();
    if (!mController.IsOpen() || step == nullptr)
        return;
    step->mTitle = mTitleEditor.getText().toStdString();
    // Saving does not write the title: the element gets it now, in the document's memory.
    rapidxml::xml_attribute<char>* title = step->mElement != nullptr ? step->mElement->first_attribute("title") : nullptr;
    if (rapidxml::xml_document<char>* document = title != nullptr ? step->mElement->document() : nullptr)
        title->value(document->allocate_string(step->mTitle.c_str(), step->mTitle.size()), step->mTitle.size());
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* box)
{
    for (int r = 0; r < kRows; ++r)
    {
        if (box != &GetSlotBox(r))
            continue;
        DeclarativeUI::SmartComponent* component = mController.GetSignalComponent(r);
        if (component == nullptr || box->getSelectedId() == 0 || box->getText().isEmpty())
            return;
        const std::string name = component->getName().toStdString();
        if (TutoStep* step = mController.GetCurrentStep(); mController.IsOpen() && step != nullptr)
            step->mSignals.erase(name);
        mController.SetSignalSlot(name, box->getText() == "SwitchOff" ? SignalSlotKind::SwitchOff
                                                                       : SignalSlotKind::SwitchOn);
        return;
    }
}
}
