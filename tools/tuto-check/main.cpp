// Reads every tutorial file below RES_DIR/gui_xml/tutorials the way the tutorial player does
// and prints what it kept: the "Tutorials - " log lines in order, then the tutorials by
// category with their titles, steps, texts, values, signals and zones. Presets are looked for
// in the "preset" folder beside RES_DIR. With --gui, the document is built first (headless)
// so that its constants and parameter names apply. Exit 1 when a file was dropped.
#include "basictools/CLog.h"
#include "basictools/LogCollector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace Velmora::VeziVarozedOra;

namespace
{
int Usage()
{
    std::cerr << "usage: tuto-check RES_DIR [--gui DOC.xml]\n"
                 "Reads the tutorials of RES_DIR/gui_xml/tutorials and prints them by category;\n"
                 "exit 1 when a tutorial file was dropped.\n";
    return 2;
}

void StartLog(LogCollector& lines)
{
    char folder[] = "/tmp/tuto-check-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    const std::string conf = std::string(folder) + "/log.conf";
    std::ofstream(conf) << "LogInRelease 1\ngui warning\n";
    CLog::GetInstance()->InitLog(conf, std::string(folder) + "/log.txt");
    CLog::GetInstance()->SetListener(&lines);
    std::error_code ignored;
    std::filesystem::remove(conf, ignored);
}

void PrintScreen(std::ostream& out, std::size_t index, const TutoScreen& screen)
{
    out << "    step " << index + 1 << " \"" << screen.mTitle << "\" cond "
        << (screen.mCondition == TutoCondition::Next ? "next" : "none");
    if (!screen.mPreset.empty())
        out << " preset " << screen.mPreset;
    if (!screen.mComponents.empty())
        out << " components " << screen.mComponents;
    out << "\n";
    for (const TutoParagraph& text : screen.mTexts)
    {
        const bool known = text.mStyle >= 0 && static_cast<std::size_t>(text.mStyle) < kTutoTextStyleWords.size();
        out << "      text " << (known ? std::string(kTutoTextStyleWords[static_cast<std::size_t>(text.mStyle)]) : "?")
            << " \"" << text.mText << "\"\n";
    }
    for (const TutoParamValue& value : screen.mParamValues)
        out << "      value " << value.mParamId << " = " << value.mValue << (value.mMapped ? " mapped" : " normalized")
            << "\n";
    for (const TutoSignal& signal : screen.mSignals)
        out << "      signal " << signal.mDest << " " << signal.mSlot << " \"" << signal.mValue << "\"\n";
    for (const TutoZone& zone : screen.mZones)
        out << "      zone " << zone.mX << " " << zone.mY << " " << zone.mW << " " << zone.mH << "\n";
}
}

int main(int argc, char** argv)
{
    std::string resources;
    std::string gui;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--gui" && i + 1 < argc)
            gui = argv[++i];
        else if (!argument.empty() && argument[0] != '-' && resources.empty())
            resources = argument;
        else
            return Usage();
    }
    if (resources.empty())
        return Usage();

    // The logger takes std::cout over for its file; the report goes to the console.
    std::ostream report(std::cout.rdbuf());
    LogCollector lines;
    StartLog(lines);
    juce::ScopedJuceInitialiser_GUI juce;

    int result = 0;
    {
        DeclarativeUI::SmartComponent root(DeclarativeUI::UIBuilder::kRootComponentName);
        DeclarativeUI::UIBuilder builder;
        builder.SetRootComponent(&root);
        // A document with the tutorial player but without its widgets still gives its constants.
        builder.SetTolerant(true);
        if (!gui.empty() && !builder.BuildUI(gui, "", false))
        {
            std::cerr << "tuto-check: " << gui << ": " << builder.GetErrorText() << "\n";
            CLog::GetInstance()->RemoveListener(&lines);
            return 2;
        }
        const std::filesystem::path resourcesPath(resources);
        const std::string folder = (resourcesPath / "gui_xml" / "tutorials").string();
        const std::string presets = (resourcesPath.lexically_normal().parent_path() / "preset").string();

        std::vector<TutoFile> files;
        std::vector<Tutorial> tutorials;
        std::vector<int32_t> paramIds;
        bool hasCategories = false;
        TutorialAction::ListTutoFiles(folder, files);
        TutorialAction::GetTutosAndParams(files, tutorials, hasCategories, paramIds, builder.mContext, presets);

        for (const std::string& line : lines.Lines())
            if (const std::size_t at = line.find("Tutorials - "); at != std::string::npos)
            {
                std::string text = line.substr(at);
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                report << text << "\n";
            }
        report << "files " << files.size() << ", tutorials " << tutorials.size() << ", dropped "
               << files.size() - tutorials.size() << "\n";
        report << "categories " << (hasCategories ? "yes" : "no") << "\n";
        report << "parameters";
        for (const int32_t id : paramIds)
            report << " " << id;
        report << "\n";
        // A group's entries are its tutorials in reading order.
        for (const auto& group : TutorialAction::GroupByCategory(tutorials))
        {
            report << "[" << group.first << "]\n";
            for (const Tutorial& tutorial : tutorials)
            {
                if (tutorial.mCategory != group.first)
                    continue;
                report << "  " << tutorial.mName << " \"" << TutorialAction::GetTutoTitle(tutorial.mName) << "\" "
                       << tutorial.mScreens.size() << (tutorial.mScreens.size() == 1 ? " step" : " steps") << "\n";
                for (std::size_t i = 0; i < tutorial.mScreens.size(); ++i)
                    PrintScreen(report, i, tutorial.mScreens[i]);
            }
        }
        result = files.size() != tutorials.size() ? 1 : 0;
    }
    CLog::GetInstance()->RemoveListener(&lines);
    return result;
}
