#include "vezivarozedora/src/sounddesign/TabPresetValidator.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/sounddesign/GroupPresetToValidate.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
constexpr const char* kLineEnd = "\r\n";
constexpr int kExportHeight = 40;

std::string WithoutCommas(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

void WriteResultRows(std::string& out, const PresetValidator& list)
{
    for (const auto& [kind, results] : list.GetResults())
    {
        for (const ValidationResult& result : results)
        {
            const PresetDataId& id = result.preset.mId;
            out += id.mName + "," + id.mSoundDesigner + "," + id.mPack + ",";
            if (id.mInstrumentId < Preset::InstrumentTable::kNoInstrumentId)
                out += Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId);
            out += "," + id.mType;
            out += "," + WithoutCommas(id.mComment);
            out += "," + WithoutCommas(ResultKinds::GetDisplayText(kind));
            out += "," + WithoutCommas(result.message);
            for (const auto& [category, names] : id.mCharacteristics)
            {
                out += ", ";
                for (std::size_t i = 0; i < names.size(); ++i)
                    out += (i == 0 ? "" : ", ") + names[i];
            }
            out += kLineEnd;
        }
    }
}

// The user area of the main display: the width the page's two sections share out.
int MainDisplayWidth()
{
    const juce::Displays::Display* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return main != nullptr ? main->userArea.getWidth() : -1;
}
}

TabPresetValidator::TabPresetValidator(SoundDesigner* core, float width, float height) : mCore(core)
{
    for (juce::GroupComponent* frame : {&mWarningsFrame, &mErrorsFrame})
    {
        frame->setColour(juce::GroupComponent::outlineColourId, juce::Colour(0xFF808080u));
        frame->setColour(juce::GroupComponent::textColourId, juce::Colours::white);
        frame->setTextLabelPosition(juce::Justification::centred);
        addAndMakeVisible(*frame);
    }
    mExport.addListener(this);
    mExport.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
    mExport.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mExport.setLookAndFeel(&mLookAndFeel);
    addAndMakeVisible(mExport);
    setSize(static_cast<int>(width), static_cast<int>(height));
    for (auto [viewport, container] : {std::pair{&mWarningsViewport, &mWarningsContainer},
                                       std::pair{&mErrorsViewport, &mErrorsContainer}})
    {
        viewport->setViewedComponent(container, false);
        viewport->setLookAndFeel(&mLookAndFeel);
        viewport->setScrollBarThickness(10);
        addAndMakeVisible(*viewport);
    }
    mSaveChooser = [this](const std::string& title, const juce::File& start, const std::string& pattern,
                          std::function<void(const juce::File&)> done) {
        mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), start,
                                                       juce::String::fromUTF8(pattern.c_str()), true);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;
        // Never a nested modal loop inside a host.
        mChooser->launchAsync(flags, [alive = mAlive, done = std::move(done)](const juce::FileChooser& chooser) {
            if (*alive)
                done(chooser.getResult());
        });
    };
    mCore->AddObserver(this);
}

TabPresetValidator::~TabPresetValidator()
{
    *mAlive = false;
    mChooser.reset();
    mWarningsViewport.setViewedComponent(nullptr, false);
    mErrorsViewport.setViewedComponent(nullptr, false);
    mWarningsViewport.setLookAndFeel(nullptr);
    mErrorsViewport.setLookAndFeel(nullptr);
    mExport.setLookAndFeel(nullptr);
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void TabPresetValidator::OnStateChanged(const int& currentTab)
{
    if (currentTab != 0)
        return;
    mErrorsContainer.Clear();
    mWarningsContainer.Clear();
    bool any = false;
    {
        // The lists are written by the validation task.
        std::lock_guard<std::mutex> lock(mCore->GetValidationLock());
        if (!mCore->GetWarnings().GetResults().empty())
        {
            BuildGroups(mWarningsContainer, mCore->GetWarnings());
            any = true;
        }
        if (!mCore->GetErrors().GetResults().empty())
        {
            BuildGroups(mErrorsContainer, mCore->GetErrors());
            any = true;
        }
    }
    if (any)
        resized();
}

void TabPresetValidator::BuildGroups(PresetValidatorContainer& container, const PresetValidator& list)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    int y = 0;
    for (const auto& [kind, results] : list.GetResults())
    {
        auto group = std::make_unique<GroupPresetToValidate>(kind, results, kind <= ResultKinds::kFavorite, mCore,
                                                             w - 30.0f, h * 0.5f, this);
        const int height = group->getHeight();
        group->setBounds(0, y, getWidth() - 30, height);
        group->SetRelayout([this] { resized(); });
        container.Add(std::move(group));
        y += height;
    }
    container.setSize(getWidth(), y);
}

juce::Rectangle<int> TabPresetValidator::SectionBounds(bool errors, bool alone, bool wide, int width, int height)
{
    if (alone)
        return {0, 0, width, height - kExportHeight};
    if (wide)
        return {errors ? 0 : width / 2, 0, width / 2, height - kExportHeight};
    return {0, errors ? 0 : height / 2 - 20, width, height / 2 - 20};
}

void TabPresetValidator::LayoutSection(bool errors, bool alone, bool wide)
{
    const juce::Rectangle<int> area = SectionBounds(errors, alone, wide, getWidth(), getHeight());
    juce::GroupComponent& frame = errors ? mErrorsFrame : mWarningsFrame;
    juce::Viewport& viewport = errors ? mErrorsViewport : mWarningsViewport;
    PresetValidatorContainer& container = errors ? mErrorsContainer : mWarningsContainer;
    frame.setBounds(area);
    viewport.setBounds(area.getX() + 15, area.getY() + 15, area.getWidth() - 15, area.getHeight() - 30);
    int y = 0;
    for (const auto& group : container.GetGroups())
    {
        group->setBounds(0, y, area.getWidth() - 30, group->getHeight());
        y += group->getHeight();
    }
    container.setBounds(15, 15, area.getWidth() - 30, y);
}

void TabPresetValidator::resized()
{
    const int errors = static_cast<int>(mErrorsContainer.GetGroups().size());
    const int warnings = static_cast<int>(mWarningsContainer.GetGroups().size());
    const int userWidth = MainDisplayWidth();
    const bool wide = userWidth >= 0 && getWidth() >= userWidth / 2;
    const auto show = [](bool shown, juce::Component& a, juce::Component& b, juce::Component& c) {
        a.setVisible(shown);
        b.setVisible(shown);
        c.setVisible(shown);
    };
    show(errors > 0, mErrorsFrame, mErrorsViewport, mErrorsContainer);
    if (errors > 0)
        LayoutSection(true, warnings == 0, wide);
    show(warnings > 0, mWarningsFrame, mWarningsViewport, mWarningsContainer);
    if (warnings > 0)
        LayoutSection(false, errors == 0, wide);
    mExport.setBounds(0, getHeight() - kExportHeight, getWidth(), kExportHeight);
}

void TabPresetValidator::DeselectOtherGroups(const GroupPresetToValidate* keep)
{
    for (PresetValidatorContainer* container : {&mErrorsContainer, &mWarningsContainer})
        for (const auto& group : container->GetGroups())
            if (group.get() != keep)
                group->GetListBox().deselectAllRows();
}

void TabPresetValidator::buttonClicked(juce::Button* button)
{
    if (button == &mExport)
        ExportValidationResults();
}

void TabPresetValidator::ExportValidationResults()
{
    // JUCE's chooser reads its pattern as wildcards.
    const juce::File start(juce::String::fromUTF8(mCore->GetChooserFolder().c_str()));
    mSaveChooser("Export validation results", start, "*.csv", [this](const juce::File& chosen) {
        if (chosen == juce::File())
            return;
        if (!WriteResults(chosen.getFullPathName().toStdString(), std::time(nullptr)))
            CLog::GetInstance()->Log("gui", CLog::kError, "Could not write the validation results to ",
                                     chosen.getFullPathName().toStdString());
    });
}

std::string TabPresetValidator::FormatResults(const std::string& pack, std::time_t when, const PresetValidator& errors,
                                              const PresetValidator& warnings)
{
    char date[128] = {};
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(date, sizeof date, "%c", &local);
    std::string out = "Validation of bank " + pack + " on " + date + kLineEnd;
    out += kLineEnd;
    out += std::string("Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles") + kLineEnd;
    WriteResultRows(out, errors);
    out += kLineEnd;
    WriteResultRows(out, warnings);
    out += kLineEnd;
    return out;
}

bool TabPresetValidator::WriteResults(const std::string& path, std::time_t when)
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(mCore->GetValidationLock());
        text = FormatResults(mCore->GetSelectedPack(), when, mCore->GetErrors(), mCore->GetWarnings());
    }
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temporary = target.parent_path() / (target.filename().string() + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        out.close();
        if (!out)
        {
            std::error_code error;
            fs::remove(temporary, error);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (!error)
        return true;
    fs::remove(temporary, error);
    return false;
}
}
