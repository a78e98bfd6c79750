#include "vezivarozedora/src/sounddesign/TabUtils.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace Table = Preset::InstrumentTable;

namespace
{
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

bool IsSetOperation(const juce::String& text)
{
    return text == "=" || text == "New";
}
}

TabUtils::TabUtils(SoundDesigner* core) : mCore(core), mParameter(core)
{
    mCore->AddObserver(this);
    mPrefixBox.addItem("Prefix", 1);
    mPrefixBox.addItem("Suffix", 2);
    mPrefixBox.setSelectedId(1, juce::dontSendNotification);
    mAddBox.addItem("Add", 1);
    mAddBox.addItem("Remove", 2);
    mAddBox.setSelectedId(1, juce::dontSendNotification);
    mInstrumentBox.setTextWhenNothingSelected("Instrument");
    for (uint32_t row = 0; row <= 75; ++row)
    {
        const std::string_view name = Table::GetInstrumentDisplayName(row);
        if (!name.empty())
            mInstrumentBox.addItem(juce::String(std::string(name)), static_cast<int>(row) + 1);
    }
    mOperationBox.addSectionHeading("Get");
    int id = 1;
    for (const char* text : {"==", ">=", "<=", ">", "<", "!="})
        mOperationBox.addItem(text, id++);
    mOperationBox.addSeparator();
    mOperationBox.addSectionHeading("Set");
    mOperationBox.addItem("=", 7);
    mOperationBox.addItem("New", 8);
    mOperationBox.addListener(this);
    mValueEditor.setInputRestrictions(kValueLength, kValueCharacters);
    for (juce::TextEditor* editor : {&mAffixEditor, &mValueEditor, &mParameter.GetField()})
        editor->setJustification(juce::Justification::centredLeft);
    for (juce::ComboBox* box : {&mPrefixBox, &mAddBox, &mOperationBox, &mInstrumentBox})
        box->setJustificationType(juce::Justification::centred);
    mParameter.SetSlot(0);

    // The variations of an effect that the browser does not list as instruments.
    if (Table::GetInfo(mCore->GetInstrumentId()).category == Table::kEffectCategory)
        if (const Preset::InstrumentVariation* variations = Preset::InstrumentVariations::Find(mCore->GetInstrumentId());
            variations != nullptr && !variations->variationsAreInstruments)
        {
            int item = 1;
            for (const std::string& name : variations->variationNames)
                mVariationBox.addItem(juce::String::fromUTF8(name.c_str()), item++);
            for (juce::Component* c : std::initializer_list<juce::Component*>{&mVariationLabel, &mVariationBox, &mConvertToVariation})
                addAndMakeVisible(*c);
        }

    for (juce::Label* label : {&mAffixLabel, &mFormatLabel, &mInstrumentLabel, &mMacrosLabel, &mParameterLabel,
                               &mDuplicateLabel, &mVariationLabel})
    {
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        // A narrow window's captions are squeezed rather than cut.
        label->setMinimumHorizontalScale(0.5f);
    }
    for (juce::TextButton* button : {&mAffixOk, &mFormat, &mSetInstrument, &mConvertToMulti, &mMacroAll, &mMacro1,
                                     &mMacro2, &mMacro3, &mMacro4, &mCheck, &mAction, &mResetResults, &mDuplicate})
    {
        juce::uint32 colour = 0xFF008000u;
        if (button == &mCheck)
            colour = 0xFF47464Du;
        else if (button == &mResetResults)
            colour = 0xFFFFA500u;
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
    }
    mConvertToVariation.addListener(this);
    // Laid out but never shown: their edits are not offered on this page.
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{&mConvertToMulti, &mDuplicateLabel, &mPresetBox, &mDuplicate})
        addChildComponent(*hidden);
    for (juce::Component* shown : std::initializer_list<juce::Component*>{
             &mAffixLabel, &mAffixEditor, &mPrefixBox, &mAddBox, &mAffixOk, &mFormatLabel, &mFormat, &mInstrumentLabel,
             &mInstrumentBox, &mSetInstrument, &mMacrosLabel, &mMacroAll, &mMacro1, &mMacro2, &mMacro3, &mMacro4,
             &mParameterLabel, &mCheck, &mParameter, &mOperationBox, &mValueEditor, &mAction, &mResetResults})
        addAndMakeVisible(*shown);
    // The first operation reaches comboBoxChanged later, as a change made by the user would.
    mOperationBox.setSelectedId(1, juce::sendNotificationAsync);
}

TabUtils::~TabUtils()
{
    for (juce::TextButton* button : {&mAffixOk, &mFormat, &mSetInstrument, &mConvertToMulti, &mMacroAll, &mMacro1,
                                     &mMacro2, &mMacro3, &mMacro4, &mCheck, &mAction, &mResetResults, &mDuplicate})
        button->setLookAndFeel(nullptr);
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
    g.setColour(juce::Colours::white);
    g.fillRect(0, getHeight() / 8, getWidth(), mLineThickness);
}

void TabUtils::resized()
{
    const int W = getWidth();
    const int d = getHeight() / 32;
    const int c = W / 5;
    const int f = W / 10;
    const juce::Font font(std::min(15.0f, static_cast<float>(d) * 0.75f));
    for (juce::Label* label : {&mAffixLabel, &mFormatLabel, &mInstrumentLabel, &mMacrosLabel, &mParameterLabel,
                               &mDuplicateLabel, &mVariationLabel})
        label->setFont(font);
    mAffixLabel.setBounds(0, 0, c, d);
    mAffixEditor.setBounds(c, 0, f + c, d);
    mPrefixBox.setBounds(2 * c + f, 0, c, d);
    mAddBox.setBounds(3 * c + f, 0, c, d);
    mAffixOk.setBounds(4 * c + f, 0, f, d);
    mFormatLabel.setBounds(0, 2 * d, c, d);
    mFormat.setBounds(2 * c + f, 2 * d, f, d);
    mInstrumentLabel.setBounds(0, 4 * d, c, d);
    mInstrumentBox.setBounds(2 * c + f, 4 * d, 2 * c, d);
    mSetInstrument.setBounds(4 * c + f, 4 * d, f, d);
    mConvertToMulti.setBounds(10, 6 * d, W / 4, d);
    mMacrosLabel.setBounds(W / 2, 6 * d, c, d);
    int x = W / 2 + c;
    for (juce::TextButton* button : {&mMacroAll, &mMacro1, &mMacro2, &mMacro3, &mMacro4})
    {
        button->setBounds(x, 6 * d, W / 20, d);
        x += W / 20;
    }
    mParameterLabel.setBounds(0, 8 * d, W, d + 2 * mLineThickness);
    const int row = 9 * d + 4;
    mCheck.setBounds(0, row, f, d);
    mParameter.setBounds(f, row, c, d);
    mOperationBox.setBounds(f + c, row, c, d);
    mValueEditor.setBounds(f + 2 * c, row, c, d);
    mAction.setBounds(f + 3 * c, row, f, d);
    mResetResults.setBounds(2 * f + 3 * c, row, f, d);
    mDuplicateLabel.setBounds(0, 11 * d + 4, c, d);
    mPresetBox.setBounds(c, 11 * d + 4, f + c, d);
    mDuplicate.setBounds(2 * c + f, 11 * d + 4, f, d);
    mVariationLabel.setBounds(0, 13 * d + 4, c, d);
    mVariationBox.setBounds(c, 13 * d + 4, f + c, d);
    mConvertToVariation.setBounds(2 * c + f, 13 * d + 4, c, d);
}

std::optional<int> TabUtils::ComparisonCode(const std::string& operation)
{
    static const std::pair<const char*, int> codes[] = {{"==", 0}, {"<=", 1}, {">=", 2}, {"<", 3}, {">", 4}, {"!=", 5}};
    for (const auto& [text, code] : codes)
        if (operation == text)
            return code;
    return std::nullopt;
}

std::optional<float> TabUtils::ParseValue(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return static_cast<float>(value);
}

bool TabUtils::RefreshResultList()
{
    Preset::IPresetManager* manager = mCore->GetPresetManager();
    PresetBrowser::PresetBrowserController* browser = manager != nullptr ? manager->FindBrowserController() : nullptr;
    if (browser == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, kNoBrowser);
        return false;
    }
    browser->RefreshResults(false, false);
    return true;
}

void TabUtils::RunAction()
{
    if (!RefreshResultList())
        return;
    const juce::String operation = mOperationBox.getText();
    const std::string parameter = mParameter.GetField().getText().toStdString();
    const std::string valueText = mValueEditor.getText().toStdString();
    SoundDesigner* core = mCore;
    if (IsSetOperation(operation))
    {
        const bool create = operation == "New";
        core->RunTask([core, parameter, valueText, create] { core->SetParameterOnAllPresets(parameter, valueText, create); });
        return;
    }
    const std::optional<float> value = ParseValue(valueText);
    if (!value)
    {
        core->SetStatus(Failure, "Wrong value");
        core->NotifyStateChanged();
        return;
    }
    const std::optional<int> code = ComparisonCode(operation.toStdString());
    if (!code)
        return;
    core->RunTask([core, parameter, mode = *code, v = *value] { core->FilterPresetsByParameter(parameter, mode, v); });
}

void TabUtils::buttonClicked(juce::Button* button)
{
    SoundDesigner* core = mCore;
    if (button == &mAffixOk)
    {
        const bool prefix = mPrefixBox.getSelectedId() != 2;
        const bool add = mAddBox.getSelectedId() != 2;
        const std::string text = mAffixEditor.getText().toStdString();
        core->RunTask([core, prefix, add, text] { core->SetAffix(prefix, add, text); });
    }
    else if (button == &mFormat)
        core->RunTask([core] { core->FormatNameCase(); });
    else if (button == &mSetInstrument)
    {
        // Nothing chosen would give every preset of the pack the id 0, which no product has.
        if (mInstrumentBox.getSelectedId() == 0)
        {
            core->SetStatus(Failure, kChooseInstrument);
            core->NotifyStateChanged();
            return;
        }
        const std::string name = mInstrumentBox.getText().toStdString();
        const int instrument = static_cast<int>(Table::GetInstrumentIdByName(name));
        core->RunTask([core, instrument, name] { core->SetInstrumentId(instrument, name); });
    }
    else if (button == &mMacroAll)
        core->ResetMacros({0, false});
    else if (button == &mMacro1 || button == &mMacro2 || button == &mMacro3 || button == &mMacro4)
    {
        const int64_t index = button == &mMacro1 ? 0 : button == &mMacro2 ? 1 : button == &mMacro3 ? 2 : 3;
        core->ResetMacros({index, true});
    }
    else if (button == &mCheck)
    {
        core->CheckPackInstrument();
        if (core->allPresetsShareInstrument)
            core->SetStatus(Success, "All presets shared the same instrument");
        else
            core->SetStatus(Failure, "All presets doesnt share the same instrument");
    }
    else if (button == &mResetResults)
        RefreshResultList();
    else if (button == &mAction)
        RunAction();
    else if (button == &mConvertToVariation)
    {
        const std::string variation = mVariationBox.getText().toStdString();
        core->RunTask([core, variation] { core->ConvertToVariation(variation); });
    }
    else if (button == &mConvertToMulti)
        core->RunTask([core] { core->ConvertToMulti(); });
    else if (button == &mDuplicate)
    {
        const std::string base = mPresetBox.getText().toStdString();
        core->RunTask([core, base] { core->DuplicateFx(base); });
    }
}

void TabUtils::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mOperationBox)
        return;
    if (IsSetOperation(mOperationBox.getText()))
    {
        mAction.setButtonText("SET");
        mValueEditor.setInputRestrictions(0, {});
    }
    else
    {
        mAction.setButtonText("GET");
        mValueEditor.setInputRestrictions(kValueLength, kValueCharacters);
    for (juce::TextEditor* editor : {&mAffixEditor, &mValueEditor, &mParameter.GetField()})
        editor->setJustification(juce::Justification::centredLeft);
    }
}

void TabUtils::OnPackLoaded()
{
    mPresetBox.clear(juce::dontSendNotification);
    try
    {
        int id = 1;
        for (const PresetDataId& preset : mCore->GetPackPresets())
            if (!preset.mName.empty())
                mPresetBox.addItem(juce::String::fromUTF8(preset.mName.c_str()), id++);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Listing the pack's presets: ", error.what());
    }
}
}
