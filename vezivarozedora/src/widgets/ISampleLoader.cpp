/*
 * Takes a file path from a slot and passes it to LoadSample, either directly or after the file has
 * been opened and its duration held against the limits. Refusals on the checked route and standard
 * exceptions on both end in Report, which prefers the popup. The outcome of a load is kept as the
 * status text that SetLoadStatus writes, and that text decides both the answer of
 * LoadSampleChecked and the red frame around the button.
 */
#include "vezivarozedora/src/widgets/ISampleLoader.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"

#include <exception>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

ISampleLoader::ISampleLoader(const std::string& name, WrapperLib::ISamplesManager* manager)
    : Button(name, false), mManager(manager)
{
    // After a throw here the destructor never runs, so it can use mManager without a test.
    if (mManager == nullptr)
        VELMORA_THROW("[SAMPLE LOADER] Unable to find samples manager");
    mManager->AddListener(this);
}

ISampleLoader::~ISampleLoader()
{
    mManager->RemoveListener(this);
}

bool ISampleLoader::RegisterSignals(const std::string& name)
{
    if (name == "SampleLoaded")
    {
        ProvideSignal(name, mSampleLoaded);
        return true;
    }
    return Button::RegisterSignals(name);
}

bool ISampleLoader::RegisterSlots(const std::string& name)
{
    if (name == "FileSelected")
        RegisterSlot<e_void_string>(name, [this](const std::string& path) { FileSelected(path); });
    else if (name == "FileSelectedChecked")
        RegisterSlot<e_void_string>(name, [this](const std::string& path) { FileSelectedChecked(path); });
    else if (name == "FileDeleted")
        RegisterSlot<e_void_void>(name, [this] { FileSelected(std::string()); });
    else
        return Button::RegisterSlots(name);
    return true;
}

void ISampleLoader::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    // Looked up only if popups are enabled by now; enabling them later leaves mPopup null and
    // sends reports to the log.
    if (mShowPopup)
        mPopup = &IMessagePopup::FindFrom(*this);
}

void ISampleLoader::EmitSampleLoaded()
{
    if (mSampleLoaded)
        (*mSampleLoaded)();
}

void ISampleLoader::Report(const std::string& message)
{
    // Without a popup the message is logged only while mShowPopup is on; otherwise it is dropped.
    if (mPopup == nullptr)
    {
        if (mShowPopup)
            VELMORA_LOG("internal", CLog::kError, "[SAMPLE LOADER] ", message);
        return;
    }
    // What the user was told, for a support log.
    VELMORA_LOG("gui", CLog::kNotice, "[SAMPLE LOADER] ", getName().toStdString(), " shows: ", message);
    mPopup->Reset();
    mPopup->SetTitle("Error");
    mPopup->SetMessage(message);
    mPopup->Open("");
}

bool ISampleLoader::LoadSampleChecked(const std::string& path)
{
    // Open comes first because the frame count and rate are read from the opened file; a zero rate
    // must not reach the duration computation.
    if (!mFile.Open(path) || mFile.GetFrames() <= 0 || mFile.GetSampleRate() <= 0)
    {
        Report("An error happened while opening the sample. " + mFile.LastErrorText());
        return false;
    }
    uint64_t duration = 0;
    if (!SampleWidgetMath::DurationMs(mFile.GetFrames(), mFile.GetSampleRate(), duration))
    {
        Report("An error happened while opening the sample. The sample's length is out of range.");
        return false;
    }
    const std::string refusal = SampleWidgetMath::DurationRefusal(duration, mMinimumMs, mMaximumMs);
    if (!refusal.empty())
    {
        Report(refusal);
        return false;
    }
    LoadSample(path);
    // LoadSample returns nothing, so success is read from the status text. The refusals above
    // return without touching that text, which leaves the state of an earlier load as it was.
    return mStatusText.empty();
}

void ISampleLoader::FileSelected(const std::string& path)
{
    try
    {
        LoadSample(path);
    }
    catch (const std::exception& e)
    {
        Report(std::string("An error happened while loading the sample. ") + e.what());
    }
}

void ISampleLoader::FileSelectedChecked(const std::string& path)
{
    try
    {
        LoadSampleChecked(path);
    }
    catch (const std::exception& e)
    {
        Report(std::string("An error happened while opening the sample. ") + e.what());
    }
}

void ISampleLoader::SetLoadStatus(int32_t status, const std::string&)
{
    // An empty sample counts as success, so it clears an earlier error and with it the red frame.
    if (status != WrapperLib::ISamplesManager::kSuccess && status != WrapperLib::ISamplesManager::kEmptySample)
    {
        mStatusText = "Error";
        VELMORA_LOG("internal", CLog::kError, "[SAMPLE LOADER] Error loading sample: ",
                    WrapperLib::ISamplesManager::GetStatusText(status));
    }
    else
    {
        mStatusText.clear();
    }
    repaint();
}

void ISampleLoader::PaintBackground(juce::Graphics& g)
{
    Button::PaintBackground(g);
    // A sample that could not be loaded (a preset's missing file) shows as a red frame.
    if (!mStatusText.empty())
    {
        g.setColour(juce::Colour(0xFFE04040u));
        g.drawRect(getLocalBounds(), 2);
    }
}
}
