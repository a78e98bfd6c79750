// Reads every tutorial file below RES_DIR/gui_xml/tutorials the way the tutorial player does
// and prints what it kept: the "Tutorials - " log lines in order, then the tutorials by
// category with their titles, steps, texts, values, signals and zones. Presets are looked for
// in the "preset" folder beside RES_DIR. With --gui, the document is built first (headless)
// so that its constants and parameter names apply; --description gives the document the
// instrument's parameter names, as the plug-in does. With --names (and --gui), every component a
// step lights, every signal's destination and slot and every parameter a "set" names must exist
// in the built document: each missing one is printed and the exit is 1. Exit 1 when a file was
// dropped.
#include "DescribedDocumentBuilder.h"
#include "ToolArguments.h"
#include "ToolLogCapture.h"
#include "ToolPresetManager.h"
#include "basictools/CLog.h"
#include "basictools/LogCollector.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/EditorRootStandIn.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace Velmora;
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::WrapperLib;

namespace
{
int Usage()
{
    std::cerr << "usage: tuto-check RES_DIR [--gui DOC.xml [--description DESC.xml] [--names]]\n"
                 "Reads the tutorials of RES_DIR/gui_xml/tutorials and prints them by category;\n"
                 "exit 1 when a tutorial file was dropped, or with --names when a step names a\n"
                 "component, signal destination, slot or parameter the built document lacks.\n";
    return 2;
}

// The parameter names of a file's "set" elements, directly or in nested "params" groups, as
// the player reads them (constants substituted); a file that does not parse names none.
void SetParameterNames(const std::string& path, XMLReadContext& context, std::vector<std::string>& names)
{
    xml_tools::Document document;
    std::string buffer;
    const xml_tools::Node* root = nullptr;
    try
    {
        root = xml_tools::GetRootNode(path, document, buffer);
    }
    catch (const std::exception&)
    {
        return;
    }
    if (root == nullptr)
        return;
    std::function<void(const xml_tools::Node*)> walk = [&](const xml_tools::Node* parent) {
        for (const xml_tools::Node* child = parent->first_node(); child != nullptr; child = child->next_sibling())
        {
            const std::string name = xml_tools::NameOf(child);
            if (name == "multiple_params")
            {
                if (const auto param = xml_tools::OptionalAttribute(child, "param"))
                    names.push_back(DeclarativeUI::UIBuilderUtils::SubstituteConstants(*param, context.mTextConstants));
            }
            else if (name == "params")
                walk(child);
        }
    };
    for (const xml_tools::Node* child = root->first_node("set"); child != nullptr; child = child->next_sibling("set"))
        walk(child);
}

// Each name a tutorial gives that the built document lacks, one line each; the count.
int CheckNames(std::ostream& out, const std::vector<Tutorial>& tutorials, DeclarativeUI::UIBuilder& builder)
{
    int missing = 0;
    for (const Tutorial& tutorial : tutorials)
    {
        for (std::size_t i = 0; i < tutorial.mScreens.size(); ++i)
        {
            const TutoScreen& screen = tutorial.mScreens[i];
            const std::string where = " (" + tutorial.mName + " step " + std::to_string(i + 1) + ")";
            for (const std::string& name : StringSplit::Split(screen.mComponents, ';', StringSplit::kSkipEmpty))
                if (builder.GetComponent(name) == nullptr)
                {
                    out << "missing component \"" << name << "\"" << where << "\n";
                    ++missing;
                }
            for (const TutoSignal& signal : screen.mSignals)
            {
                DeclarativeUI::Slots* slots = nullptr;
                try
                {
                    slots = builder.GetSlotsOf(signal.mDest);
                }
                catch (const std::exception&)
                {
                }
                DeclarativeUI::SignalSlotRecord record;
                if (slots == nullptr)
                {
                    out << "missing signal destination \"" << signal.mDest << "\"" << where << "\n";
                    ++missing;
                }
                else if (!slots->GetSlot(signal.mSlot, record))
                {
                    out << "missing slot \"" << signal.mSlot << "\" of \"" << signal.mDest << "\"" << where << "\n";
                    ++missing;
                }
            }
        }
        std::vector<std::string> parameters;
        SetParameterNames(tutorial.mPath, builder.mContext, parameters);
        for (const std::string& name : parameters)
        {
            bool internal = false;
            int32_t id = builder.mContext.mParamLookup ? builder.mContext.mParamLookup("set", name, internal) : -1;
            if (id == -1)
                id = DeclarativeUI::ParametersAttributes::ParseParamId(name);
            if (id == -1)
            {
                out << "missing parameter \"" << name << "\" (" << tutorial.mName << ")\n";
                ++missing;
            }
        }
    }
    return missing;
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
    Velmora::VeziVarozedOra::InstallEditorCatalogue();
    std::string resources;
    std::string gui;
    std::string descriptionPath;
    bool names = false;
    ToolArguments arguments;
    arguments.Value("--gui", gui);
    arguments.Value("--description", descriptionPath);
    arguments.Flag("--names", names);
    arguments.Operand(resources);
    if (!arguments.Parse(argc, argv) || resources.empty() || (names && gui.empty()))
        return Usage();

    // The logger takes std::cout over for its file; the report goes to the console.
    std::ostream report(std::cout.rdbuf());
    LogCollector lines;
    ToolLogCapture::Start(lines, "tuto-check", "gui warning\n");
    juce::ScopedJuceInitialiser_GUI juce;

    const InstrumentParamDesc* description = nullptr;
    std::unique_ptr<ContentLoader> loader;
    if (!descriptionPath.empty())
    {
        loader = std::make_unique<ContentLoader>(0, std::vector<std::string>{});
        std::string error;
        if (!DescribedDocumentBuilder::LoadDescription(*loader, descriptionPath, description, error))
        {
            std::cerr << "tuto-check: " << descriptionPath << ": " << error << "\n";
            CLog::GetInstance()->RemoveListener(&lines);
            return 2;
        }
    }

    // The instrument's document holds the preset browser, which wants a database: a scratch one.
    std::unique_ptr<Preset::IPresetManager> presets;
    std::string scratch;
    if (description != nullptr)
    {
        char folder[] = "/tmp/tuto-check-db-XXXXXX";
        if (mkdtemp(folder) != nullptr)
        {
            scratch = folder;
            presets = ToolPresetManager::WithBrowser(scratch + "/db.db3");
        }
    }

    int result = 0;
    {
        DeclarativeUI::EditorRootStandIn root;
        DescribedDocumentBuilder builder(description);
        builder.mPresets = presets.get();
        builder.SetRootComponent(&root);
        // A document with the tutorial player but without its widgets still gives its constants.
        builder.SetTolerant(true);
        // The instrument's document finds its sub-documents and images beside it, as in the editor.
        if (!gui.empty() && !builder.BuildUI(gui, "", description != nullptr))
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
        if (names)
        {
            const int missing = CheckNames(report, tutorials, builder);
            report << "missing names " << missing << "\n";
            if (missing > 0)
                result = 1;
        }
    }
    presets.reset();
    if (!scratch.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    CLog::GetInstance()->RemoveListener(&lines);
    return result;
}
