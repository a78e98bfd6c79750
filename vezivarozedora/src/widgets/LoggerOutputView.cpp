/*
 * Carries log lines from the logging thread into a read-only code editor. Append copies a line
 * into LineQueue; the timer drains the queue on the message thread, adds the text at the end of
 * the document and trims the oldest lines, while CodeTok colours them. Create registers the view
 * with the logger only once it is fully built, and the destructor unregisters it before anything
 * else is taken down.
 */
#include "vezivarozedora/src/widgets/LoggerOutputView.h"

#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
namespace
{
struct TokenStyle
{
    const char* mName;
    juce::uint32 mColour;
};
// Rows are indexed by TokenType, so their order must match the enum. The name serves both as the
// word searched for in a line and as the name of its colour.
constexpr TokenStyle kTokenStyles[LoggerOutputView::CodeTok::kTypeCount] = {
    {"debug", 0xFF0000FFu},  {"info", 0xFF000000u},   {"notice", 0xFF000000u}, {"warning", 0xFFFFA500u},
    {"error", 0xFFFF0000u},  {"except", 0xFF800080u}, {"assert", 0xFFFF0000u},
};
}

int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    juce::String line;
    while (!source.isEOF())
    {
        const juce::juce_wchar c = source.nextChar();
        if (c == '\n')
            break;
        line += c;
    }
    // There is no break, so the last matching row wins: a line with both "info" and "error"
    // becomes an error. The search is case-sensitive.
    for (int type = 0; type < kTypeCount; ++type)
        if (line.contains(kTokenStyles[type].mName))
            mCurrentType = type;
    return mCurrentType;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    // The editor looks colours up by token type as an index, so they have to be added in table
    // order.
    for (const TokenStyle& style : kTokenStyles)
        scheme.set(style.mName, juce::Colour(style.mColour));
    return scheme;
}

// All slots, about 1 MB, are allocated once here, so Push never has to allocate.
LoggerOutputView::LineQueue::LineQueue() : mSlots(std::make_unique<Slot[]>(kCapacity)) {}

bool LoggerOutputView::LineQueue::Push(std::string_view line) noexcept
{
    // Only the writer changes mWrite, so its own value needs no ordering. The acquire on mRead
    // pairs with the release in Drain: a slot is reused only after its text has been copied out.
    const std::size_t write = mWrite.load(std::memory_order_relaxed);
    const std::size_t read = mRead.load(std::memory_order_acquire);
    // Both indices grow without being wrapped to the capacity, so their difference is the number
    // of queued lines; the mask below picks the slot, index 2049 using slot 1.
    if (write - read >= kCapacity)
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    Slot& slot = mSlots[write & (kCapacity - 1)];
    const std::size_t length = std::min(line.size(), kLineBytes);
    std::memcpy(slot.mText, line.data(), length);
    slot.mLength = static_cast<uint32_t>(length);
    // The release publishes the slot's text and length together with the new index.
    mWrite.store(write + 1, std::memory_order_release);
    return true;
}

std::size_t LoggerOutputView::LineQueue::Drain(std::string& text)
{
    // A snapshot: lines pushed while the loop runs wait for the next drain.
    const std::size_t write = mWrite.load(std::memory_order_acquire);
    std::size_t read = mRead.load(std::memory_order_relaxed);
    const std::size_t taken = write - read;
    for (; read != write; ++read)
    {
        const Slot& slot = mSlots[read & (kCapacity - 1)];
        text.append(slot.mText, slot.mLength);
        // A cut line has lost its line feed and an empty one never had any; adding it here makes
        // each slot at least one line of text.
        if (slot.mLength == 0 || slot.mText[slot.mLength - 1] != '\n')
            text += '\n';
    }
    mRead.store(read, std::memory_order_release);
    return taken;
}

LoggerOutputView::LoggerOutputView(const std::string& name) : SmartComponent(name)
{
    mDocument.setNewLineCharacters("\r\n");
    mEditor = std::make_unique<juce::CodeEditorComponent>(mDocument, &mTokeniser);
    mEditor->setReadOnly(true);
    mEditor->setLineNumbersShown(false);
    // The level colours are dark: they are read on white.
    mEditor->setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
    mEditor->setColour(juce::CodeEditorComponent::highlightColourId, juce::Colour(0xFFB8D0F0u));
    mEditor->setColour(juce::CaretComponent::caretColourId, juce::Colours::black);
    addAndMakeVisible(*mEditor);
    startTimer(kDrainIntervalMs);
}

LoggerOutputView::~LoggerOutputView()
{
    CLog::GetInstance()->RemoveListener(this);
    stopTimer();
    // The editor refers to the document and the tokeniser, so it goes while both still exist.
    mEditor.reset();
}

std::unique_ptr<DeclarativeUI::SmartComponent> LoggerOutputView::Create(const std::string& name)
{
    auto view = std::make_unique<LoggerOutputView>(name);
    CLog::GetInstance()->SetListener(view.get());
    return view;
}

void LoggerOutputView::Append(const std::string& line)
{
    // The result can be ignored: a refused line is counted in the queue and reported by the next
    // DrainQueue.
    mQueue.Push(line);
}

void LoggerOutputView::DrainQueue()
{
    std::string text;
    mQueue.Drain(text);
    // Taken after the drain, so the notice stands below the lines that did get through.
    if (const uint64_t dropped = mQueue.TakeDropped(); dropped != 0)
    {
        mDroppedTotal += dropped;
        text += "[LOG] " + std::to_string(dropped) + " lines dropped: the log view could not keep up\n";
    }
    if (text.empty())
        return;
    // At the end, not at the caret: a click in the text must not put later lines before earlier ones.
    mDocument.insertText(mDocument.getNumCharacters(), Utf8ToJuce(text));
    // One line is left open after the last line feed.
    const int excess = mDocument.getNumLines() - 1 - kMaxLines;
    if (excess > 0)
        mDocument.deleteSection(0, juce::CodeDocument::Position(mDocument, excess, 0).getPosition());
    // The document records each insertion and deletion for undo; without this the trimmed text
    // would pile up there.
    mDocument.clearUndoHistory();
    // Also scrolls, so the view follows the newest line.
    mEditor->moveCaretToEnd(false);
}

void LoggerOutputView::timerCallback()
{
    DrainQueue();
}

void LoggerOutputView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mEditor->setBounds(0, 0, getWidth(), getHeight());
}
}
