/*
 * Manages a single picker window per process, remembered with its owner in two file-level
 * variables that the destructor clears. A colour change goes from the picker into the selected
 * entry, then to the file, and last out through the signal, so listeners run after the list is
 * updated and the write was attempted.
 */
#include "vezivarozedora/src/DeclarativeUI/ColorSelector.h"

#include "basictools/CLog.h"
#include "basictools/SafeFile.h"
#include "platform/KnownFolders.h"

#include <utility>

namespace Velmora::VeziVarozedOra
{
namespace
{
ColorSelector* sInstance = nullptr;
const void* sOwner = nullptr;
}

ColorSelector* ColorSelector::Open(const void* owner)
{
    // The destructor resets both variables, so this must come before the new window is stored.
    // Deleting null does nothing.
    delete sInstance;
    sInstance = new ColorSelector();
    sOwner = owner;
    sInstance->SetUp();
    return sInstance;
}

void ColorSelector::CloseFor(const void* owner)
{
    if (sInstance != nullptr && sOwner == owner)
        delete sInstance;
}

ColorSelector* ColorSelector::GetInstance()
{
    return sInstance;
}

ColorSelector::ColorSelector()
    : juce::DocumentWindow(kTitle, juce::Colour(0xFFFFFFFFu), juce::DocumentWindow::allButtons, true)
{
    mSelector.addChangeListener(this);
    RegisterSignal(kColorChanged, &mColorChanged);
}

ColorSelector::~ColorSelector()
{
    // A window constructed without Open is not the shared one and leaves these variables alone.
    if (sInstance == this)
    {
        sInstance = nullptr;
        sOwner = nullptr;
    }
    // The picker outlives nothing of ours: it must not report to a window being destroyed.
    mSelector.removeChangeListener(this);
    // The picker is a member that the window does not own as content, so it is detached before
    // member destruction reaches it.
    clearContentComponent();
}

void ColorSelector::SetUp()
{
    mEntries = {Entry{0xFFFF0000u, "MyColor"}};
    mCurrent = 0;
    setVisible(true);
    setContentNonOwned(&mSelector, false);
    setResizable(true, false);
    setSize(400, 200);
    mSelector.setSize(mSelector.getWidth(), getHeight() * 2);
    SelectCurrentEntry();
}

void ColorSelector::SetEntries(std::vector<Entry> entries, int current)
{
    mEntries = std::move(entries);
    // An empty list selects nothing. Other indexes are stored unchecked, which is why the readers
    // test the range first.
    mCurrent = mEntries.empty() ? -1 : current;
}

void ColorSelector::SelectCurrentEntry()
{
    if (mCurrent < 0 || static_cast<std::size_t>(mCurrent) >= mEntries.size())
        return;
    const Entry& entry = mEntries[static_cast<std::size_t>(mCurrent)];
    setName(std::string(kTitle) + " : " + entry.mName);
    // Sent without notification: selecting an entry would otherwise count as a change and rewrite
    // the file.
    mSelector.setCurrentColour(juce::Colour(entry.mColour), juce::dontSendNotification);
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (mCurrent >= 0 && static_cast<std::size_t>(mCurrent) < mEntries.size())
    {
        juce::Colour colour = mSelector.getCurrentColour();
        // Without an alpha slider the colour is forced opaque: 0x80112233 is stored as 0xFF112233.
        if ((kSelectorFlags & juce::ColourSelector::showAlphaChannel) == 0)
            colour = colour.withAlpha(static_cast<juce::uint8>(255));
        mEntries[static_cast<std::size_t>(mCurrent)].mColour = colour.getARGB();
    }
    WriteColourFile();
    mColorChanged();
}

void ColorSelector::Step(int delta)
{
    const int n = static_cast<int>(mEntries.size());
    if (n == 0)
        return;
    // Adding n keeps the index from going negative: with three entries, stepping back from 0 gives
    // -1, then 2.
    mCurrent = ((mCurrent + delta) % n + n) % n;
    SelectCurrentEntry();
}

bool ColorSelector::keyPressed(const juce::KeyPress&)
{
    if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::backspaceKey))
        Step(-1);
    else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        Step(1);
    return true;
}

void ColorSelector::closeButtonPressed()
{
    // Closing only hides the window; the instance and its entries remain until it is deleted.
    setVisible(false);
}

std::string ColorSelector::FormatLine(const Entry& entry)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    juce::uint32 value = entry.mColour;
    // The body runs at least once, so colour 0 gives "0". Digits come lowest first and are put in
    // front: 0x0000FF00 gives "ff00".
    do
    {
        hex.insert(hex.begin(), kDigits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    return entry.mName + " : " + hex + "\n";
}

std::string ColorSelector::ColourFilePath()
{
    return ::Platform::KnownFolders::Desktop() + "/" + kFileName;
}

void ColorSelector::WriteColourFile() const
{
    std::string text;
    for (const Entry& entry : mEntries)
        text += FormatLine(entry);
    const std::string file = ColourFilePath();
    std::string error;
    if (!SafeFile::Write(file, text, error))
        CLog::GetInstance()->Log("gui", CLog::kWarning, "Can't write the colour list ", file, ": ", error);
}
}
