#pragma once

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Velmora::VeziVarozedOra
{
// The running instrument's log inside the editor ("logger_output"): every line the logger
// writes, coloured by the level word it carries. The logger may write from any thread, the
// audio thread included, so a line only goes into a bounded lock-free queue there (dropped
// when the queue is full, and counted); a message-thread timer moves the queue into the text,
// which keeps the newest kMaxLines lines. Everything else is message thread only.
class LoggerOutputView : public DeclarativeUI::SmartComponent, public CLog::Output, private juce::Timer
{
public:
    static constexpr int kMaxLines = 4000;
    static constexpr int kDrainIntervalMs = 40;

    // One line per token, of the type of the last level word of the table found in it; a line
    // without one keeps the type of the line before.
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        enum TokenType : int
        {
            kDebug = 0,
            kInfo,
            kNotice,
            kWarning,
            kError,
            kExcept,
            kAssert,
            kTypeCount,
        };
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    private:
        int mCurrentType = 0;
    };

    // Lines from whichever thread the logger serialises (one writer at a time) to the
    // message thread: fixed slots, no lock, no allocation on the writer's side.
    class LineQueue
    {
    public:
        static constexpr std::size_t kCapacity = 2048; // a power of two
        static constexpr std::size_t kLineBytes = 480;

        LineQueue();
        // False (and counted as dropped) when full; a longer line is cut.
        bool Push(std::string_view line) noexcept;
        // Appends every queued line to text; the number of lines taken.
        std::size_t Drain(std::string& text);
        uint64_t TakeDropped() noexcept { return mDropped.exchange(0, std::memory_order_relaxed); }

    private:
        struct Slot
        {
            uint32_t mLength = 0;
            char mText[kLineBytes];
        };
        std::unique_ptr<Slot[]> mSlots;
        std::atomic<std::size_t> mWrite{0};
        std::atomic<std::size_t> mRead{0};
        std::atomic<uint64_t> mDropped{0};
    };

    explicit LoggerOutputView(const std::string& name);
    // Leaves the logger without a listener (waiting for a line being delivered) before any
    // member goes.
    ~LoggerOutputView() override;

    // The factory of "logger_output": the view becomes the logger's listener.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const std::string& name);

    // CLog::Output, on the logging thread: never blocks.
    void Append(const std::string& line) override;

    // Moves the queued lines into the text now (the timer does it every kDrainIntervalMs).
    void DrainQueue();

    void LayoutChildren() override;

    juce::CodeDocument& GetDocument() { return mDocument; }
    juce::CodeEditorComponent& GetEditor() { return *mEditor; }
    uint64_t GetDroppedLines() const { return mDroppedTotal; }

private:
    void timerCallback() override;

    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    std::unique_ptr<juce::CodeEditorComponent> mEditor;
    LineQueue mQueue;
    uint64_t mDroppedTotal = 0;
};
}
