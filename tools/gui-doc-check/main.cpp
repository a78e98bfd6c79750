// Builds a GUI document the way the editor does, under a root component that is never put on
// screen, and prints the result, the last error and the build's "Parse file OK" line. With
// --description, parameter names are those of that instrument description; without it they
// must be numbers. With --res, that resolution of the document is applied after the build
// (root size, scale, image size folder); "--res all" builds the document once per resolution and
// checks each (built, no error line, root of the listed size). With --png, the built view is
// painted into a PNG file (with "--res all", one file per resolution: OUT-60%.png, ...) and
// checked as vst3-host checks the editor's window: not one colour, no pure red area, not the
// error screen.
// --set NAME=N starts a parameter at item N (or at value N when it has no items); --range ID=MIN:MAX
// gives a parameter without a description a linear mapping over that plain range. --unbound
// FILE checks the bindings: every parameter the description file declares is bound to a widget
// of a fitting kind or listed in FILE (one name per line, then "#" and the reason; "Stem*" for
// every declared name that begins so), not both; a "param-selector" with a mapping index binds
// that mapping's selector parameter. --lint reads the document and its sub-documents
// as text: constant and loop names in brackets, every text in an Inter font, at least 9 px high at
// the smallest resolution and of a contrast of 4.5:1 over its ground (lit buttons too), every file named
// found on the resource search list with the case written. --data ID=HEX (bytes), ID=f:V,V,...
// (floats) or ID=i:V,V,... (32-bit ints) makes a parameter a data parameter holding that block. --live
// ID=V,V,... gives a parameter each value in turn after the build, telling its widgets of every
// one, as the engine's feedback would (a playing position, velocity hits). --slot N:NAME builds
// the document as the editor of engine slot N loaded with instrument NAME (the older product's
// further slots get its older editors); the document's folder stays on the resource search list.
// --midi-config FILE gives the MIDI assignment list and configuration toolbar the configurations
// of that file (else they build empty, without a configuration manager). --samples FOLDER gives
// the builder a samples manager over FOLDER (instrument 0) for the sample loaders; its sample
// parameters are those given as --data ID=s:PATH (a record of that file, relative to FOLDER when
// it lies there). --store FOLDER makes the browser controller a sound store over FOLDER/Presets,
// its catalogue read from FOLDER/catalogue.json (the store's catalogue document) beside the local
// test pack of FOLDER/Shared/Test Pack; the document's pack grids are bound by their names.
#include "EditorPictureCheck.h"
#include "ToolMidiAssignmentManager.h"
#include "DescribedDocumentBuilder.h"
#include "ToolArguments.h"
#include "ToolLogCapture.h"
#include "ToolPresetManager.h"
#include "ToolSamplesManager.h"
#include "ToolStoreView.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "basictools/ArithmeticExpression.h"
#include "basictools/CLog.h"
#include "basictools/LogCollector.h"
#include "basictools/Resources.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/EditorRootStandIn.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/SoundStore/CatalogueReader.h"
#include "vezivarozedora/src/SoundStore/SoundStore.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "vezivarozedora/src/widgets/JoystickGeometry.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/SoftKeyboard.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ParametersParsingHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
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
    // --presets ROOT: a preset browser controller over ROOT's database for the browser's widgets.
    std::string mPresets;
    // --store FOLDER: a sound store controller instead, with FOLDER's catalogue.
    std::string mStore;
    std::string mUnbound;
    bool mLint = false;
    std::map<std::string, double> mStartValues;
    // --set ID=VALUE[:ITEMS]: a parameter's starting value (and item count) without a description.
    std::map<int32_t, std::pair<float, int>> mValues;
    // --range ID=MIN:MAX: the plain range of a parameter's linear mapping.
    std::map<int32_t, std::pair<float, float>> mRanges;
    // --data: a data parameter's bytes.
    std::map<int32_t, std::vector<uint8_t>> mData;
    std::vector<std::pair<int32_t, std::vector<float>>> mLive;
    // --slot N:NAME.
    int mSlot = 0;
    // --midi-config FILE: the MIDI configurations the MIDI views show.
    std::string mMidiConfig;
    std::string mSlotName;
    // --samples FOLDER, and the sample records of --data ID=s:PATH.
    std::string mSamples;
    std::map<int32_t, std::string> mSampleRecords;
};

// "12=20:20000" -> id 12 from 20 to 20000; false for anything else.
bool ParseRange(const std::string& text, std::map<int32_t, std::pair<float, float>>& ranges)
{
    const std::size_t equals = text.find('=');
    const std::size_t colon = text.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos)
        return false;
    try
    {
        std::size_t used = 0;
        const std::string idText = text.substr(0, equals);
        const long id = std::stol(idText, &used);
        if (used != idText.size() || id < 0 || id > INT32_MAX)
            return false;
        const std::string lowText = text.substr(equals + 1, colon - equals - 1);
        const float low = std::stof(lowText, &used);
        if (used != lowText.size())
            return false;
        const std::string highText = text.substr(colon + 1);
        const float high = std::stof(highText, &used);
        if (used != highText.size() || !std::isfinite(low) || !std::isfinite(high) || !(low < high))
            return false;
        ranges[static_cast<int32_t>(id)] = {low, high};
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// "2000=0a0B" -> id 2000, bytes 0x0a 0x0b; false for anything else (an odd or empty hex text).
bool ParseHexData(const std::string& text, std::map<int32_t, std::vector<uint8_t>>& data)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    const std::string idText = text.substr(0, equals);
    const std::string hex = text.substr(equals + 1);
    if (!std::all_of(idText.begin(), idText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) ||
        idText.size() > 9 || hex.empty() || hex.size() % 2 != 0 ||
        !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    data[static_cast<int32_t>(std::stol(idText))] = std::move(bytes);
    return true;
}


// "12" -> 12; false for anything but a whole id.
bool ParseId(const std::string& text, int32_t& id)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return false;
    id = static_cast<int32_t>(value);
    return true;
}

// "0.5,-1,2e3" -> its finite numbers; false for an empty list or anything else.
bool ParseNumbers(const std::string& text, std::vector<double>& numbers)
{
    for (const std::string& item : StringSplit::Split(text, ','))
    {
        char* end = nullptr;
        const double value = std::strtod(item.c_str(), &end);
        if (item.empty() || end != item.c_str() + item.size() || !std::isfinite(value))
            return false;
        numbers.push_back(value);
    }
    return !numbers.empty();
}

// "ID=f:V,V" or "ID=i:V,V" -> the block of floats or ints for the id; "ID=HEX" -> those bytes.
bool ParseData(const std::string& text, std::map<int32_t, std::vector<uint8_t>>& blocks)
{
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos && (text.size() < equals + 3 || text[equals + 2] != ':'))
        return ParseHexData(text, blocks);
    int32_t id = 0;
    std::vector<double> numbers;
    if (equals == std::string::npos || !ParseId(text.substr(0, equals), id) || text.size() < equals + 3 ||
        text[equals + 2] != ':' || !ParseNumbers(text.substr(equals + 3), numbers))
        return false;
    const char kind = text[equals + 1];
    std::vector<uint8_t>& block = blocks[id];
    block.clear();
    for (const double number : numbers)
    {
        uint8_t bytes[4];
        if (kind == 'f' && std::abs(number) <= FLT_MAX)
        {
            const float value = static_cast<float>(number);
            std::memcpy(bytes, &value, sizeof(bytes));
        }
        else if (kind == 'i' && number == std::floor(number) && number >= INT32_MIN && number <= INT32_MAX)
        {
            const int32_t value = static_cast<int32_t>(number);
            std::memcpy(bytes, &value, sizeof(bytes));
        }
        else
            return false;
        block.insert(block.end(), bytes, bytes + sizeof(bytes));
    }
    return true;
}

// "ID=V,V" -> the values the parameter takes in turn.
bool ParseLive(const std::string& text, std::vector<std::pair<int32_t, std::vector<float>>>& live)
{
    const std::size_t equals = text.find('=');
    int32_t id = 0;
    std::vector<double> numbers;
    if (equals == std::string::npos || !ParseId(text.substr(0, equals), id) ||
        !ParseNumbers(text.substr(equals + 1), numbers))
        return false;
    std::vector<float> values;
    for (const double number : numbers)
    {
        if (std::abs(number) > FLT_MAX)
            return false;
        values.push_back(static_cast<float>(number));
    }
    live.emplace_back(id, std::move(values));
    return true;
}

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
    std::cerr << "usage: gui-doc-check DOC.xml [--description DESC.xml] [--presets ROOT] [--res R|all] [--png OUT.png] "
                 "[--resources FOLDER] [--set NAME=N | --set ID=VALUE[:ITEMS]]... [--range ID=MIN:MAX]...\n"
                 "[--data ID=HEX | ID=f:V,V.. | ID=i:V,V..]... [--live ID=V,V..]... [--unbound LIST.txt] [--lint]\n"
                 "[--slot N:NAME] [--midi-config FILE] [--samples FOLDER --data ID=s:PATH..] [--store FOLDER]\n"
                 "Builds a GUI document headlessly and prints whether it built. --resources adds a folder\n"
                 "(with its fonts/ and images) to the resource search list. --set gives a parameter its\n"
                 "normalized starting value (and item count); --range the plain range its linear mapping\n"
                 "spans (display values, equalizer frequencies and gains). --data makes a parameter hold\n"
                 "those bytes or a block of floats or ints; --live gives a parameter each value in turn\n"
                 "after the build. --slot builds it as the editor of engine slot N (0-2) holding\n"
                 "instrument NAME. --midi-config gives the MIDI views the configurations of FILE.\n"
                 "--samples gives the sample loaders a samples manager over FOLDER whose sample\n"
                 "parameters are the --data ID=s:PATH ones (records of those files). --store makes the\n"
                 "browser a sound store over FOLDER/Presets fed by FOLDER/catalogue.json and the test\n"
                 "pack of FOLDER/Shared/Test Pack, and binds the document's pack grids by name.\n";
    return 2;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    ToolArguments arguments;
    arguments.Value("--description", options.mDescription);
    arguments.Value("--res", options.mResolution);
    arguments.Value("--png", options.mPng);
    arguments.Value("--resources", options.mResources);
    arguments.Value("--presets", options.mPresets);
    arguments.Value("--store", options.mStore);
    arguments.Value("--midi-config", options.mMidiConfig);
    arguments.Value("--samples", options.mSamples);
    arguments.Value("--unbound", options.mUnbound);
    arguments.Flag("--lint", options.mLint);
    arguments.Operand(options.mDocument);
    const bool read = arguments.Parse(argc, argv, [&](const std::string& argument, int& i) {
        const bool hasValue = i + 1 < argc;
        if (argument == "--data" && hasValue && std::string(argv[i + 1]).find("=s:") != std::string::npos)
        {
            const std::string data = argv[++i];
            const std::size_t equals = data.find("=s:");
            int32_t id = 0;
            if (!ParseId(data.substr(0, equals), id))
                return false;
            options.mSampleRecords[id] = data.substr(equals + 3);
            return true;
        }
        if (argument == "--data" && hasValue)
            return ParseData(argv[++i], options.mData);
        if (argument == "--live" && hasValue)
            return ParseLive(argv[++i], options.mLive);
        if (argument == "--slot" && hasValue)
        {
            const std::string slot = argv[++i];
            const std::size_t colon = slot.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == slot.size() ||
                !std::all_of(slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(colon),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) ||
                colon > 1 || slot[0] > '2')
                return false;
            options.mSlot = slot[0] - '0';
            options.mSlotName = slot.substr(colon + 1);
            return true;
        }
        if (argument == "--range" && hasValue)
            return ParseRange(argv[++i], options.mRanges);
        if (argument != "--set" || !hasValue)
            return false;
        // A number names a parameter by id (a normalized value, and an item count without a
        // description); other text names it as the description does (an item or a value).
        const std::string setting = argv[++i];
        const std::size_t equals = setting.rfind('=');
        if (equals == std::string::npos || equals == 0)
            return false;
        if (std::all_of(setting.begin(), setting.begin() + static_cast<std::ptrdiff_t>(equals),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            return ParseSetting(setting, options.mValues);
        try
        {
            options.mStartValues[setting.substr(0, equals)] = std::stod(setting.substr(equals + 1));
        }
        catch (const std::exception&)
        {
            return false;
        }
        return true;
    });
    if (!read)
        return false;
    // Sample records need the folder they may be relative to.
    if (!options.mSampleRecords.empty() && options.mSamples.empty())
        return false;
    return !options.mDocument.empty();
}

// The render context the editor's view shares with its widgets, without an OpenGL context: a
// resolution's scale reaches the widgets that size their parts by it (grid tiles, their buttons).
struct CheckRenderContext
{
    DeclarativeUI::GLRenderContext mRender;
};

// Parameter names of the loaded description (slot 0); numbers without one. Bound widgets get
// parameters whose values live in the tool.
// The document's root as the plug-in's editor makes it: the editor's own slots are there to be
// connected to (here they change nothing).
class CheckRoot : private CheckRenderContext, public DeclarativeUI::EditorRootStandIn
{
public:
    CheckRoot()
    {
        mRender.mRoot = this;
        SetRenderContext(&mRender);
    }
};

class CheckBuilder : public DescribedDocumentBuilder
{
public:
    struct Binding
    {
        int32_t mId = -1;
        std::string mComponent;
        DeclarativeUI::IViewControlled* mView = nullptr;
    };

    CheckBuilder(const InstrumentParamDesc* description, const std::map<std::string, double>& startValues,
                 const std::map<int32_t, std::pair<float, int>>& values,
                 const std::map<int32_t, std::pair<float, float>>& ranges)
        : DescribedDocumentBuilder(description), mStartValues(startValues), mValues(values), mRanges(ranges)
    {
    }

    DeclarativeUI::IParameterController* CreateParameterController(int32_t paramId,
                                                                    DeclarativeUI::SmartComponent* component,
                                                                    DeclarativeUI::IViewControlled* view) override
    {
        if (view != nullptr)
            mBindings.push_back({paramId, component != nullptr ? component->getName().toStdString() : "", view});
        return DescribedDocumentBuilder::CreateParameterController(paramId, component, view);
    }

    void FillNewParameter(ToolParameterController::Parameter& parameter, int32_t paramId) override
    {
        const bool described = ToolParameterController::FillFromDescription(parameter, mDescription, paramId);
        if (const auto start = mStartValues.find(parameter.mName); described && start != mStartValues.end())
            parameter.mValue = parameter.mItems > 1 ? static_cast<float>(start->second / (parameter.mItems - 1))
                                                    : static_cast<float>(start->second);
        if (const auto range = mRanges.find(paramId); range != mRanges.end())
        {
            parameter.mMinimum = range->second.first;
            parameter.mMaximum = range->second.second;
        }
        if (const auto given = mValues.find(paramId); given != mValues.end())
        {
            parameter.mValue = given->second.first;
            parameter.mDefault = parameter.mValue;
            if (given->second.second > 0)
                parameter.mItems = given->second.second;
        }
        if (mDataBlocks != nullptr)
            if (const auto block = mDataBlocks->find(paramId); block != mDataBlocks->end())
            {
                parameter.mHasData = true;
                parameter.mData = block->second;
            }
    }

    // The macro page's widgets belong to the plug-in shell, which this tool leaves out: plain
    // components stand in for them, with their children, so the page is laid out and painted. A
    // selector of one of a macro's mappings is that mapping's control: it shows the destination
    // and changes it through the macro manager, so it counts as binding the mapping's selector
    // parameter.
    std::unique_ptr<DeclarativeUI::SmartComponent> CreateCustomComponent(Node* element,
                                                                         const std::string& componentName) override
    {
        if (element != nullptr && xml_tools::NameOf(element) == "param-selector")
            mSelectors.push_back(ReadSelector(element, componentName));
        return DescribedDocumentBuilder::CreateCustomComponent(element, componentName);
    }

    // A "param-selector" as the shell reads it: its parameter and its mapping index.
    struct Selector
    {
        std::string mComponent;
        std::string mParam;
        int32_t mMappingIndex = -1;
    };
    const std::vector<Selector>& Selectors() const { return mSelectors; }

    Selector ReadSelector(Node* element, const std::string& componentName) const
    {
        namespace Utils = DeclarativeUI::UIBuilderUtils;
        const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                       mContext.mPredefinedStyles, mContext.mTextConstants);
        Selector selector;
        selector.mComponent = componentName;
        if (const auto* param = Utils::FindAttribute("param", element, style))
            selector.mParam = Utils::SubstituteConstants(xml_tools::AttributeValue(param), mContext.mTextConstants);
        if (const auto* index = Utils::FindAttribute("mapping-index", element, style))
            selector.mMappingIndex = static_cast<int32_t>(Utils::TruncateToInt(ArithmeticExpression::evaluate(
                Utils::SubstituteConstants(xml_tools::AttributeValue(index), mContext.mTextConstants),
                mContext.mNumericConstants)));
        return selector;
    }

    const std::vector<Binding>& Bindings() const { return mBindings; }
    // A samples manager over the folder whose sample parameters are these, their blocks those
    // of the parameters the widgets bind. The caller keeps it beyond the built components, which
    // leave its listeners as they go.
    std::unique_ptr<ToolSamplesManager> MakeSamplesManager(const std::string& folder,
                                                           const std::vector<uint32_t>& sampleParamIds)
    {
        auto manager = std::make_unique<ToolSamplesManager>(
            folder, sampleParamIds,
            [this](uint32_t id) {
                const auto found = mParameters.find(static_cast<int32_t>(id));
                if (found != mParameters.end())
                    return std::string(found->second.mData.begin(), found->second.mData.end());
                const auto given = mDataBlocks != nullptr ? mDataBlocks->find(static_cast<int32_t>(id))
                                                          : std::map<int32_t, std::vector<uint8_t>>::const_iterator();
                if (mDataBlocks != nullptr && given != mDataBlocks->end())
                    return std::string(given->second.begin(), given->second.end());
                return std::string();
            },
            [this](uint32_t id, const std::string& bytes) {
                auto& parameter = mParameters[static_cast<int32_t>(id)];
                parameter.mHasData = true;
                parameter.mData.assign(bytes.begin(), bytes.end());
            });
        SetSamplesManager(manager.get());
        return manager;
    }
    void SetDataBlocks(const std::map<int32_t, std::vector<uint8_t>>* blocks) { mDataBlocks = blocks; }
    // Every bound widget redraws from its parameters, as when the editor opens; then each live
    // parameter takes its values in turn, its widgets told of each one.
    void Play(const std::vector<std::pair<int32_t, std::vector<float>>>& live)
    {
        for (const Binding& binding : mBindings)
            binding.mView->UpdateViewFromModel(binding.mId);
        for (const auto& [id, values] : live)
        {
            const auto parameter = mParameters.find(id);
            if (parameter == mParameters.end())
                continue;
            for (const float value : values)
            {
                parameter->second.mValue = value;
                for (const Binding& binding : mBindings)
                    if (binding.mId == id)
                        binding.mView->UpdateViewFromModel(id);
            }
        }
    }

private:
    const std::map<std::string, double>& mStartValues;
    std::vector<Selector> mSelectors;
    std::vector<Binding> mBindings;
    const std::map<int32_t, std::pair<float, int>>& mValues;
    const std::map<int32_t, std::pair<float, float>>& mRanges;
    const std::map<int32_t, std::vector<uint8_t>>* mDataBlocks = nullptr;
};

bool WritePng(juce::Component& root, const std::string& path, std::vector<std::string>& pictureProblems)
{
    if (root.getWidth() <= 0 || root.getHeight() <= 0)
        return false;
    const juce::Image image = root.createComponentSnapshot(root.getLocalBounds(), true, 1.0f);
    pictureProblems = EditorPictureCheck::Problems(image);
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(Utf8ToJuce(path)));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

// A loader that keeps the names of the parameters the file itself declares (blocks expanded,
// included files read), apart from the ones the loader adds on its own.
class DeclaringLoader : public ContentLoader
{
public:
    explicit DeclaringLoader(std::vector<std::string> midiControllerNames)
        : ContentLoader(0, std::move(midiControllerNames))
    {
    }

    std::unique_ptr<ParametersParsingHelper> CreateParametersParsingHelper(InstrumentParamDesc& description,
                                                                           bool vstMode, bool midiHelpersWanted,
                                                                           bool internalMidiAssignmentAllowed,
                                                                           bool midiAssignableByDefault) override
    {
        return std::make_unique<Helper>(mDeclared, description, vstMode, midiHelpersWanted,
                                        internalMidiAssignmentAllowed, midiAssignableByDefault);
    }
    const std::set<std::string>& Declared() const { return mDeclared; }

private:
    class Helper : public ParametersParsingHelper
    {
    public:
        Helper(std::set<std::string>& declared, InstrumentParamDesc& description, bool vstMode, bool midiHelpers,
               bool internalAssignment, bool assignableByDefault)
            : ParametersParsingHelper(description, vstMode, midiHelpers, internalAssignment, assignableByDefault),
              mDeclared(declared)
        {
        }
        void OnParamRead(ParameterDescriptor& descriptor, const xml_tools::Node* param) override
        {
            ParametersParsingHelper::OnParamRead(descriptor, param);
            mDeclared.insert(descriptor.mName);
        }

    private:
        std::set<std::string>& mDeclared;
    };
    std::set<std::string> mDeclared;
};

// The kind of widget a parameter may drive: lists need items, a toggle or step button a list or
// a trigger at 0, a continuous slider no two-state switch, the keyboard continuous velocities.
std::string KindProblem(const DeclarativeUI::IViewControlled* view, const ParameterDescriptor& descriptor)
{
    const std::size_t items = descriptor.GetItemCount();
    if (dynamic_cast<const SoftKeyboard*>(view) != nullptr)
        return items > 0 ? "the keyboard needs continuous note parameters" : "";
    if (dynamic_cast<const Combobox*>(view) != nullptr)
        return items < 2 ? "a combo box needs a parameter with items" : "";
    if (dynamic_cast<const ButtonControlled*>(view) != nullptr)
    {
        const bool trigger = items == 0 && descriptor.mDefaultValue.IsFloat() && descriptor.mDefaultValue.GetFloat() == 0.0f;
        return items < 2 && !trigger ? "a button needs a parameter with items, or a trigger at 0" : "";
    }
    if (dynamic_cast<const Slider*>(view) != nullptr)
        return items == 2 ? "a slider on a two-state switch: use a toggle" : "";
    return "";
}

// The selector parameter of mapping k of a parameter whose first one is "Stem<n>": "Stem<n+k>",
// as the macro manager numbers a run of mappings; empty when the parameter has no mapping k.
std::string MappingSelectorName(const ParameterDescriptor& descriptor, int32_t k)
{
    const std::string& first = descriptor.mMappingParamName;
    if (first.empty() || k < 0 || k >= descriptor.mNbMappings)
        return {};
    std::size_t digits = first.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(first[digits - 1])) != 0)
        --digits;
    if (digits == first.size() || digits == 0)
        return k == 0 ? first : std::string();
    return first.substr(0, digits) + std::to_string(std::stol(first.substr(digits)) + k);
}

std::vector<std::string> CheckBindings(const InstrumentParamDesc& description, const std::set<std::string>& declared,
                                       const std::vector<CheckBuilder::Binding>& bindings,
                                       const std::vector<CheckBuilder::Selector>& selectors, const std::string& listPath)
{
    std::vector<std::string> problems;

    std::set<std::string> bound;
    // A macro's own selector (mapping index -1) shows its name and opens its page: it controls
    // no parameter of its own.
    for (const CheckBuilder::Selector& selector : selectors)
    {
        if (selector.mMappingIndex < 0)
            continue;
        uint32_t localId = 0;
        std::string name;
        if (description.FindParamIdByName(selector.mParam, localId))
            name = MappingSelectorName(description.GetDescriptor(localId), selector.mMappingIndex);
        if (name.empty() || declared.count(name) == 0)
            problems.push_back(selector.mComponent + ": " + selector.mParam + " has no mapping " +
                               std::to_string(selector.mMappingIndex));
        else
            bound.insert(name);
    }
    for (const CheckBuilder::Binding& binding : bindings)
    {
        if (binding.mId == -1)
        {
            problems.push_back(binding.mComponent + ": bound to no parameter");
            continue;
        }
        const uint32_t id = static_cast<uint32_t>(binding.mId);
        const ParameterDescriptor* descriptor = nullptr;
        try
        {
            descriptor = &description.GetDescriptor(id);
        }
        catch (const std::exception&)
        {
        }
        if (descriptor == nullptr)
        {
            problems.push_back(binding.mComponent + ": unknown parameter id " + std::to_string(binding.mId));
            continue;
        }
        bound.insert(descriptor->mName);
        if (const std::string kind = KindProblem(binding.mView, *descriptor); !kind.empty())
            problems.push_back(binding.mComponent + " (" + descriptor->mName + "): " + kind);
    }

    std::ifstream list(listPath);
    if (!list)
    {
        problems.push_back("cannot read " + listPath);
        return problems;
    }
    std::set<std::string> unbound;
    std::string line;
    int number = 0;
    while (std::getline(list, line))
    {
        ++number;
        const std::string where = listPath + ":" + std::to_string(number) + ": ";
        const std::size_t hash = line.find('#');
        std::string name = line.substr(0, hash);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name.empty())
            continue; // a comment line
        if (hash == std::string::npos || line.find_first_not_of(" \t", hash + 1) == std::string::npos)
            problems.push_back(where + name + " has no reason");
        // "Stem*" stands for every declared parameter it begins.
        const bool prefix = name.back() == '*';
        const std::string stem = prefix ? name.substr(0, name.size() - 1) : name;
        std::vector<std::string> matched;
        for (const std::string& candidate : declared)
            if (prefix ? candidate.rfind(stem, 0) == 0 : candidate == name)
                matched.push_back(candidate);
        if (matched.empty())
            problems.push_back(where + name + " is not a parameter the description declares");
        for (const std::string& candidate : matched)
        {
            if (bound.count(candidate) != 0)
                problems.push_back(where + candidate + " is listed as unbound but a widget binds it");
            if (!unbound.insert(candidate).second)
                problems.push_back(where + candidate + " is listed twice");
        }
    }
    for (const std::string& name : declared)
        if (bound.count(name) == 0 && unbound.count(name) == 0)
            problems.push_back(name + ": neither bound nor listed as unbound");
    return problems;
}

// ---- The lint: what the builder accepts but the editor's documents keep to ----

struct LintState
{
    std::vector<std::string> mProblems;
    std::map<std::string, const juce::XmlElement*> mStyles; // predefined styles by title
    std::vector<std::unique_ptr<juce::XmlElement>> mDocuments;
    std::set<std::string> mRead;
    std::vector<std::string> mSizeFolders;
    std::string mSkin;
    std::map<std::string, std::string> mColours; // colour constants by name
    std::vector<int> mWidths;                    // of the resolutions, in the document's order
    std::vector<juce::Colour> mGrounds;          // the opaque background under each open element
};

// The smallest resolution's scale: texts are authored at the last one.
double SmallestScale(const LintState& state)
{
    if (state.mWidths.empty() || state.mWidths.back() <= 0)
        return 1.0;
    return static_cast<double>(*std::min_element(state.mWidths.begin(), state.mWidths.end())) / state.mWidths.back();
}

bool ParseColour(const LintState& state, juce::String text, juce::Colour& colour)
{
    text = text.trim();
    const auto constant = state.mColours.find(text.toStdString());
    if (constant != state.mColours.end())
        text = constant->second;
    if (text.startsWithIgnoreCase("0x"))
        text = text.substring(2);
    if (text.isEmpty() || !text.containsOnly("0123456789abcdefABCDEF") || text.length() > 8)
        return false;
    const juce::uint32 argb = static_cast<juce::uint32>(text.getHexValue64());
    colour = juce::Colour(text.length() <= 6 ? (argb | 0xFF000000u) : argb);
    return true;
}

double Luminance(juce::Colour colour)
{
    const auto channel = [](juce::uint8 value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) + 0.0722 * channel(colour.getBlue());
}

double Contrast(juce::Colour a, juce::Colour b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Figure(double value, int decimals)
{
    return juce::String(value, decimals).toStdString();
}

bool IsBracketName(const std::string& name)
{
    if (name.size() < 3 || name.front() != '[' || name.back() != ']')
        return false;
    for (std::size_t i = 1; i + 1 < name.size(); ++i)
        if (!((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= '0' && name[i] <= '9') || name[i] == '_'))
            return false;
    return true;
}

// Found on the search list as written: the file system here is case-sensitive, as the
// editor's image look-up is.
bool FindResource(const std::string& name, std::string& path)
{
    for (const std::string& folder : Resources::GetInstance()->GetSearchPaths())
    {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
        {
            path = candidate.string();
            return true;
        }
    }
    return false;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void LintFile(LintState& state, const std::string& name, const std::string& where);

// The attribute of an element or of its style chain ("Child:Parent" titles inherit).
juce::String StyledAttribute(const LintState& state, const juce::XmlElement& element, const char* attribute)
{
    if (element.hasAttribute(attribute))
        return element.getStringAttribute(attribute);
    std::string style = element.getStringAttribute("predefined-style").toStdString();
    for (int depth = 0; !style.empty() && depth < 16; ++depth)
    {
        const auto found = state.mStyles.find(style);
        if (found == state.mStyles.end())
            return {};
        if (found->second->hasAttribute(attribute))
            return found->second->getStringAttribute(attribute);
        style = found->second->getStringAttribute("inherits").toStdString();
    }
    return {};
}

void LintElement(LintState& state, const juce::XmlElement& element, const std::string& file)
{
    const std::string tag = element.getTagName().toStdString();
    const std::string title = element.getStringAttribute("title").toStdString();
    const std::string where = file + ": " + tag + (title.empty() ? "" : " \"" + title + "\"");
    if (tag == "double" || tag == "string" || tag == "color")
    {
        const std::string name = element.getStringAttribute("name").toStdString();
        if (!IsBracketName(name) && name != VelmoraImageManager::kSkinMacro && name != VelmoraImageManager::kSizeMacro)
            state.mProblems.push_back(where + ": constant \"" + name + "\" is not in the [NAME] form");
        if (name == VelmoraImageManager::kSkinMacro)
            state.mSkin = element.getStringAttribute("value").toStdString();
        if (tag == "color")
            state.mColours[name] = element.getStringAttribute("value").toStdString();
    }
    if (tag == "resolution")
        state.mWidths.push_back(element.getIntAttribute("w"));
    if (tag == "for" || tag == "with")
        for (int k = 0; k < element.getNumAttributes(); ++k)
            if (element.getAttributeName(k).startsWith("src") &&
                !IsBracketName(element.getAttributeValue(k).toStdString()))
                state.mProblems.push_back(where + ": loop name \"" + element.getAttributeValue(k).toStdString() +
                                          "\" is not in the [NAME] form");
    if (tag == "predefined-style")
    {
        // "Child:Parent" inherits; the chain is looked up through "inherits" here.
        const juce::String full = element.getStringAttribute("title");
        const std::string own = full.upToFirstOccurrenceOf(":", false, false).toStdString();
        state.mStyles[own] = &element;
        if (full.contains(":"))
            const_cast<juce::XmlElement&>(element).setAttribute("inherits", full.fromFirstOccurrenceOf(":", false, false));
    }
    // Texts pin an Inter face: the default face depends on the machine.
    if (element.hasAttribute("text") && tag != "predefined-style" && tag != "submenu")
    {
        const juce::String font = StyledAttribute(state, element, "font");
        if (!font.startsWith("Inter-") || !font.endsWith(".ttf"))
            state.mProblems.push_back(where + ": text without an Inter font (font=\"" + font.toStdString() + "\")");
    }
    // What stands behind this element's text: its own fill over what lies under it.
    juce::Colour ground = state.mGrounds.empty() ? juce::Colours::black : state.mGrounds.back();
    const bool styleOrConstant = tag == "predefined-style" || tag == "color" || tag == "string" || tag == "double";
    juce::Colour fill;
    if (!styleOrConstant && ParseColour(state, StyledAttribute(state, element, "bg-color"), fill))
        ground = ground.overlaidWith(fill);
    if (!styleOrConstant && StyledAttribute(state, element, "fontsize").isNotEmpty())
    {
        // Texts stay legible at the smallest size: 9 px high at least.
        const double size = StyledAttribute(state, element, "fontsize").getDoubleValue() * SmallestScale(state);
        if (size < 9.0 - 1e-9)
            state.mProblems.push_back(where + ": text " + Figure(size, 1) + " px high at the smallest size, under 9");
        juce::Colour text;
        if (ParseColour(state, StyledAttribute(state, element, "text-color"), text))
        {
            const double ratio = Contrast(ground.overlaidWith(text), ground);
            if (ratio < 4.5)
                state.mProblems.push_back(where + ": text contrast " + Figure(ratio, 2) + ":1, under 4.5:1");
            // A lit button's text over its lit fill.
            juce::Colour lit, litText = text;
            // The concert list writes its current row in its hover colour, and hovers in its active one.
            const char* litTextAttribute = tag == "project-list" ? "text-color-hover" : "text-color-active";
            ParseColour(state, StyledAttribute(state, element, litTextAttribute), litText);
            if (ParseColour(state, StyledAttribute(state, element, "bg-active-color"), lit))
            {
                const juce::Colour litGround = ground.overlaidWith(lit);
                const double litRatio = Contrast(litGround.overlaidWith(litText), litGround);
                if (litRatio < 4.5)
                    state.mProblems.push_back(where + ": active text contrast " + Figure(litRatio, 2) +
                                              ":1, under 4.5:1");
            }
        }
    }
    for (int k = 0; k < element.getNumAttributes(); ++k)
    {
        const std::string value = element.getAttributeValue(k).toStdString();
        const std::string attribute = element.getAttributeName(k).toStdString();
        const bool named = value.size() > 4 && (value.ends_with(".png") || value.ends_with(".jpg") ||
                                                value.ends_with(".ttf") || value.ends_with(".xml"));
        if (!named)
            continue;
        if (value.ends_with(".xml") && (tag == "xmlfile" || tag == "xmlfile_component" || tag == "predef-xml-file"))
        {
            LintFile(state, value, where);
            continue;
        }
        if (attribute == "font" || attribute.ends_with("-font"))
        {
            std::string path;
            if (!FindResource("fonts/" + value, path))
                state.mProblems.push_back(where + ": font file fonts/" + value + " not found");
            continue;
        }
        // Every size folder the resolutions name must hold the image.
        const std::string skinned = Replace(value, VelmoraImageManager::kSkinMacro, state.mSkin);
        std::vector<std::string> sizes = state.mSizeFolders;
        if (skinned.find(VelmoraImageManager::kSizeMacro) == std::string::npos)
            sizes = {""};
        // A joystick's image names its numbered frames ("pad_9.png": pad_91.png to pad_99.png).
        int frames = 0;
        if (tag == "joystick" && attribute == "image" &&
            !Velmora::VeziVarozedOra::JoystickGeometry::FrameCountFromName(value, frames))
            frames = Velmora::VeziVarozedOra::JoystickGeometry::LeadingNumber(
                StyledAttribute(state, element, "image-nb").toStdString());
        for (const std::string& size : sizes)
        {
            const std::string file = Replace(skinned, VelmoraImageManager::kSizeMacro, size);
            std::string path;
            if (frames <= 0)
            {
                if (!FindResource(file, path))
                    state.mProblems.push_back(where + ": " + attribute + " file " + file + " not found");
                continue;
            }
            const std::size_t dot = file.find_last_of('.');
            const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
            const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
            for (int k = 1; k <= frames; ++k)
            {
                const std::string frame = stem + std::to_string(k) + extension;
                if (!FindResource(frame, path))
                {
                    state.mProblems.push_back(where + ": " + attribute + " frame " + frame + " not found");
                    break;
                }
            }
        }
    }
    state.mGrounds.push_back(ground);
    for (const juce::XmlElement* child : element.getChildIterator())
        LintElement(state, *child, file);
    state.mGrounds.pop_back();
}

void LintFile(LintState& state, const std::string& name, const std::string& where)
{
    std::string path = name;
    if (!std::filesystem::is_regular_file(path) && !FindResource(name, path))
    {
        state.mProblems.push_back(where + ": document " + name + " not found");
        return;
    }
    if (!state.mRead.insert(std::filesystem::weakly_canonical(path).string()).second)
        return;
    juce::XmlDocument reader(juce::File(Utf8ToJuce(std::filesystem::absolute(path).string())));
    std::unique_ptr<juce::XmlElement> root = reader.getDocumentElement();
    if (root == nullptr)
    {
        state.mProblems.push_back(name + ": not well-formed: " + reader.getLastParseError().toStdString());
        return;
    }
    // The size folders first: image names below depend on them.
    if (const juce::XmlElement* resolutions = root->getChildByName("resolutions"))
        for (const juce::XmlElement* row : resolutions->getChildWithTagNameIterator("resolution"))
        {
            const std::string folder = row->getStringAttribute("path", row->getStringAttribute("name")).toStdString();
            if (std::find(state.mSizeFolders.begin(), state.mSizeFolders.end(), folder) == state.mSizeFolders.end())
                state.mSizeFolders.push_back(folder);
        }
    const std::string file = std::filesystem::path(path).filename().string();
    LintElement(state, *root, file);
    state.mDocuments.push_back(std::move(root));
}

std::vector<std::string> Lint(const std::string& document)
{
    LintState state;
    // As the builder does: the document's own folder is searched too.
    Resources::GetInstance()->AddNewResourcesPath(std::filesystem::absolute(document).parent_path().string());
    LintFile(state, document, "command line");
    return state.mProblems;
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
    ToolLogCapture::Start(lines, "gui-doc-check", "timing notice\ngui error\ndescription error\n");
    juce::ScopedJuceInitialiser_GUI gui;
    InstallEditorCatalogue();
    if (!options.mResources.empty())
        Resources::GetInstance()->AddNewResourcesPath(options.mResources);
    // A slot's build puts the instrument's folders on the list, not the document's own.
    if (!options.mSlotName.empty())
        Resources::GetInstance()->AddNewResourcesPath(
            std::filesystem::absolute(options.mDocument).parent_path().string());

    const InstrumentParamDesc* description = nullptr;
    std::unique_ptr<DeclaringLoader> loader;
    if (!options.mDescription.empty())
    {
        try
        {

            // The items of "MIDI Controller" are the controller definitions beside the
            // description, as the plug-in reads them.
            std::vector<std::string> controllerNames;
            const std::filesystem::path controllers =
                std::filesystem::absolute(options.mDescription).parent_path() / "controllers";
            for (const char* candidate : {"controllers.prefmidi.xml", "controllers-common.prefmidi.xml"})
                if (std::filesystem::exists(controllers / candidate))
                {
                    controllerNames = OutputMidiManager::ParseControllerNames((controllers / candidate).string());
                    break;
                }
            loader = std::make_unique<DeclaringLoader>(std::move(controllerNames));
            std::string error;
            if (!DescribedDocumentBuilder::LoadDescription(*loader, options.mDescription, description, error))
            {
                std::cerr << "gui-doc-check: description: " << error << "\n";
                return 1;
            }
        }
        catch (const std::exception& error)
        {
            std::cerr << "gui-doc-check: description: " << error.what() << "\n";
            return 1;
        }
    }

    if (options.mLint)
    {
        const std::vector<std::string> problems = Lint(options.mDocument);
        for (const std::string& problem : problems)
            report << "lint: " << problem << "\n";
        report << "lint problems: " << problems.size() << "\n";
        if (!problems.empty())
            return 1;
    }
    // The browser's widgets find their controller through the builder's preset manager.
    std::unique_ptr<Preset::IPresetManager> presets;
    if (!options.mPresets.empty())
    {
        std::error_code ignored;
        std::filesystem::create_directories(options.mPresets, ignored);
        presets = ToolPresetManager::WithBrowser((std::filesystem::path(options.mPresets) / "db.db3").string());
    }
    SoundStore::SoundStoreController* store = nullptr;
    if (!options.mStore.empty())
    {
        if (presets != nullptr)
        {
            std::cerr << "gui-doc-check: --store and --presets exclude each other\n";
            return 1;
        }
        const std::filesystem::path folder(options.mStore);
        const std::filesystem::path catalogue = folder / "catalogue.json";
        std::ifstream in(catalogue, std::ios::binary);
        std::vector<SoundStore::CatalogueEntry> entries;
        std::vector<std::string> skipped;
        std::string failure = in ? std::string() : std::string("cannot open the file");
        if (!in || !SoundStore::CatalogueReader::Read(in, entries, skipped, failure))
        {
            std::cerr << "gui-doc-check: cannot read the catalogue " << catalogue.string() << ": " << failure << "\n";
            return 1;
        }
        for (const std::string& reason : skipped)
            report << "catalogue: skipped " << reason << "\n";
        presets = std::make_unique<ToolPresetManager>();
        std::error_code ignored;
        std::filesystem::create_directories(folder / "Presets" / "Solvane V3", ignored);
        auto owned = std::make_unique<SoundStore::SoundStoreController>(
            (folder / "Presets" / "db.db3").string(), std::vector<std::string>{"Solvane"}, presets.get(),
            (folder / "data").string());
        owned->InitFilterControllers(false);
        store = owned.get();
        presets->SetBrowserController(std::move(owned));
        std::vector<SoundStore::PackInfo> records;
        for (const SoundStore::CatalogueEntry& entry : entries)
            records.push_back(entry.mRecord);
        store->DeliverCatalogue(records);
        report << "catalogue: " << records.size() << " packs\n";
    }
    std::unique_ptr<ToolMidiAssignmentManager> midi;
    if (!options.mMidiConfig.empty())
    {
        midi = std::make_unique<ToolMidiAssignmentManager>();
        if (!midi->LoadUserMIDIConfigs(options.mMidiConfig))
        {
            std::cerr << "gui-doc-check: cannot read the MIDI configurations of " << options.mMidiConfig << "\n";
            return 1;
        }
        // The toolbar binds the record parameter of the description, as in the editor.
        uint32_t record = 0;
        if (description != nullptr && description->FindParamIdByName("ParamIdMidiAssignmentChanged", record))
            midi->SetRecordParamId(static_cast<int32_t>(record));
    }
    std::vector<uint32_t> sampleParamIds;
    for (const auto& [id, path] : options.mSampleRecords)
    {
        const std::string bytes = ToolSamplesManager::RecordOf(options.mSamples, path).SaveToString();
        options.mData[id].assign(bytes.begin(), bytes.end());
        sampleParamIds.push_back(static_cast<uint32_t>(id));
    }
    // Each build sees the same parameters, samples, presets and MIDI assignments.
    const auto prepare = [&](CheckBuilder& builder, CheckRoot& root, std::unique_ptr<ToolSamplesManager>& samples) {
        builder.SetDataBlocks(&options.mData);
        if (!options.mSamples.empty())
            samples = builder.MakeSamplesManager(options.mSamples, sampleParamIds);
        builder.SetRootComponent(&root);
        builder.mPresets = presets.get();
        builder.mContext.mSlot = options.mSlot;
        builder.SetMidiAssignmentManager(midi.get());
    };
    std::vector<std::string> resolutions{options.mResolution};
    if (options.mResolution == "all")
    {
        // The list as the document gives it, from a first build.
        std::unique_ptr<ToolSamplesManager> samples;
        CheckRoot root;
        CheckBuilder builder(description, options.mStartValues, options.mValues, options.mRanges);
        prepare(builder, root, samples);
        builder.BuildUI(options.mDocument, options.mSlotName, true);
        resolutions.clear();
        for (const auto& resolution : builder.mContext.mResolutions)
            resolutions.push_back(resolution.mName);
        if (resolutions.empty())
        {
            std::cerr << "gui-doc-check: the document lists no resolution\n";
            return 1;
        }
    }
    bool allBuilt = true;
    std::vector<CheckBuilder::Binding> bindings;
    for (const std::string& resolution : resolutions)
    {
        std::string png = options.mPng;
        if (options.mResolution == "all" && !png.empty())
            png = std::filesystem::path(png).replace_extension("").string() + "-" + resolution + ".png";
        const std::size_t firstLine = lines.Lines().size();
        bool built = false;
        std::string error;
        std::size_t components = 0;
        std::unique_ptr<ToolSamplesManager> samples;
        CheckRoot root;
        CheckBuilder builder(description, options.mStartValues, options.mValues, options.mRanges);
        prepare(builder, root, samples);
        built = builder.BuildUI(options.mDocument, options.mSlotName, true);
        ToolStoreView storeView(builder);
        // The store lets go of the page before the page goes, on every way out.
        const std::unique_ptr<SoundStore::SoundStoreController, void (*)(SoundStore::SoundStoreController*)> unbind(
            store, [](SoundStore::SoundStoreController* bound) {
                if (bound != nullptr)
                    bound->SetStoreComponent(nullptr);
            });
        if (built && store != nullptr)
        {
            // A document with a store view binds itself; it is shown opened, as after a click on
            // the store's button.
            auto* page = dynamic_cast<SoundStore::SoundStore*>(store->GetStoreComponent());
            if (page != nullptr)
            {
                page->setVisible(true);
                page->OnStoreOpened(1);
                report << "store view: " << page->SmartComponent::GetName() << "\n";
            }
            else
            {
                store->SetStoreComponent(&storeView);
                store->RefreshPackLists();
            }
        }
        if (built && (!options.mData.empty() || !options.mLive.empty()))
            builder.Play(options.mLive);
        error = builder.GetErrorText();
        components = builder.mContext.mComponents.size();
        if (built && !resolution.empty())
        {
            const XMLReadContext::Resolution* listed = nullptr;
            for (const auto& entry : builder.mContext.mResolutions)
                if (entry.mName == resolution)
                    listed = &entry;
            if (listed != nullptr)
            {
                builder.SetResolution(resolution);
                report << "resolution " << builder.mContext.mCurrentResolution << ": scale "
                       << builder.mContext.mScale << ", image folder "
                       << VelmoraImageManager::GetInstance()->GetSizeFolder() << "\n";
                if (root.getWidth() != listed->mWidth || root.getHeight() != listed->mHeight)
                {
                    std::cerr << "gui-doc-check: resolution " << resolution << " gives a root of " << root.getWidth()
                              << "x" << root.getHeight() << ", not " << listed->mWidth << "x" << listed->mHeight
                              << "\n";
                    built = false;
                }
            }
            else
            {
                std::cerr << "gui-doc-check: resolution " << resolution << " is not listed by the document\n";
                built = false;
            }
        }

        // Error lines of the build, of any channel.
        const std::vector<std::string> all = lines.Lines();
        std::size_t errorLines = 0;
        std::string parseLine = "(none)";
        for (std::size_t i = firstLine; i < all.size(); ++i)
        {
            const std::string& line = all[i];
            if (const std::size_t at = line.find("[XML] Parse file OK."); at != std::string::npos)
                parseLine = line.substr(at);
            else if (line.find("| error ") != std::string::npos || line.find("| fatal ") != std::string::npos ||
                     line.find("| except ") != std::string::npos)
            {
                ++errorLines;
                report << "error line: " << line << "\n";
            }
        }
        report << "result: " << (built ? "built" : "failed") << "\n";
        report << "last error: " << (error.empty() ? "(none)" : error) << "\n";
        report << "parse line: " << parseLine << "\n";
        report << "components: " << components << " (root " << root.getWidth() << "x" << root.getHeight() << ")\n";
        if (options.mResolution == "all")
        {
            report << "error lines: " << errorLines << "\n";
            built = built && errorLines == 0;
        }
        if (!png.empty())
        {
            std::vector<std::string> pictureProblems;
            if (!WritePng(root, png, pictureProblems))
            {
                std::cerr << "gui-doc-check: cannot write " << png << "\n";
                return 1;
            }
            report << "snapshot: " << png << "\n";
            for (const std::string& problem : pictureProblems)
                report << "picture: " << problem << "\n";
            report << "picture problems: " << pictureProblems.size() << "\n";
            built = built && pictureProblems.empty();
        }
        allBuilt = allBuilt && built;
        if (bindings.empty())
            bindings = builder.Bindings();
        if (!options.mUnbound.empty() && built)
        {
            if (description == nullptr)
            {
                std::cerr << "gui-doc-check: --unbound needs --description\n";
                return 1;
            }
            const std::vector<std::string> problems =
                CheckBindings(*description, loader->Declared(), builder.Bindings(), builder.Selectors(),
                              options.mUnbound);
            for (const std::string& problem : problems)
                report << "binding: " << problem << "\n";
            report << "binding problems: " << problems.size() << "\n";
            allBuilt = allBuilt && problems.empty();
            options.mUnbound.clear(); // the bindings are the same at every size
        }
    }
    CLog::GetInstance()->RemoveListener(&lines);
    return allBuilt ? 0 : 1;
}
