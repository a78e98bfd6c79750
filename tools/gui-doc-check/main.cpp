// Builds a GUI document the way the editor does, under a root component that is never put on
// screen, and prints the result, the last error and the build's "Parse file OK" line. With
// --description, parameter names are those of that instrument description; without it they
// must be numbers. With --res, that resolution of the document is applied after the build
// (root size, scale, image size folder). With --png, the built view is painted into a PNG file.
#include "ToolParameterController.h"
#include "vezivarozedora/src/graphics/Utf8ToJuce.h"
#include "basictools/CLog.h"
#include "basictools/LogCollector.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Velmora;
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::WrapperLib;

namespace
{
struct Options
{
    std::string mDocument;
    std::string mDescription;
    std::string mResolution;
    std::string mPng;
    std::string mResources;
    // --set ID=VALUE[:ITEMS]: a parameter's starting value (and item count) without a description.
    std::map<int32_t, std::pair<float, int>> mValues;
};

// "130=0.714:8" -> id 130, value 0.714, 8 items; false for anything else.
bool ParseSetting(const std::string& text, std::map<int32_t, std::pair<float, int>>& values)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    const std::size_t colon = text.find(':', equals);
    try
    {
        std::size_t used = 0;
        const std::string idText = text.substr(0, equals);
        const long id = std::stol(idText, &used);
        if (used != idText.size() || id < 0 || id > INT32_MAX)
            return false;
        const std::string valueText = text.substr(equals + 1, colon == std::string::npos ? std::string::npos : colon - equals - 1);
        const float value = std::stof(valueText, &used);
        if (used != valueText.size() || !(value >= 0.0f && value <= 1.0f))
            return false;
        int items = 0;
        if (colon != std::string::npos)
        {
            const std::string itemsText = text.substr(colon + 1);
            items = std::stoi(itemsText, &used);
            if (used != itemsText.size() || items < 0)
                return false;
        }
        values[static_cast<int32_t>(id)] = {value, items};
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

int Usage()
{
    std::cerr << "usage: gui-doc-check DOC.xml [--description DESC.xml] [--res R] [--png OUT.png] "
                 "[--resources FOLDER] [--set ID=VALUE[:ITEMS]]...\n"
                 "Builds a GUI document headlessly and prints whether it built. --resources adds a folder\n"
                 "(with its fonts/ and images) to the resource search list. --set gives a parameter its\n"
                 "normalized starting value (and item count).\n";
    return 2;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--description" && hasValue)
            options.mDescription = argv[++i];
        else if (argument == "--res" && hasValue)
            options.mResolution = argv[++i];
        else if (argument == "--png" && hasValue)
            options.mPng = argv[++i];
        else if (argument == "--resources" && hasValue)
            options.mResources = argv[++i];
        else if (argument == "--set" && hasValue)
        {
            if (!ParseSetting(argv[++i], options.mValues))
                return false;
        }
        else if (!argument.empty() && argument[0] != '-' && options.mDocument.empty())
            options.mDocument = argument;
        else
            return false;
    }
    return !options.mDocument.empty();
}

// Parameter names of the loaded description (slot 0); numbers without one. Bound widgets get
// parameters whose values live in the tool.
class CheckBuilder : public DeclarativeUI::UIBuilder
{
public:
    CheckBuilder(const InstrumentParamDesc* description, const std::map<int32_t, std::pair<float, int>>& values)
        : mDescription(description), mValues(values)
    {
    }

    DeclarativeUI::IParameterController* CreateParameterController(int32_t paramId, DeclarativeUI::SmartComponent*,
                                                                    DeclarativeUI::IViewControlled*) override
    {
        const auto [entry, added] = mParameters.try_emplace(paramId);
        ToolParameterController::Parameter& parameter = entry->second;
        if (added)
        {
            parameter.mName = std::to_string(paramId);
            if (mDescription != nullptr && paramId != -1)
                try
                {
                    const ParameterDescriptor& descriptor = mDescription->GetDescriptor(static_cast<uint32_t>(paramId));
                    parameter.mName = descriptor.mName;
                    parameter.mItems = static_cast<int>(descriptor.GetItemCount());
                    parameter.mValueNames = descriptor.GetItemList().GetItemTexts();
                    if (descriptor.mDefaultValue.IsFloat())
                        parameter.mValue = descriptor.mDefaultValue.GetFloat();
                    parameter.mDefault = parameter.mValue;
                }
                catch (const std::exception&)
                {
                    // Not in the description: a plain parameter at 0.
                }
            if (const auto given = mValues.find(paramId); given != mValues.end())
            {
                parameter.mValue = given->second.first;
                parameter.mDefault = parameter.mValue;
                if (given->second.second > 0)
                    parameter.mItems = given->second.second;
            }
        }
        // Without a description the resolution parameter has no value names to hold the
        // document's list against: it stays unbound, as in a builder without the plug-in shell.
        if (mDescription == nullptr && paramId == mContext.mResolutionParamId)
            return nullptr;
        return new ToolParameterController(parameter, paramId);
    }
    bool RebindParameterController(DeclarativeUI::IParameterController*, int32_t) override { return false; }

    int32_t ParseIntAttribute(const std::string& componentName, const std::string& paramName, bool& internal) override
    {
        if (mDescription == nullptr)
            return UIBuilder::ParseIntAttribute(componentName, paramName, internal);
        uint32_t localId = 0;
        if (!mDescription->FindParamIdByName(paramName, localId))
            return -1;
        internal = (localId & 0x80000000u) != 0;
        return static_cast<int32_t>(localId);
    }

private:
    const InstrumentParamDesc* mDescription;
    const std::map<int32_t, std::pair<float, int>>& mValues;
    // Node-based: the controllers keep references to the entries.
    std::map<int32_t, ToolParameterController::Parameter> mParameters;
};

bool WritePng(juce::Component& root, const std::string& path)
{
    if (root.getWidth() <= 0 || root.getHeight() <= 0)
        return false;
    const juce::Image image = root.createComponentSnapshot(root.getLocalBounds(), true, 1.0f);
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(Utf8ToJuce(path)));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

// Log lines of the channels shown, written to a private configuration.
void StartLog(LogCollector& lines)
{
    char folder[] = "/tmp/gui-doc-check-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    const std::string conf = std::string(folder) + "/log.conf";
    std::ofstream(conf) << "LogInRelease 1\ntiming notice\ngui error\n";
    CLog::GetInstance()->InitLog(conf, std::string(folder) + "/log.txt");
    CLog::GetInstance()->SetListener(&lines);
    std::error_code ignored;
    std::filesystem::remove(conf, ignored);
}
}

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options))
        return Usage();

    // The logger takes std::cout over for its file; the report goes to the console.
    std::ostream report(std::cout.rdbuf());
    LogCollector lines;
    StartLog(lines);
    juce::ScopedJuceInitialiser_GUI gui;
    if (!options.mResources.empty())
        Resources::GetInstance()->AddNewResourcesPath(options.mResources);

    const InstrumentParamDesc* description = nullptr;
    std::unique_ptr<ContentLoader> loader;
    if (!options.mDescription.empty())
    {
        try
        {
            loader = std::make_unique<ContentLoader>(0, std::vector<std::string>{});
            if (loader->Load(options.mDescription, "") != ContentLoader::kLoaded)
            {
                std::cerr << "gui-doc-check: description: " << loader->GetReadError() << "\n";
                return 1;
            }
            description = InstrumentParamDescArray::GetInstance()->GetEntry(0);
        }
        catch (const std::exception& error)
        {
            std::cerr << "gui-doc-check: description: " << error.what() << "\n";
            return 1;
        }
    }

    bool built = false;
    std::string error;
    std::size_t components = 0;
    {
        DeclarativeUI::SmartComponent root(DeclarativeUI::UIBuilder::kRootComponentName);
        CheckBuilder builder(description, options.mValues);
        builder.SetRootComponent(&root);
        built = builder.BuildUI(options.mDocument, "", true);
        error = builder.GetErrorText();
        components = builder.mContext.mComponents.size();
        if (built && !options.mResolution.empty())
        {
            bool listed = false;
            for (const auto& resolution : builder.mContext.mResolutions)
                listed = listed || resolution.mName == options.mResolution;
            if (listed)
            {
                builder.SetResolution(options.mResolution);
                report << "resolution " << builder.mContext.mCurrentResolution << ": scale "
                       << builder.mContext.mScale << ", image folder "
                       << VelmoraImageManager::GetInstance()->GetSizeFolder() << "\n";
            }
            else
            {
                std::cerr << "gui-doc-check: resolution " << options.mResolution << " is not listed by the document\n";
                built = false;
            }
        }

        report << "result: " << (built ? "built" : "failed") << "\n";
        report << "last error: " << (error.empty() ? "(none)" : error) << "\n";
        std::string parseLine = "(none)";
        for (const std::string& line : lines.Lines())
            if (const std::size_t at = line.find("[XML] Parse file OK."); at != std::string::npos)
                parseLine = line.substr(at);
        report << "parse line: " << parseLine << "\n";
        report << "components: " << components << " (root " << root.getWidth() << "x" << root.getHeight() << ")\n";
        if (!options.mPng.empty())
        {
            if (!WritePng(root, options.mPng))
            {
                std::cerr << "gui-doc-check: cannot write " << options.mPng << "\n";
                return 1;
            }
            report << "snapshot: " << options.mPng << "\n";
        }
    }
    CLog::GetInstance()->RemoveListener(&lines);
    return built ? 0 : 1;
}
