#include "vezivarozedora/src/Tutorials/TutorialAction.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Tutorials/TutoNumbers.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <array>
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
namespace K = TutorialActionKeywords;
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
    signal.mDest = UIBuilderUtils::GetRequiredAttribute(K::kDest, node, nullptr, context.mTextConstants, K::kSet);
    signal.mSlot = UIBuilderUtils::GetRequiredAttribute(K::kSlot, node, nullptr, context.mTextConstants, K::kSet);
    signal.mValue = UIBuilderUtils::GetAttribute(K::kValue, node, nullptr, "", context.mTextConstants);
    return signal;
}

// Tutorial files may have been written with Windows separators.
bool PresetExists(const std::string& presetsFolder, std::string preset)
{
    std::replace(preset.begin(), preset.end(), '\\', '/');
    std::error_code error;
    if (!presetsFolder.empty() && fs::exists(fs::path(presetsFolder) / fs::path(preset).relative_path(), error))
        return true;
    return fs::exists(preset, error);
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
        if (const auto cond = xml_tools::OptionalAttribute(node, K::kCond))
        {
            const auto known = K::kStepConditions.find(*cond);
            if (known == K::kStepConditions.end())
            {
                LogError("Tutorials - The specified condition is unknown" + *cond + " " + name);
                mError = true;
                return false;
            }
            condition = static_cast<TutoCondition>(known->second);
        }

        std::string title = name;
        std::vector<TutoParagraph> texts;
        if (HasAttribute(node, K::kTitle))
        {
            title = Substituted(node, K::kTitle, mContext);
            texts.push_back({static_cast<int32_t>(TutoTextStyle::Title), title});
        }

        if (HasAttribute(node, K::kPreset))
        {
            const std::string preset = Substituted(node, K::kPreset, mContext);
            if (!PresetExists(mPresetsFolder, preset))
            {
                LogError("Tutorials - Preset not found  : " + preset + " " + name);
                mError = true;
                return false;
            }
            entry.mPreset = preset;
            mHasPreset = true;
        }

        if (const auto text = xml_tools::OptionalAttribute(node, K::kText))
            texts.push_back({static_cast<int32_t>(TutoTextStyle::Body), *text});
        std::string components = xml_tools::OptionalAttribute(node, K::kComponents).value_or("");

        xml_tools::ForEachChildElement(node, [&](TutorialAction::Node* child) {
            if (ReadIntAttribute(K::kHide, child, mContext) >= 1)
                return;
            if (xml_tools::IsNamed(child, K::kBody))
            {
                const std::string style = xml_tools::OptionalAttribute(child, K::kStyle).value_or("");
                const auto number = FindTutoTextStyle(style);
                if (!number)
                {
                    LogError("Tutorials - Style doesn't exists  : " + style + " " + name);
                    mError = true;
                    return;
                }
                const std::string& attribute = *number == static_cast<int32_t>(TutoTextStyle::Image) ? K::kPath : K::kText;
                texts.push_back(
                    {*number, UIBuilderUtils::GetRequiredAttribute(attribute, child, nullptr, mContext.mTextConstants, "")});
            }
            else if (xml_tools::IsNamed(child, K::kSignal))
                entry.mSignals.push_back(ReadSignal(child, mContext));
        });

        std::vector<TutoZone> zones;
        for (TutorialAction::Node* zone = node->first_node(K::kZone.c_str()); zone != nullptr;
             zone = zone->next_sibling(K::kZone.c_str()))
        {
            if (!HasAttribute(zone, K::kX) || !HasAttribute(zone, K::kY) || !HasAttribute(zone, K::kW) ||
                !HasAttribute(zone, K::kH))
            {
                LogError("Tutorials - A zone is missing a mandatory argument for step " + title + " " + name);
                mError = true;
                break;
            }
            if (ReadIntAttribute(K::kHide, zone, mContext) == 0)
                zones.push_back({ReadCoordinate(zone, K::kX), ReadCoordinate(zone, K::kY), ReadCoordinate(zone, K::kW),
                                 ReadCoordinate(zone, K::kH)});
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
            if (child->type() != rapidxml::node_element || ReadIntAttribute(K::kSkip, child, mContext) >= 1)
                continue;
            const std::string name = xml_tools::NameOf(child);
            if (previous == K::kSet && name != K::kScreen)
            {
                LogError("Tutorials - The node 'Set' isn't followed by a node 'Screen'" + mTutorial.mName);
                mError = true;
                continue;
            }
            if (mTutorial.mScreens.size() <= step)
                mTutorial.mScreens.resize(step + 1);
            TutoScreen& entry = mTutorial.mScreens[step];
            if (name == K::kSet)
                TutorialAction::ReadSetNode(child, paramIds, mContext, entry);
            else if (name == K::kCategory)
            {
                // A category without a title names nothing: the element is ignored.
                if (const auto title = xml_tools::OptionalAttribute(child, K::kTitle))
                {
                    mTutorial.mCategory = *title;
                    hasCategories = true;
                }
            }
            else if (name == K::kScreen)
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

std::vector<std::string> SplitPieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

using TutoNumbers::ToDouble;
using TutoNumbers::ToFloat;
using TutoNumbers::ToInt;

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

TutorialAction::TutorialAction(DeclarativeUI::UIBuilder* builder) : mBuilder(builder)
{
}

TutorialAction::~TutorialAction() = default;

template <std::size_t K>
bool TutorialAction::CreateSignalOfKind(const std::string& name)
{
    auto& signal = std::get<K>(mPreSignals);
    signal = std::make_unique<DeclarativeUI::SignalOf<static_cast<SignalType>(K)>>();
    RegisterSignal(name, signal.get());
    return true;
}

bool TutorialAction::CreateSignal(const std::string& name)
{
    bool created = false;
    bool matched = false;
    [&]<std::size_t... Kind>(std::index_sequence<Kind...>) {
        ((!matched && name == K::kSignalPrefix + kKindWords[Kind]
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
        const std::vector<std::string> pieces = SplitPieces(signal.mValue, '|');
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
                emit = [this, a = ToInt(p[0])] { EmitPreSignal<DeclarativeUI::e_void_int>(a); };
                break;
            case DeclarativeUI::e_void_int_int:
                emit = [this, a = ToInt(p[0]), b = ToInt(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_int_int>(a, b);
                };
                break;
            case DeclarativeUI::e_void_int_float:
                emit = [this, a = ToInt(p[0]), b = ToFloat(p[1])] {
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
                emit = [this, a = p[0], b = ToInt(p[1])] { EmitPreSignal<DeclarativeUI::e_void_string_int>(a, b); };
                break;
            case DeclarativeUI::e_void_string_int_int:
                emit = [this, a = p[0], b = ToInt(p[1]), c = ToInt(p[2])] {
                    EmitPreSignal<DeclarativeUI::e_void_string_int_int>(a, b, c);
                };
                break;
            case DeclarativeUI::e_void_double:
                emit = [this, a = ToDouble(p[0])] { EmitPreSignal<DeclarativeUI::e_void_double>(a); };
                break;
            case DeclarativeUI::e_void_double_double:
                emit = [this, a = ToDouble(p[0]), b = ToDouble(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_double_double>(a, b);
                };
                break;
            case DeclarativeUI::e_void_double_int:
                emit = [this, a = ToDouble(p[0]), b = ToInt(p[1])] {
                    EmitPreSignal<DeclarativeUI::e_void_double_int>(a, b);
                };
                break;
            default:
                LogError("Tutorials - [SendPreSignal] Couldn't send signal to" + signal.mDest);
                return false;
        }

        const std::string name = K::kSignalPrefix + kKindWords[static_cast<std::size_t>(kind)];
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
    const ParametersAttributes record = ParametersAttributes::ReadParameterAttributes(element, K::kSet, context);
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
        if (xml_tools::IsNamed(child, K::kSignal))
            screen.mSignals.push_back(ReadSignal(child, context));
    });
}

std::string TutorialAction::GetTutoTitle(const std::string& name)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= name.size())
    {
        const std::size_t end = std::min(name.find('_', start), name.size());
        if (end > start)
            pieces.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty())
        return name;
    bool numbered = true;
    try
    {
        (void)std::stoi(pieces.front());
    }
    catch (const std::exception&)
    {
        numbered = false;
    }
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
