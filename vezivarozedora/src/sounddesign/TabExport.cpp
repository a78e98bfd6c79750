#include "vezivarozedora/src/sounddesign/TabExport.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
TabExport::TabExport(SoundDesigner* core) : mCore(core)
{
    mFolderLabel.setText("Export Folder: " + juce::String::fromUTF8(mCore->GetExportFolder().c_str()),
                         juce::dontSendNotification);
    mFolderLabel.setJustificationType(juce::Justification::centred);
    mFolderLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(mFolderLabel);
    for (juce::TextButton* button : {&mYaml, &mInApp, &mCsv, &mComments, &mSpellIssues, &mSelectFolder})
    {
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    mFolderChooser = [this](const std::string& title, const juce::File& start,
                            std::function<void(const juce::File&)> done) {
        // Replaces the chooser of the last choice; never a nested modal loop inside a host.
        mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), start, "*", true);
        const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        mChooser->launchAsync(flags, [alive = mAlive, done = std::move(done)](const juce::FileChooser& chooser) {
            if (*alive)
                done(chooser.getResult());
        });
    };
}

TabExport::~TabExport()
{
    *mAlive = false;
    mChooser.reset();
    for (juce::TextButton* button : {&mYaml, &mInApp, &mCsv, &mComments, &mSpellIssues, &mSelectFolder})
        button->setLookAndFeel(nullptr);
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void TabExport::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    for (int i = 0; i < 5; ++i)
        mExports[static_cast<std::size_t>(i)]->setBounds((i * w) / 5, h / 16, w / 5, h / 16);
    mFolderLabel.setBounds(0, 0, w / 2, h / 32);
    mSelectFolder.setBounds(w / 2, 0, w / 2, h / 32);
}

void TabExport::buttonClicked(juce::Button* button)
{
    SoundDesigner* core = mCore;
    if (button == &mYaml)
        core->RunTask([core] { core->ExportYaml(); });
    else if (button == &mInApp)
        core->RunTask([core] { core->ExportInApp(); });
    else if (button == &mCsv)
        core->RunTask([core] { core->ExportCsv(); });
    else if (button == &mComments)
        core->RunTask([core] { core->ExportComments(); });
    else if (button == &mSpellIssues)
        core->RunTask([core] { core->ExportSpellIssues(); });
    else if (button == &mSelectFolder)
        ChooseFolder();
}

void TabExport::ChooseFolder()
{
    const juce::File start(juce::String::fromUTF8(mCore->GetChooserFolder().c_str()));
    mFolderChooser("Choose a directory...", start, [this](const juce::File& chosen) { OnFolderChosen(chosen); });
}

void TabExport::OnFolderChosen(const juce::File& folder)
{
    if (folder == juce::File())
        return;
    const std::string path = folder.getFullPathName().toStdString();
    mFolderLabel.setText("Export path: " + folder.getFullPathName(), juce::dontSendNotification);
    if (Preset::IPresetManager* manager = mCore->GetPresetManager())
        manager->SetTextValue(kExportFolderKey, path, false);
    mCore->SetStatus(Success, "New path : " + mCore->GetExportFolder());
    mCore->NotifyStateChanged();
}
}
