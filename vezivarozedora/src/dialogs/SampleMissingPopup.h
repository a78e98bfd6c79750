#pragma once

#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class TextBox;

// The list of missing samples ("sample-missing-popup"): one row per sample with its path and a
// "Locate" button ("Reimport" in copy mode), fed by the samples managers it listens to. It opens
// with its first row and closes with its last. Locate points the sample at a chosen file; in
// copy mode the file is copied to where the sample is expected, which must lie inside the
// managing instrument's samples folder, and a different file already there is never replaced.
// Message thread only.
class SampleMissingPopup : public VTopLevelComponent,
                           public WrapperLib::ISamplesManager::IListener,
                           public juce::MessageListener
{
public:
    // The chooser's request, posted so the chooser never opens inside the click.
    class LocateMessage : public juce::Message
    {
    public:
        LocateMessage(uint32_t id, std::string path) : mId(id), mPath(std::move(path)) {}
        const uint32_t mId;
        const std::string mPath;
    };

    struct RowLook
    {
        juce::Colour mTextBoxText{0xFF000000u};
        juce::Colour mTextBoxBackground{0xFFFFFFFFu};
        juce::Font mTextBoxFont;
        juce::Colour mButtonText{0xFF000000u};
        juce::Colour mButtonBackground{0xFFFFFFFFu};
        juce::Colour mButtonHover{0x00FFFFFFu};
        juce::Font mButtonFont;
        bool mHasFonts = false;
    };

    SampleMissingPopup(const std::string& name, const RowLook& look, bool copyMode);
    ~SampleMissingPopup() override;

    // The factory of "sample-missing-popup". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const Node* node, const std::string& name,
                                                                 XMLReadContext& context);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // Once per manager; the popup stops listening when it is destroyed.
    void AddSource(WrapperLib::ISamplesManager* manager);
    // Before the manager goes: the popup stops listening to it and drops the rows of its samples.
    void RemoveSource(WrapperLib::ISamplesManager* manager);
    bool HasSource(const WrapperLib::ISamplesManager* manager) const;

    void SampleChanged(uint32_t sampleParamId, int32_t status, const std::string& path) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void handleMessage(const juce::Message& message) override;

    // Asks for the file of a sample and hands it to done (none when cancelled). The chooser is
    // shown without a modal loop of its own: inside a host that loop would wait on the host.
    virtual void ChooseFile(const std::string& title, const std::string& start, const std::string& pattern,
                            std::function<void(std::optional<std::string>)> done);
    // What follows a chosen file for the sample at path: copy (in copy mode) and resolve every
    // row of that path. False when the copy was refused (nothing written, nothing resolved).
    bool Locate(uint32_t id, const std::string& path, const std::string& chosen);
    // "*.wav;*.aif" from the managing source's extensions, "*" without any.
    std::string GetPattern(uint32_t id) const;

    struct Row
    {
        uint32_t mId;
        std::string mPath;
    };
    const std::vector<Row>& GetRows() const { return mRows; }
    Button* GetRowButton(std::size_t index) const { return mRowButtons.at(index).get(); }
    TextBox* GetRowTextBox(std::size_t index) const { return mRowTextBoxes.at(index).get(); }
    bool IsCopyMode() const { return mCopyMode; }
    // The reason of the last refused copy, for the developer's log and the tests.
    const std::string& GetLastRefusal() const { return mLastRefusal; }

private:
    struct Source
    {
        WrapperLib::ISamplesManager* mManager;
        std::vector<uint32_t> mIds;
    };

    WrapperLib::ISamplesManager* FindSource(uint32_t id) const;
    void RemoveRow(std::size_t index);
    void AddRow(uint32_t id, const std::string& path);
    int ComputeHeight() const;
    void FitHeight();
    // The destination in copy mode, or none with the reason in mLastRefusal.
    std::optional<std::string> CopyIntoSamplesFolder(uint32_t id, const std::string& path, const std::string& chosen);

    bool mCopyMode;
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<Button>> mRowButtons;
    std::vector<std::unique_ptr<TextBox>> mRowTextBoxes;
    std::vector<Source> mSources;
    double mTopProportion = 0.0;
    double mBottomProportion = 0.0;
    double mRowProportion = 0.0;
    double mTextBoxFontProportion = 1.0;
    double mButtonFontProportion = 1.0;
    DeclarativeUI::SmartComponent* mTop = nullptr;
    DeclarativeUI::SmartComponent* mBottom = nullptr;
    Button* mOk = nullptr;
    RowLook mLook;
    bool mLayingOut = false;
    bool mHandled = false;
    std::string mLastRefusal;
    // The chooser on screen, if any; a new one replaces it.
    std::unique_ptr<juce::FileChooser> mChooser;
};
}
