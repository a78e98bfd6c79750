#include "vezivarozedora/src/Tutorials/TutorialAction.h"

#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"
#include "vezivarozedora/src/Tutorials/TutoListComponent.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/Tutorials/TutoTextDisplay.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/actions/MultipleStepComponentAnimator.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"
#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <boost/any.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <stdexcept>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Velmora::VeziVarozedOra
{
namespace fs = std::filesystem;
namespace TAK = TutorialActionKeywords;
using DeclarativeUI::ParametersAttributes;
namespace UIBuilderUtils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr const char* kChannel = "gui";
constexpr std::string_view kExtension = ".xml";

void LogError(const std::string& text)
{
    CLog::GetInstance()->Log(kChannel, CLog::kError, text);
}

// "ToolbarPreset" when it is the preset toolbar, else the main view's first preset toolbar
// (depth first): the shipped editor names its toolbar otherwise.
PresetBrowser::BrowserToolbarPreset* TourToolbar(DeclarativeUI::UIBuilder* builder)
{
    if (builder == nullptr)
        return nullptr;
    if (auto* named = dynamic_cast<PresetBrowser::BrowserToolbarPreset*>(builder->GetComponent("ToolbarPreset")))
        return named;
    std::function<PresetBrowser::BrowserToolbarPreset*(juce::Component*)> find = [&](juce::Component* component) {
        if (auto* toolbar = dynamic_cast<PresetBrowser::BrowserToolbarPreset*>(component);
            toolbar != nullptr && toolbar->GetSlotIndex() == 0)
            return toolbar;
        for (juce::Component* child : component->getChildren())
            if (auto* found = find(child))
                return found;
        return static_cast<PresetBrowser::BrowserToolbarPreset*>(nullptr);
    };
    return builder->GetRootComponent() != nullptr ? find(builder->GetRootComponent()) : nullptr;
}

// "hide" and "skip": the builder's integer reader, refused above the int range.
int ReadIntAttribute(const std::string& name, const TutorialAction::Node* node, const XMLReadContext& context)
{
    return UIBuilderUtils::GetAttribute<int>(name, node, nullptr, 0, context.mNumericConstants, INT_MAX);
}

// A zone coordinate as atoi reads it (no number is 0), clamped instead of undefined on overflow.
int32_t ReadCoordinate(const TutorialAction::Node* node, const std::string& name)
{
    const std::string text = xml_tools::AttributeValue(node->first_attribute(name.c_str(), name.size()));
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int32_t>(value);
}

// Truncates as a cast would, clamped to the int range (NaN gives 0) instead of undefined.
int ClampToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

bool HasAttribute(const TutorialAction::Node* node, const std::string& name)
{
    return node->first_attribute(name.c_str(), name.size()) != nullptr;
}

std::string Substituted(const TutorialAction::Node* node, const std::string& name, const XMLReadContext& context)
{
    return UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(node->first_attribute(name.c_str(), name.size())),
                                               context.mTextConstants);
}

TutoSignal ReadSignal(const TutorialAction::Node* node, const XMLReadContext& context)
{
    TutoSignal signal;
    signal.mDest = UIBuilderUtils::GetRequiredAttribute(TAK::kDest, node, nullptr, context.mTextConstants, TAK::kSet);
    signal.mSlot = UIBuilderUtils::GetRequiredAttribute(TAK::kSlot, node, nullptr, context.mTextConstants, TAK::kSet);
    signal.mValue = UIBuilderUtils::GetAttribute(TAK::kValue, node, nullptr, "", context.mTextConstants);
    return signal;
}

// Tutorial files may have been written with Windows separators.
// The file a step's preset names: first below the instrument's presets folder (the shipped step
// presets), then as written; empty when neither exists.
std::string FindPreset(const std::string& presetsFolder, std::string preset)
{
    std::replace(preset.begin(), preset.end(), '\\', '/');
    std::error_code error;
    if (!presetsFolder.empty())
        if (const fs::path below = fs::path(presetsFolder) / fs::path(preset).relative_path(); fs::exists(below, error))
            return below.string();
    return fs::exists(preset, error) ? preset : std::string();
}

bool PresetExists(const std::string& presetsFolder, const std::string& preset)
{
    return !FindPreset(presetsFolder, preset).empty();
}

struct FileReading
{
    Tutorial& mTutorial;
    XMLReadContext& mContext;
    const std::string& mPresetsFolder;
    bool mError = false;
    bool mHasPreset = false;

    // One "screen" into the entry of its step; false when it is abandoned (no step).
    bool ReadScreen(TutorialAction::Node* node, TutoScreen& entry)
    {
        const std::string& name = mTutorial.mName;
        TutoCondition condition = TutoCondition::None;
        if (const auto cond = xml_tools::OptionalAttribute(node, TAK::kCond))
        {
            const auto known = TAK::kStepConditions.find(*cond);
            if (known == TAK::kStepConditions.end())
            {
                LogError("Tutorials - The specified condition is unknown" + *cond + " " + name);
                mError = true;
                return false;
            }
            condition = static_cast<TutoCondition>(known->second);
        }

        std::string title = name;
        std::vector<TutoParagraph> texts;
        if (HasAttribute(node, TAK::kTitle))
        {
            title = Substituted(node, TAK::kTitle, mContext);
            texts.push_back({static_cast<int32_t>(TutoTextStyle::Title), title});
        }

        if (HasAttribute(node, TAK::kPreset))
        {
            const std::string preset = Substituted(node, TAK::kPreset, mContext);
            if (!PresetExists(mPresetsFolder, preset))
            {
                LogError("Tutorials - Preset not found  : " + preset + " " + name);
                mError = true;
                return false;
            }
            entry.mPreset = preset;
            mHasPreset = true;
        }

        if (const auto text = xml_tools::OptionalAttribute(node, TAK::kText))
            texts.push_back({static_cast<int32_t>(TutoTextStyle::Body), *text});
        std::string components = xml_tools::OptionalAttribute(node, TAK::kComponents).value_or("");

        xml_tools::ForEachChildElement(node, [&](TutorialAction::Node* child) {
            if (ReadIntAttribute(TAK::kHide, child, mContext) >= 1)
                return;
            if (xml_tools::IsNamed(child, TAK::kBody))
            {
                const std::string style = xml_tools::OptionalAttribute(child, TAK::kStyle).value_or("");
                const auto number = FindTutoTextStyle(style);
                if (!number)
                {
                    LogError("Tutorials - Style doesn't exists  : " + style + " " + name);
                    mError = true;
                    return;
                }
                const bool image = *number == static_cast<int32_t>(TutoTextStyle::Image);
                std::string value = UIBuilderUtils::GetRequiredAttribute(image ? TAK::kPath : TAK::kText, child, nullptr,
                                                                         mContext.mTextConstants, "");
                // Images are read below the tutorial images folder; a path out of it is refused.
                if (image && !TutorialAction::IsInsideFolderPath(value))
                {
                    LogError("Tutorials - Image path outside the tutorial images folder : " + value + " " + name);
                    mError = true;
                    return;
                }
                if (image)
                    std::replace(value.begin(), value.end(), '\\', '/');
                texts.push_back({*number, std::move(value)});
            }
            else if (xml_tools::IsNamed(child, TAK::kSignal))
                entry.mSignals.push_back(ReadSignal(child, mContext));
        });

        std::vector<TutoZone> zones;
        for (TutorialAction::Node* zone = node->first_node(TAK::kZone.c_str()); zone != nullptr;
             zone = zone->next_sibling(TAK::kZone.c_str()))
        {
            if (!HasAttribute(zone, TAK::kX) || !HasAttribute(zone, TAK::kY) || !HasAttribute(zone, TAK::kW) ||
                !HasAttribute(zone, TAK::kH))
            {
                LogError("Tutorials - A zone is missing a mandatory argument for step " + title + " " + name);
                mError = true;
                break;
            }
            if (ReadIntAttribute(TAK::kHide, zone, mContext) == 0)
                zones.push_back({ReadCoordinate(zone, TAK::kX), ReadCoordinate(zone, TAK::kY), ReadCoordinate(zone, TAK::kW),
                                 ReadCoordinate(zone, TAK::kH)});
        }

        if (condition != TutoCondition::Next)
        {
            LogError("Tutorials - No condition has been specified to go to the next step : " + title + " " + name);
            mError = true;
        }
        entry.mTitle = std::move(title);
        entry.mTexts = std::move(texts);
        entry.mCondition = condition;
        entry.mComponents = std::move(components);
        entry.mZones = std::move(zones);
        return true;
    }

    void ReadChildren(TutorialAction::Node* root, std::vector<int32_t>& paramIds, bool& hasCategories)
    {
        std::string previous;
        std::size_t step = 0;
        for (TutorialAction::Node* child = root->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element || ReadIntAttribute(TAK::kSkip, child, mContext) >= 1)
                continue;
            const std::string name = xml_tools::NameOf(child);
            if (previous == TAK::kSet && name != TAK::kScreen)
            {
                LogError("Tutorials - The node 'Set' isn't followed by a node 'Screen'" + mTutorial.mName);
                mError = true;
                continue;
            }
            if (mTutorial.mScreens.size() <= step)
                mTutorial.mScreens.resize(step + 1);
            TutoScreen& entry = mTutorial.mScreens[step];
            if (name == TAK::kSet)
                TutorialAction::ReadSetNode(child, paramIds, mContext, entry);
            else if (name == TAK::kCategory)
            {
                // A category without a title names nothing: the element is ignored.
                if (const auto title = xml_tools::OptionalAttribute(child, TAK::kTitle))
                {
                    mTutorial.mCategory = *title;
                    hasCategories = true;
                }
            }
            else if (name == TAK::kScreen)
            {
                if (!ReadScreen(child, entry))
                    continue;
                ++step;
            }
            previous = name;
        }
    }
};
}

namespace
{
using DeclarativeUI::SignalType;

constexpr std::array<const char*, DeclarativeUI::kSignalTypeCount> kKindWords = {
    "void", "int", "int_int", "int_float", "string", "string_string", "string_int", "string_int_int",
    "double", "double_double", "double_int"};

// The pieces a kind takes: exactly that many, or (for a negative number) at least that many.
int PiecesOfKind(SignalType kind)
{
    switch (kind)
    {
        case DeclarativeUI::e_void_void:
        case DeclarativeUI::e_void_string:
            return 0;
        case DeclarativeUI::e_void_int:
        case DeclarativeUI::e_void_double:
            return -1;
        case DeclarativeUI::e_void_string_int_int:
            return 3;
        default:
            return 2;
    }
}
}

TutorialAction::TutorialAction(Setup setup)
    : ISmartComponentListener(setup.mName),
      IViewControlled(setup.mBuilder, setup.mParamIds, nullptr),
      mTutorials(std::move(setup.mTutorials)),
      mTitle(std::move(setup.mTitle)),
      mBuilder(setup.mBuilder),
      mPresetManager(setup.mPresetManager),
      mTutorialsFolder(std::move(setup.mTutorialsFolder)),
      mPresetsFolder(std::move(setup.mPresetsFolder)),
      mHasCategories(setup.mHasCategories)
{
    RegisterSignal(TAK::kTutoLaunched, &mTutoLaunched);
    RegisterSignal(TAK::kTutoLaunchedVoid, &mTutoLaunchedVoid);
    RegisterSignal(TAK::kTutoHelpLaunched, &mTutoHelpLaunched);
    RegisterSignal(TAK::kTutoClosedVoid, &mTutoClosedVoid);
    RegisterSignal("TutoStepShown", &mTutoStepShown);
    RegisterSlot<DeclarativeUI::e_void_void>(TAK::kLoadTutoHelp, [this] {
        const int32_t index = FindTutoIndex(mHostName);
        if (index >= 0 && index != mCurrentIndex)
        {
            CloseTuto();
            LoadTuto(index);
        }
    });
    RegisterSlot<DeclarativeUI::e_void_void>(TAK::kCloseTutoHelp, [this] {
        const int32_t index = FindTutoIndex(mHostName);
        if (index >= 0 && index == mCurrentIndex)
            CloseTuto();
    });
    RegisterSlot<DeclarativeUI::e_void_void>(TAK::kCloseTuto, [this] {
        if (mTutorialLoaded)
            CloseTuto();
    });
}

TutorialAction::TutorialAction(DeclarativeUI::UIBuilder* builder) : TutorialAction(Setup{.mBuilder = builder})
{
}

TutorialAction::~TutorialAction()
{
    // A hook may remove hooks: the list is taken first.
    auto hooks = std::move(mGoingHooks);
    mGoingHooks.clear();
    for (auto& [owner, hook] : hooks)
        if (hook)
            hook();
}

void TutorialAction::SetGoingHook(const void* owner, std::function<void()> hook)
{
    RemoveGoingHook(owner);
    mGoingHooks.emplace_back(owner, std::move(hook));
}

void TutorialAction::RemoveGoingHook(const void* owner)
{
    mGoingHooks.erase(std::remove_if(mGoingHooks.begin(), mGoingHooks.end(),
                                     [owner](const auto& entry) { return entry.first == owner; }),
                      mGoingHooks.end());
}

template <std::size_t K>
bool TutorialAction::CreateSignalOfKind(const std::string& name)
{
    auto& signal = std::get<K>(mPreSignals);
    // Registered already: the registry would keep the first signal, so it must stay alive.
    if (signal != nullptr)
        return false;
    signal = std::make_unique<DeclarativeUI::SignalOf<static_cast<SignalType>(K)>>();
    RegisterSignal(name, signal.get());
    return true;
}

bool TutorialAction::CreateSignal(const std::string& name)
{
    bool created = false;
    bool matched = false;
    [&]<std::size_t... Kind>(std::index_sequence<Kind...>) {
        ((!matched && name == TAK::kSignalPrefix + kKindWords[Kind]
              ? (matched = true, created = CreateSignalOfKind<Kind>(name))
              : false),
         ...);
    }(std::make_index_sequence<DeclarativeUI::kSignalTypeCount>());
    return created;
}

bool TutorialAction::SendPreSignal(const TutoSignal& signal)
{
    try
    {
        if (mBuilder == nullptr)
            throw std::runtime_error("no GUI builder");
        DeclarativeUI::Slots* slots = mBuilder->GetSlotsOf(signal.mDest);
        const std::vector<std::string> pieces = StringSplit::Split(signal.mValue, '|', StringSplit::kSkipEmpty);
        DeclarativeUI::SignalSlotRecord slot;
        if (!slots->GetSlot(signal.mSlot, slot))
        {
            LogError("Tutorials - [SendPreSignal] slot doesn't exist : " + signal.mSlot);
            return false;
        }
        const SignalType kind = slot.mType;
        const int wanted = PiecesOfKind(kind);
        if ((wanted > 0 && pieces.size() != static_cast<std::size_t>(wanted)) ||
            (wanted < 0 && pieces.size() < static_cast<std::size_t>(-wanted)))
        {
            LogError("Tutorials - [SendPreSignal] Couldn't send signal to" + signal.mDest);
            return false;
        }

        // Numbers are converted before anything is connected: a bad one leaves nothing behind.
        std::function<void()> emit;
        const auto& p = pieces;
        switch (kind)
        {
            case DeclarativeUI::e_void_void:
                emit = [this] { EmitPreSignal<DeclarativeUI::e_void_void>(); };
                break;
            case DeclarativeUI::e_void_int:
                emit = [this, a = StringToInt(p[0])] { EmitPreSignal<DeclarativeUI::e_void_int>(a); };
                break;
            case DeclarativeUI::e_void_int_int:
                emit = [this, a = StringToInt(p[0]), b = StringToInt(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_int_int>(a, b);
                };
                break;
            case DeclarativeUI::e_void_int_float:
                emit = [this, a = StringToInt(p[0]), b = StringToFloat(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_int_float>(a, b);
                };
                break;
            case DeclarativeUI::e_void_string:
                emit = [this, a = signal.mValue] { EmitPreSignal<DeclarativeUI::e_void_string>(a); };
                break;
            case DeclarativeUI::e_void_string_string:
                emit = [this, a = p[0], b = p[1]] { EmitPreSignal<DeclarativeUI::e_void_string_string>(a, b); };
                break;
            case DeclarativeUI::e_void_string_int:
                emit = [this, a = p[0], b = StringToInt(p[1])] { EmitPreSignal<DeclarativeUI::e_void_string_int>(a, b); };
                break;
            case DeclarativeUI::e_void_string_int_int:
                emit = [this, a = p[0], b = StringToInt(p[1]), c = StringToInt(p[2])] {
                    EmitPreSignal<DeclarativeUI::e_void_string_int_int>(a, b, c);
                };
                break;
            case DeclarativeUI::e_void_double:
                emit = [this, a = StringToDouble(p[0])] { EmitPreSignal<DeclarativeUI::e_void_double>(a); };
                break;
            case DeclarativeUI::e_void_double_double:
                emit = [this, a = StringToDouble(p[0]), b = StringToDouble(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_double_double>(a, b);
                };
                break;
            case DeclarativeUI::e_void_double_int:
                emit = [this, a = StringToDouble(p[0]), b = StringToInt(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_double_int>(a, b);
                };
                break;
            default:
                LogError("Tutorials - [SendPreSignal] Couldn't send signal to" + signal.mDest);
                return false;
        }

        const std::string name = TAK::kSignalPrefix + kKindWords[static_cast<std::size_t>(kind)];
        DeclarativeUI::SignalConnector connector(this, slots);
        if (!connector.Connect(name, signal.mSlot))
        {
            LogError("Tutorials - [SendPreSignal] Couldn't connect signal " + name);
            if (kind == DeclarativeUI::e_void_void)
                LogError("Tutorials - [SendPreSignal] Couldn't send signal to : " + signal.mDest);
            else
                LogError("Tutorials - [SendPreSignal] Couldn't send signal to" + signal.mDest);
            return false;
        }
        // The connection lasts this one emission, also when the slot throws.
        struct Unwire
        {
            DeclarativeUI::SignalConnector& mConnector;
            const std::string& mSignal;
            const std::string& mSlot;
            ~Unwire() { mConnector.Disconnect(mSignal, mSlot); }
        } unwire{connector, name, signal.mSlot};
        emit();
        return true;
    }
    catch (const std::exception& error)
    {
        LogError(std::string("Tutorials - [SendPreSignal] Slot destination doesn't exist ") + error.what());
        return false;
    }
}

void TutorialAction::ListTutoFiles(const std::string& folder, std::vector<TutoFile>& files)
{
    if (folder.empty())
        return;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error))
    {
        const std::string path = walk->path().string();
        if (path.size() < kExtension.size() || path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
            continue;
        std::error_code kindError;
        if (walk->is_directory(kindError))
            continue;
        if (std::any_of(files.begin(), files.end(), [&](const TutoFile& file) { return file.mPath == path; }))
            continue;
        const std::string fileName = walk->path().filename().string();
        files.push_back({fileName.size() > kExtension.size() ? fileName.substr(0, fileName.size() - kExtension.size())
                                                             : fileName,
                         path});
    }
}

void TutorialAction::GetTutosAndParams(std::vector<TutoFile>& files, std::vector<Tutorial>& tutorials,
                                       bool& hasCategories, std::vector<int32_t>& paramIds, XMLReadContext& context,
                                       const std::string& presetsFolder)
{
    CLog::GetInstance()->Log(kChannel, CLog::kWarning, "Parsing tutorials");
    std::sort(files.begin(), files.end(), [](const TutoFile& a, const TutoFile& b) {
        return a.mName != b.mName ? a.mName < b.mName : a.mPath < b.mPath;
    });
    std::string lastCategory;
    hasCategories = false;

    for (const TutoFile& file : files)
    {
        Tutorial tutorial{file.mName, "", file.mPath, {}};
        xml_tools::Document document;
        std::string buffer;
        xml_tools::Node* root = nullptr;
        try
        {
            root = xml_tools::GetRootNode(file.mPath, document, buffer);
        }
        catch (const std::exception& error)
        {
            LogError("Tutorials - Error parsing the XML document " + file.mName + "\n" + error.what());
            continue;
        }
        if (root == nullptr)
            continue;

        FileReading reading{tutorial, context, presetsFolder};
        const std::size_t paramCount = paramIds.size();
        const bool hadCategories = hasCategories;
        try
        {
            reading.ReadChildren(root, paramIds, hasCategories);
        }
        catch (const std::exception& error)
        {
            // A missing required attribute or a number out of range drops this file only; it
            // leaves nothing behind (parameters, category) as if it had not been read.
            LogError("Tutorials - Error reading the tutorial " + file.mName + " : " + error.what());
            paramIds.resize(paramCount);
            hasCategories = hadCategories;
            continue;
        }

        if (tutorial.mCategory.empty())
            tutorial.mCategory = lastCategory.empty() ? kDefaultCategory : lastCategory;
        lastCategory = tutorial.mCategory;
        if (!reading.mHasPreset)
            CLog::GetInstance()->Log(kChannel, CLog::kWarning, "Tutorials - The tutorial ", tutorial.mName, " has no preset.");
        if (!reading.mError)
            tutorials.push_back(std::move(tutorial));
    }
}

void TutorialAction::ReadSetNode(Node* element, std::vector<int32_t>& paramIds, XMLReadContext& context,
                                 TutoScreen& screen)
{
    const ParametersAttributes record = ParametersAttributes::ReadParameterAttributes(element, TAK::kSet, context);
    for (std::size_t i = 0; i < record.mIds.size(); ++i)
    {
        paramIds.push_back(record.mIds[i]);
        if (i >= record.mNames.size())
            continue;
        const std::string& text = record.mNames[i];
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string mode = text.substr(0, colon);
        const double number = std::atof(text.c_str() + colon + 1);
        screen.mParamValues.push_back({record.mIds[i], static_cast<float>(number), mode == "SetToMapped"});
    }
    xml_tools::ForEachChildElement(element, [&](Node* child) {
        if (xml_tools::IsNamed(child, TAK::kSignal))
            screen.mSignals.push_back(ReadSignal(child, context));
    });
}

std::string TutorialAction::GetTutoTitle(const std::string& name)
{
    const std::vector<std::string> pieces = StringSplit::Split(name, '_', StringSplit::kSkipEmpty);
    if (pieces.empty())
        return name;
    // A name without a leading number ("Unknown Host") is the common case, read without an
    // exception: a sanitizer build loaded by a host that preloads its runtime cannot throw. The
    // number is read as strtol reads one: blanks first, then an optional sign.
    const std::string& front = pieces.front();
    std::size_t at = std::min(front.find_first_not_of(" \t\n\v\f\r"), front.size());
    if (at < front.size() && front[at] == '+' && (at + 1 == front.size() || front[at + 1] != '-'))
        ++at;
    int number = 0;
    const bool numbered =
        std::from_chars(front.data() + at, front.data() + front.size(), number).ec == std::errc();
    if (!numbered)
        return pieces.front();
    return pieces.size() > 1 ? pieces[1] : name;
}

std::vector<TutorialAction::CategoryGroup> TutorialAction::GroupByCategory(const std::vector<Tutorial>& tutorials)
{
    std::vector<CategoryGroup> groups;
    for (const Tutorial& tutorial : tutorials)
    {
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const CategoryGroup& entry) { return entry.first == tutorial.mCategory; });
        if (group != groups.end())
            group->second.push_back(tutorial.mName);
        else
            groups.push_back({tutorial.mCategory, {tutorial.mName}});
    }
    return groups;
}
}

// ---- The player ----

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kFirstStartPopup = "First Start MessagePopup";
constexpr const char* kMessagePopup = "MessagePopup";

std::string WithSlash(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener> TutorialAction::Create(const DeclarativeUI::ActionRequest& request)
{
    XMLReadContext& context = request.mContext;
    DeclarativeUI::UIBuilder& builder = request.mBuilder;
    Setup setup;
    setup.mName = request.mActionName;
    setup.mBuilder = &builder;
    setup.mPresetManager = builder.GetPresetManager();

    const std::string resources = WithSlash(
        context.mResourcesFolder.empty() ? Resources::GetInstance()->GetResourcesFolder() : context.mResourcesFolder);
    // No resources folder known: no tutorials rather than a folder of the working directory.
    setup.mTutorialsFolder = resources.empty() ? std::string() : resources + "gui_xml/tutorials";
    // As the controller asks: without the final "/", so that the presets sit beside the resources.
    setup.mPresetsFolder = GetPresetsFolder(resources.substr(0, resources.size() - 1),
                                            Resources::GetInstance()->GetProgramDataFolder());

    if (Preset::IPresetManager* presets = setup.mPresetManager)
    {
        float stored = 0.0f;
        if (!presets->GetStoredValue(TAK::kStartTutoOnLaunch, stored))
            presets->SetStoredValue(TAK::kStartTutoOnLaunch, HasAttribute(request.mElement, TAK::kLaunchFirstTime) ? 1.0f : 0.0f,
                                    false);
    }
    setup.mTitle = std::string("Explore The ") +
                   (Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kOwnInstrumentId).category ==
                            Preset::InstrumentTable::kEffectCategory
                        ? "Effect"
                        : "Instrument");

    std::vector<TutoFile> files;
    std::vector<int32_t> ids;
    ListTutoFiles(setup.mTutorialsFolder, files);
    GetTutosAndParams(files, setup.mTutorials, setup.mHasCategories, ids, context, setup.mPresetsFolder);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    const ParametersAttributes own = ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName,
                                                                                   context);
    int32_t hostParam = own.mId;
    if (hostParam < 0 && builder.IsTolerant())
        hostParam = 0;
    ids.insert(ids.begin(), hostParam);
    setup.mParamIds = std::move(ids);
    return std::make_unique<TutorialAction>(std::move(setup));
}

bool TutorialAction::IsTolerant() const
{
    return mBuilder != nullptr && mBuilder->IsTolerant();
}

template <typename T>
T* TutorialAction::FindWidget(const std::string& name) const
{
    return mBuilder != nullptr ? dynamic_cast<T*>(mBuilder->GetComponent(name)) : nullptr;
}

void TutorialAction::BindWidgets()
{
    const std::string& n = GetName();
    mFocus = FindWidget<TutoFocusComponent>(n + "_Focus");
    mMainPanel = FindWidget<SmartComponent>(n + "_Main");
    mList = FindWidget<TutoListComponent>("Tuto_List");
    mTextDisplay = FindWidget<TutoTextDisplay>(n + "_TextDisplay");
    mTitleWidget = FindWidget<SmartComponent>(n + "_Title");
    mTextViewport = FindWidget<ZoomableComponent>("Tuto Text Viewport");
    if (IsTolerant())
        return;
    if (mFocus == nullptr)
        VELMORA_THROW("TutoFocusComponent " + n + "_Focus not found .");
    if (mMainPanel == nullptr)
        VELMORA_THROW("Tuto_ " + n + " not found .");
    if (mList == nullptr)
        VELMORA_THROW("Tuto_List not found .");
    if (mTextDisplay == nullptr)
        VELMORA_THROW("TutoTextDisplay " + n + "_TextDisplay not found.");
    if (mTitleWidget == nullptr)
        VELMORA_THROW("TutoTitle " + n + "_Title not found.");
    if (mTextViewport == nullptr)
        VELMORA_THROW("Tuto Text Viewport from tuto-gui-generated not found.");
}

void TutorialAction::onAllGUILoaded()
{
    if (mGuiLoaded)
        return;
    mGuiLoaded = true;
    BindWidgets();
    for (SmartComponent* widget : {static_cast<SmartComponent*>(mFocus), mMainPanel, static_cast<SmartComponent*>(mList),
                                   static_cast<SmartComponent*>(mTextDisplay), mTitleWidget})
        if (widget != nullptr)
            SmartComponent::AddListener(widget, this);
    if (mTextViewport != nullptr)
        SmartComponent::AddListener(mTextViewport, this);

    mAnimators.clear();
    if (mBuilder != nullptr)
        for (const auto& [name, action] : mBuilder->mContext.mActions)
            if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
                mAnimators.push_back(animator);

    ReloadTutos(mBuilder);

    if (mFocus != nullptr && mBuilder != nullptr && mBuilder->GetRootComponent() != nullptr)
    {
        std::vector<SmartComponent*> panels;
        std::function<void(juce::Component*)> walk = [&](juce::Component* component) {
            if (auto* panel = dynamic_cast<VTopLevelComponent*>(component))
                panels.push_back(panel);
            for (juce::Component* child : component->getChildren())
                walk(child);
        };
        walk(mBuilder->GetRootComponent());
        for (SmartComponent* panel : panels)
            SmartComponent::AddListener(panel, mFocus);
        mFocus->SetTopLevelPanels(std::move(panels));
    }
    OfferFirstStart();
}

void TutorialAction::OfferFirstStart()
{
    if (mPresetManager == nullptr)
        return;
    float due = 0.0f;
    if (!mPresetManager->GetStoredValue(TAK::kStartTutoOnLaunch, due) || !(due > 0.0f) ||
        mPresetManager->GetCurrentPreset().mId.mFromHostState)
        return;
    auto* popup = FindWidget<MessagePopup>(kFirstStartPopup);
    if (popup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kFirstStartPopup + " not found");
    popup->Reset();
    popup->SetTitle("Welcome");
    const std::string message = "Hello! Thank you for installing this Velmora plugin. Would you like to take a quick "
                                "tour of some of its features?";
    popup->SetMessage(message);
    popup->FitToMessage(message);
    DeclarativeUI::UIBuilder* builder = mBuilder;
    // The preset toolbar's "TutoClicked" starts the tour; only that toolbar is asked, never
    // another widget that happens to offer a signal of that name.
    popup->SetButton(0, "Yes", [builder] {
        DeclarativeUI::SignalSlotRecord record;
        if (auto* toolbar = TourToolbar(builder);
            toolbar != nullptr && toolbar->GetSignal("TutoClicked", record) && record.mType == DeclarativeUI::e_void_void)
            (*boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>*>(record.mHandle))();
    }, true);
    popup->SetButton(1, "No", nullptr, true);

    SmartComponent* ancestor = popup->findParentComponentOfClass<SmartComponent>();
    if (ancestor == nullptr)
        return;
    mPresetManager->SetStoredValue(TAK::kStartTutoOnLaunch, 0.0f, true);
    popup->Open("");
    const int x = (ancestor->getWidth() - popup->getWidth()) / 2;
    const int y = (ancestor->getHeight() - popup->getHeight()) / 2;
    popup->setBounds(x, y, popup->getWidth(), popup->getHeight());
    ancestor->SetChildRelativeBounds(popup, x, y, popup->getWidth(), popup->getHeight());
}

void TutorialAction::ReloadTutos(DeclarativeUI::UIBuilder* builder)
{
    if (builder != nullptr)
        mBuilder = builder;
    mTutorials.clear();
    std::vector<TutoFile> files;
    std::vector<int32_t> ignored;
    ListTutoFiles(mTutorialsFolder, files);
    XMLReadContext empty;
    GetTutosAndParams(files, mTutorials, mHasCategories, ignored, mBuilder != nullptr ? mBuilder->mContext : empty,
                      mPresetsFolder);
    if (mList == nullptr)
        return;
    for (const CategoryGroup& group : GetTutosByCategory())
        mList->SetSection(group.first, group.second);
    mList->LayoutList();
}

int32_t TutorialAction::FindTutoIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < mTutorials.size(); ++i)
        if (mTutorials[i].mName == name)
            return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::string> TutorialAction::GetTutoNames() const
{
    std::vector<std::string> names;
    for (const Tutorial& tutorial : mTutorials)
        names.push_back(tutorial.mName);
    return names;
}

void TutorialAction::LaunchTuto(int32_t index)
{
    if (mPresetManager == nullptr || !mPresetManager->IsCurrentPresetModified())
    {
        CloseTuto();
        LoadTuto(index);
        return;
    }
    auto* popup = FindWidget<MessagePopup>(kMessagePopup);
    if (popup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kMessagePopup + " not found");
    popup->Reset();
    popup->SetTitle("Warning");
    const std::string message = "Launching tutorial will override your current preset. Make sure you have saved your "
                                "modifications before continuing.";
    popup->SetMessage(message);
    popup->FitToMessage(message);
    popup->SetButton(0, "Ok", [this, index] {
        if (auto* library = FindWidget<Button>("Toolbar_Preset_Lib"))
            library->SetToggleState(false);
        CloseTuto();
        LoadTuto(index);
    }, true);
    popup->SetButton(1, "Cancel", nullptr, true);
    popup->Open("");
}

void TutorialAction::SetAnimatorsStill(bool still)
{
    for (MultipleStepComponentAnimator* animator : mAnimators)
        animator->SetNoAnimation(still);
}

bool TutorialAction::LoadTuto(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mTutorials.size())
    {
        LogError("Tutorials - No tutorial at index " + std::to_string(index));
        return false;
    }
    mTutoLaunched(1);
    mTutoLaunchedVoid();
    SetAnimatorsStill(true);
    mTutorialLoaded = true;
    mCurrentIndex = index;
    ++mTutorialChanges;
    mSteps = mTutorials[static_cast<std::size_t>(index)].mScreens;
    mCurrentStep = nullptr;
    mCurrentStepNumber = 0;
    if (FindTutoIndex(mHostName) == index)
        mTutoHelpLaunched();
    if (mMainPanel != nullptr && mFocus != nullptr && mList != nullptr && mTitleWidget != nullptr)
    {
        mFocus->setVisible(true);
        mFocus->setWantsKeyboardFocus(true);
        mMainPanel->setVisible(true);
        mTitleWidget->SetText(GetTutoTitle(mTutorials[static_cast<std::size_t>(index)].mName));
        mTitleWidget->repaint();
    }
    if (mPresetManager != nullptr)
        if (WrapperLib::IUndoSystem* undo = mPresetManager->GetUndoSystem())
        {
            undo->SetEnabled(false);
            undo->Clear();
        }
    return ChangeStep(true);
}

bool TutorialAction::CloseTuto()
{
    if (mPresetManager != nullptr)
        if (WrapperLib::IUndoSystem* undo = mPresetManager->GetUndoSystem())
            undo->SetEnabled(true);
    mTutoLaunched(0);
    mTutoClosedVoid();
    mTutoStepShown("");
    SetAnimatorsStill(false);
    ++mTutorialChanges;
    mCurrentStep = nullptr;
    mSteps.clear();
    if (mMainPanel != nullptr && mFocus != nullptr)
    {
        mFocus->setVisible(false);
        mMainPanel->setVisible(false);
        mFocus->setWantsKeyboardFocus(false);
    }
    mCurrentIndex = -1;
    return true;
}

bool TutorialAction::ChangeStep(bool forward)
{
    if (mFocus == nullptr || mMainPanel == nullptr || mList == nullptr || mTextViewport == nullptr)
        return false;
    mTextViewport->GetViewport().setViewPosition(0, 0);
    for (SmartComponent* panel : mFocus->GetTopLevelPanels())
        if (panel->isVisible())
            panel->Close("");

    if (mSteps.empty())
        return CloseTuto();
    mCurrentStepNumber = mCurrentStep == nullptr ? 0 : (forward ? mCurrentStepNumber + 1 : mCurrentStepNumber - 1);
    // Before the first step the number wraps and counts as outside too.
    if (mCurrentStepNumber >= mSteps.size())
        return CloseTuto();
    mCurrentStep = &mSteps[mCurrentStepNumber];
    const bool last = mCurrentStepNumber + 1 == mSteps.size();
    if (SmartComponent* next = mList->GetNextButton())
        next->SetText(last ? "Close" : mList->GetNextLabel());
    if (!ExecuteAction(*mCurrentStep))
        return false;
    ShowStep();
    return true;
}

void TutorialAction::ShowStep()
{
    const TutoScreen& step = *mCurrentStep;
    mFocus->ClearZones();
    const float scale = mFocus->GetRenderScale();
    const auto scaled = [scale](int32_t v) { return ClampToInt(static_cast<double>(v) * scale); };
    for (const TutoZone& zone : step.mZones)
        mFocus->AddZone({scaled(zone.mX), scaled(zone.mY), scaled(zone.mW), scaled(zone.mH)});
    mFocus->SetZoneScale(scale);
    mFocus->UpdateMask();
    if (!step.mComponents.empty())
    {
        std::vector<SmartComponent*> widgets;
        for (const std::string& name : StringSplit::Split(step.mComponents, ';', StringSplit::kSkipEmpty))
            if (SmartComponent* widget = mBuilder->GetComponent(name))
                widgets.push_back(widget);
        for (SmartComponent* widget : mFocus->GetFocusComponents())
            SmartComponent::RemoveListener(widget, mFocus);
        for (SmartComponent* widget : widgets)
            SmartComponent::AddListener(widget, mFocus);
        mFocus->SetFocusComponents(std::move(widgets));
        mFocus->UpdateMask();
    }
    PlaceTextBox();
    if (SmartComponent* next = mList->GetNextButton())
        next->setVisible(step.mCondition == TutoCondition::Next);
    if (SmartComponent* previous = mList->GetPreviousButton())
        previous->setVisible(mCurrentStepNumber != 0);
    SmartComponent* box = mList->GetTextBox();
    if (box != nullptr)
        box->setVisible(false);
    if (mTextDisplay != nullptr)
    {
        mTextDisplay->SetParagraphs(step.mTexts);
        mTextDisplay->LayoutParagraphs();
    }
    if (box != nullptr)
        box->setVisible(true);
    if (SmartComponent* counter = mList->GetStepCounter())
        counter->SetText(std::to_string(mCurrentStepNumber + 1) + "/" + std::to_string(mSteps.size()));
    if (mCurrentIndex >= 0 && static_cast<std::size_t>(mCurrentIndex) < mTutorials.size())
        mTutoStepShown(GetTutoTitle(mTutorials[static_cast<std::size_t>(mCurrentIndex)].mName) + " - step " +
                       std::to_string(mCurrentStepNumber + 1) + " of " + std::to_string(mSteps.size()));
}

// The text box never covers what the step lights: of its own place and a few others (the left
// and right edges, at its own height, near the top and near the bottom), the first that covers
// none of the lit widgets, zones, open panels and the open tutorial list, else the one covering
// the least.
void TutorialAction::PlaceTextBox()
{
    auto* parent = mMainPanel->findParentComponentOfClass<SmartComponent>();
    const float scale = mMainPanel->GetRenderScale();
    if (parent == nullptr || !(scale > 0.0f))
        return;
    if (!mMainPanelHomeKnown)
    {
        mMainPanelHomeKnown = true;
        mMainPanelHomeX = mMainPanel->getX() / static_cast<double>(scale);
        mMainPanelHomeY = mMainPanel->getY() / static_cast<double>(scale);
    }
    std::vector<juce::Rectangle<int>> lit;
    // Shown in the editor, whether or not the editor itself is on the screen yet.
    const auto shown = [](const juce::Component* widget) {
        for (; widget != nullptr && widget->getParentComponent() != nullptr; widget = widget->getParentComponent())
            if (!widget->isVisible())
                return false;
        return true;
    };
    const auto add = [&](SmartComponent* widget) {
        if (widget != nullptr && shown(widget))
            lit.push_back(parent->getLocalArea(widget, widget->getLocalBounds()));
    };
    for (SmartComponent* widget : mFocus->GetFocusComponents())
        add(widget);
    for (SmartComponent* panel : mFocus->GetTopLevelPanels())
        add(panel);
    add(mBuilder->GetComponent("SidePanel Tabs Container"));
    for (const juce::Rectangle<int>& zone : mFocus->GetZones())
        lit.push_back(parent->getLocalArea(mFocus, zone));

    const int w = mMainPanel->getWidth();
    const int h = mMainPanel->getHeight();
    const int margin = ClampToInt(12.0 * scale);
    const int homeX = ClampToInt(mMainPanelHomeX * scale);
    const int homeY = ClampToInt(mMainPanelHomeY * scale);
    const std::array<int, 3> xs{homeX, margin, parent->getWidth() - w - margin};
    const std::array<int, 3> ys{homeY, ClampToInt(parent->getHeight() * 0.1), parent->getHeight() - h - margin};
    std::vector<juce::Point<int>> places;
    for (const int y : ys)
        for (const int x : xs)
            places.emplace_back(x, y);
    juce::Point<int> best{homeX, homeY};
    int64_t bestCovered = -1;
    for (const juce::Point<int>& place : places)
    {
        const juce::Rectangle<int> box(place.x, place.y, w, h);
        int64_t covered = 0;
        for (const juce::Rectangle<int>& area : lit)
        {
            const juce::Rectangle<int> common = area.getIntersection(box);
            covered += static_cast<int64_t>(common.getWidth()) * common.getHeight();
        }
        if (bestCovered < 0 || covered < bestCovered)
        {
            bestCovered = covered;
            best = place;
        }
        if (covered == 0)
            break;
    }
    if (best != mMainPanel->getPosition())
    {
        mMainPanel->setTopLeftPosition(best);
        mMainPanel->UpdateRelativeBoundsInParent();
    }
}

bool TutorialAction::ExecuteAction(const TutoScreen& step)
{
    if (!step.mPreset.empty())
    {
        if (mPresetManager == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        std::string preset = step.mPreset;
        std::replace(preset.begin(), preset.end(), '\\', '/');
        // The file the reader found: the browser alone would look below the user's presets root,
        // where the shipped step presets are not.
        if (const std::string found = FindPreset(mPresetsFolder, preset); !found.empty())
            preset = found;
        if (!mPresetManager->GetBrowserController().LoadPresetFromPath(0, preset, 3))
        {
            LogError("Tutorials - [ExecuteAction] Couldn't load preset " + step.mPreset);
            return false;
        }
    }
    for (const TutoParamValue& value : step.mParamValues)
    {
        double normalized = value.mValue;
        if (value.mMapped)
        {
            DeclarativeUI::IParameterController* controller = GetController(value.mParamId);
            if (controller == nullptr)
                continue;
            if (controller->IsDiscrete())
            {
                const int steps = controller->GetNbDiscreteValues() - 1;
                normalized = steps == 0 ? 0.0
                                        : static_cast<float>(ClampToInt(value.mValue)) / static_cast<float>(steps);
            }
            else
                normalized = controller->GetValueMapping().ToNormalized(value.mValue);
        }
        SetParamNormalizedValue(value.mParamId, normalized, false);
    }
    // A signal may close or reload the tutorial, destroying step: send from a copy and stop
    // once the tutorial changed under us.
    const std::vector<TutoSignal> signals = step.mSignals;
    const uint64_t changes = mTutorialChanges;
    for (const TutoSignal& signal : signals)
    {
        if (!SendPreSignal(signal))
            return false;
        if (mTutorialChanges != changes)
            return false;
    }
    return true;
}

std::string TutorialAction::NormalizeHostName(const std::string& name)
{
    for (const char* host : {"Ableton Live", "Cakewalk", "Steinberg Cubase"})
        if (name.find(host) != std::string::npos)
            return host;
    return name;
}

void TutorialAction::UpdateViewFromModel(int32_t paramId)
{
    if (GetNbParams() == 0 || paramId != GetParamIdFromIdx(0))
        return;
    DeclarativeUI::IParameterController* controller = GetController(paramId);
    if (controller == nullptr)
        return;
    const std::vector<std::string> names = controller->GetTextArray();
    const int index = controller->GetDiscreteIndex();
    mHostName = index >= 0 && static_cast<std::size_t>(index) < names.size()
                    ? NormalizeHostName(names[static_cast<std::size_t>(index)])
                    : std::string();
    if (mList == nullptr)
        return;
    for (const CategoryGroup& group : GetTutosByCategory())
        if (group.first == kRoutingHelp)
        {
            mList->SetSection(group.first, group.second);
            mList->LayoutList();
            break;
        }
}

void TutorialAction::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mFocus)
        mFocus = nullptr;
    if (widget == mMainPanel)
        mMainPanel = nullptr;
    if (widget == mList)
        mList = nullptr;
    if (widget == mTextDisplay)
        mTextDisplay = nullptr;
    if (widget == mTitleWidget)
        mTitleWidget = nullptr;
    if (widget == mTextViewport)
        mTextViewport = nullptr;
}

bool TutorialAction::IsInsideFolderPath(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || text.front() == '/' || (text.size() > 1 && text[1] == ':'))
        return false;
    for (const std::string& piece : StringSplit::Split(text, '/', StringSplit::kSkipEmpty))
        if (piece == "..")
            return false;
    return true;
}
}
