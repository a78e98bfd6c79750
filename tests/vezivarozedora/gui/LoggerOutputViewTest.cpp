// The log view: lines coloured by their level word, and a writer thread that logs while the
// message thread is busy, never waiting for it; lines beyond the queue are dropped and
// counted, the text keeps its newest lines, and the view may go while the writer runs.
#include "vezivarozedora/src/widgets/LoggerOutputView.h"

#include "DialogTestSupport.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <future>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora::VeziVarozedOra;

namespace
{
std::vector<int> TokenTypes(const std::string& text)
{
    juce::CodeDocument document;
    document.replaceAllContent(juce::String(text));
    juce::CodeDocument::Iterator source(document);
    LoggerOutputView::CodeTok tokeniser;
    std::vector<int> types;
    while (!source.isEOF())
        types.push_back(tokeniser.readNextToken(source));
    return types;
}

// Logs count lines on a thread asking for real-time priority (kept when refused); the longest
// call in microseconds.
// Logs count lines, or until *stop is set.
std::future<double> LogFromThread(int count, std::atomic<int>* written = nullptr, std::atomic<bool>* stop = nullptr)
{
    return std::async(std::launch::async, [count, written, stop] {
        sched_param priority{};
        priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        double longest = 0.0;
        for (int i = 0; i < count && (stop == nullptr || !stop->load()); ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            CLog::GetInstance()->Log("audio", CLog::kInfo, "block ", i, " rendered");
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, us);
            if (written != nullptr)
                written->store(i + 1, std::memory_order_relaxed);
        }
        return longest;
    });
}

bool Finishes(std::future<double>& writer, int seconds)
{
    return writer.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}
}

TEST(LoggerOutputView, ALineTakesTheColourOfItsLastLevelWord)
{
    EXPECT_EQ(TokenTypes("x | gui | error | a\n"
                         "  continued\n"
                         "x | gui | info | fine\n"
                         "x | gui | info | a warning here\n"
                         "x | audio | debug | d\n"
                         "x | gui | except | e\n"
                         "x | gui | assert | z\n"
                         "x | gui | notice | n"),
              (std::vector<int>{4, 4, 1, 3, 0, 5, 6, 2}));
    LoggerOutputView::CodeTok tokeniser;
    const auto scheme = tokeniser.getDefaultColourScheme();
    ASSERT_EQ(scheme.types.size(), 7);
    const std::pair<const char*, juce::uint32> colours[] = {
        {"debug", 0xFF0000FFu}, {"info", 0xFF000000u},   {"notice", 0xFF000000u}, {"warning", 0xFFFFA500u},
        {"error", 0xFFFF0000u}, {"except", 0xFF800080u}, {"assert", 0xFFFF0000u},
    };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(scheme.types.getReference(i).name, colours[i].first);
        EXPECT_EQ(scheme.types.getReference(i).colour, juce::Colour(colours[i].second));
    }
}

TEST(LoggerOutputView, AWriterNeverWaitsForABusyMessageThread)
{
    SolvaneTest::LogCapture log("LogInRelease 1\naudio info\n");
    std::unique_ptr<juce::Component> holder;
    auto view = LoggerOutputView::Create("Log");
    auto* logView = dynamic_cast<LoggerOutputView*>(view.get());
    ASSERT_NE(logView, nullptr);
    logView->setBounds(0, 0, 600, 300);

    // The message thread is this one, and it dispatches nothing until the writer is done.
    constexpr int kLines = 100000;
    std::future<double> writer = LogFromThread(kLines);
    ASSERT_TRUE(Finishes(writer, 120)) << "the writer waited for the message thread";
    const double longest = writer.get();
    std::cerr << "[ MEASURE  ] longest log call with the view open: " << longest
              << " us (the logger's formatting and console write included)" << std::endl;
    testing::Test::RecordProperty("longest_log_call_us", std::to_string(longest));

    logView->DrainQueue();
    const std::size_t kept = LoggerOutputView::LineQueue::kCapacity;
    EXPECT_EQ(logView->GetDroppedLines(), kLines - kept);
    const juce::CodeDocument& text = logView->GetDocument();
    EXPECT_EQ(text.getNumLines(), static_cast<int>(kept) + 2) << "the kept lines, the note and the open last line";
    EXPECT_TRUE(text.getLine(0).contains("block 0 rendered"));
    EXPECT_TRUE(text.getLine(static_cast<int>(kept) - 1).contains("block " + juce::String(kept - 1) + " rendered"));
    EXPECT_TRUE(text.getLine(static_cast<int>(kept)).contains(juce::String(kLines - kept) + " lines dropped"));

    // The view's own part of a call, from a thread, with the queue draining on this one.
    const std::string line = "[LOG] 12     | 4242  | audio           | info   | block 1 rendered\n";
    std::atomic<bool> done{false};
    auto own = std::async(std::launch::async, [&] {
        double longestAppend = 0.0;
        for (int i = 0; i < kLines; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            logView->Append(line);
            longestAppend = std::max(
                longestAppend, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        done = true;
        return longestAppend;
    });
    while (!done.load())
        logView->DrainQueue();
    const double longestAppend = own.get();
    std::cerr << "[ MEASURE  ] longest Append of the view alone: " << longestAppend << " us" << std::endl;
    logView->DrainQueue();
    EXPECT_EQ(text.getNumLines(), LoggerOutputView::kMaxLines + 1);
}

TEST(LoggerOutputView, TheTextKeepsItsNewestLines)
{
    SolvaneTest::LogCapture log("LogInRelease 1\naudio info\n");
    auto view = LoggerOutputView::Create("Log");
    auto* logView = dynamic_cast<LoggerOutputView*>(view.get());
    ASSERT_NE(logView, nullptr);
    // Drained often enough that nothing is dropped: batches smaller than the queue.
    int next = 0;
    for (int batch = 0; batch < 6; ++batch)
    {
        for (int i = 0; i < 1000; ++i, ++next)
            CLog::GetInstance()->Log("audio", CLog::kInfo, "line ", next);
        logView->DrainQueue();
    }
    EXPECT_EQ(logView->GetDroppedLines(), 0u);
    const juce::CodeDocument& text = logView->GetDocument();
    EXPECT_EQ(text.getNumLines(), LoggerOutputView::kMaxLines + 1);
    EXPECT_TRUE(text.getLine(0).contains("line 2000")) << text.getLine(0);
    EXPECT_TRUE(text.getLine(LoggerOutputView::kMaxLines - 1).contains("line 5999"));
}

TEST(LoggerOutputView, ClosingTheViewWhileAThreadLogsIsClean)
{
    SolvaneTest::LogCapture log("LogInRelease 1\naudio info\n");
    auto view = LoggerOutputView::Create("Log");
    view->setBounds(0, 0, 400, 200);
    std::atomic<int> written{0};
    std::atomic<bool> stop{false};
    // The writer goes on until told to stop: on a loaded machine a fixed count could run out
    // before the message thread gets to close the view.
    std::future<double> writer = LogFromThread(std::numeric_limits<int>::max(), &written, &stop);
    // The message thread drains for a moment, then closes the view mid-stream.
    while (written.load() < 1000)
        std::this_thread::yield();
    SolvaneTest::Pump(5);
    const int atClose = written.load();
    EXPECT_NE(writer.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "closed mid-stream";
    view.reset();
    // Lines logged after the close must not reach the destroyed view.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (written.load() < atClose + 1000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GE(written.load(), atClose + 1000) << "the writer went on after the close";
    stop = true;
    ASSERT_TRUE(Finishes(writer, 120));
    const double longest = writer.get();
    std::cerr << "[ MEASURE  ] closed after " << atClose << " lines; longest log call: " << longest << " us"
              << std::endl;
    // The logger has no listener left: a line after the close goes nowhere near the view.
    CLog::GetInstance()->Log("audio", CLog::kInfo, "after the view");
    EXPECT_EQ(log.Count("audio", CLog::kInfo, "after the view"), 0) << "the view had replaced the listener";
}

TEST(LoggerOutputView, Snapshot)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui debug\n");
    auto view = LoggerOutputView::Create("Log");
    view->setBounds(0, 0, 520, 160);
    CLog::GetInstance()->Log("gui", CLog::kDebug, "Add Listeners for widget Cutoff");
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Gui change to 0.5 - update value for parameter Cutoff id:12");
    CLog::GetInstance()->Log("gui", CLog::kWarning, "Trying to use a checkbox in a popup that does not have it.");
    CLog::GetInstance()->Log("gui", CLog::kError, "Colour accent not found");
    CLog::GetInstance()->Log("gui", CLog::kNotice, "Rebuild requested");
    auto* logView = dynamic_cast<LoggerOutputView*>(view.get());
    logView->DrainQueue();
    SolvaneTest::Pump(100); // the editor lays its lines out from the message queue
    SolvaneTest::SaveSnapshot(view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f), "log-view.png");
    EXPECT_EQ(logView->GetDocument().getNumLines(), 6);
    // Each level in its colour: the error line has red ink, the warning line orange.
    const juce::Image shot = view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f);
    const auto hasInk = [&](int line, juce::Colour colour) {
        const int lineHeight = logView->GetEditor().getLineHeight();
        for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const juce::Colour c = shot.getPixelAt(x, y);
                if (std::abs(c.getRed() - colour.getRed()) < 40 && std::abs(c.getGreen() - colour.getGreen()) < 40 &&
                    std::abs(c.getBlue() - colour.getBlue()) < 40)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasInk(0, juce::Colour(0xFF0000FFu))) << "debug in blue";
    EXPECT_TRUE(hasInk(2, juce::Colour(0xFFFFA500u))) << "warning in orange";
    EXPECT_TRUE(hasInk(3, juce::Colour(0xFFFF0000u))) << "error in red";
    EXPECT_FALSE(hasInk(1, juce::Colour(0xFFFF0000u))) << "info is not red";
}
