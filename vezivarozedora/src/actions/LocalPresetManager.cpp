#include "vezivarozedora/src/actions/LocalPresetManager.h"

#include "basictools/Base64.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "basictools/xml_tools.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParameterGesture.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace LPMK = LocalPresetManagerKeywords;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kChannel = "Local Preset Manager";
constexpr std::size_t kMaxFilePathBytes = 256;

// A preset file parsed; the root points into doc, which points into buffer.
struct OpenedPreset
{
    xml_tools::Document doc;
    std::string buffer;
    xml_tools::Node* root = nullptr;
};

// atoi's reading: leading blanks, a sign, digits; no digits give 0. Clamped to the int range.
long long LeadingInteger(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

std::string PrintFloat(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

std::string ReplaceBackslashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool IsDataParam(const IParameterController& controller)
{
    return controller.HasDataValue();
}

// The name bytes of a data value: cut or zero-padded to size.
std::vector<uint8_t> FitBytes(const std::string& bytes, std::size_t size)
{
    std::vector<uint8_t> out(size, 0);
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), out.begin());
    return out;
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}
}

LocalPresetManager::LocalPresetManager(const std::string& name, IParameterControllerGenerator* generator,
                                       std::vector<Target> targets, std::vector<int32_t> nameParams)
    : IViewControlled(generator,
                      [&] {
                          // Every parameter the targets stand for, once each, in the order met.
                          std::vector<int32_t> ids;
                          std::set<int32_t> seen;
                          const auto add = [&](int32_t id) {
                              if (id != -1 && seen.insert(id).second)
                                  ids.push_back(id);
                          };
                          for (std::size_t t = 0; t < targets.size(); ++t)
                          {
                              for (const TargetEntry& entry : targets[t])
                              {
                                  if (entry.mView == nullptr)
                                      add(entry.mParamId);
                                  else
                                      for (const ParamBinding& binding : entry.mView->GetBindings())
                                          add(binding.mParamId);
                              }
                              if (t < nameParams.size())
                                  add(nameParams[t]);
                          }
                          return ids;
                      }(),
                      nullptr),
      ISmartComponentListener(name), mTargets(std::move(targets)), mNameParams(std::move(nameParams))
{
    mNameParams.resize(mTargets.size(), -1);
    for (Target& target : mTargets)
        for (TargetEntry& entry : target)
            if (auto* widget = dynamic_cast<juce::Component*>(entry.mView))
            {
                entry.mWidget = widget;
                entry.mIsWidget = true;
            }
    RegisterSlot<e_void_void>(LPMK::kLoadPrevious, [this] { LoadPrevious(); });
    RegisterSlot<e_void_void>(LPMK::kLoadNext, [this] { LoadNext(); });
    RegisterSlot<e_void_int>(LPMK::kLoadIdx, [this](int index) { LoadIdx(index); });
}

LocalPresetManager::~LocalPresetManager()
{
    for (GuiHandler* handler : mHandlers)
        handler->mManager = nullptr;
}

void LocalPresetManager::AddHandler(GuiHandler* handler)
{
    if (handler == nullptr)
        return;
    mHandlers.push_back(handler);
    handler->mManager = this;
}

void LocalPresetManager::RemoveHandler(GuiHandler* handler)
{
    mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), handler), mHandlers.end());
}

std::string LocalPresetManager::GetErrorText(int code)
{
    switch (code)
    {
    case kNoError: return "No error.";
    case kLoadSaveParams: return "Could not load/save parameters.";
    case kFileNotFound: return "File not found.";
    case kCouldNotOpen: return "Could not open file.";
    case kCorrupted: return "Corrupted file.";
    case kCouldNotRead: return "Could not read file.";
    case kAlreadyExisting: return "Preset already existing. Please choose another name.";
    case kCouldNotCreate: return "Could not create file.";
    case kInvalidName: return "Invalid file name.";
    case kCouldNotWrite: return "Could not write in file.";
    case kFactoryRemoval: return "Removing factory presets is not allowed.";
    default: return {};
    }
}

bool LocalPresetManager::IsValidPresetName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

std::string LocalPresetManager::UserFolderFor(const std::string& path)
{
    const std::string data = Resources::GetInstance()->GetUserDataFolder();
    if (data.empty())
        return {};
    return data + "/resources/" + path + "/User";
}

void LocalPresetManager::Fail(int code, const std::string& message)
{
    if (code >= 0)
        mErrorCode = code;
    if (!message.empty())
        CLog::GetInstance()->Log(kChannel, CLog::kError, message);
}

std::string LocalPresetManager::GetFactoryFolder() const
{
    return Join(mSettings.mFolder, "Factory");
}

std::string LocalPresetManager::GetUserFolder() const
{
    return mSettings.mUserFolder.empty() ? Join(mSettings.mFolder, "User") : mSettings.mUserFolder;
}

// ---- Creation ----

std::unique_ptr<ISmartComponentListener> LocalPresetManager::Create(const ActionRequest& request)
{
    XMLReadContext& context = request.mContext;
    rapidxml::xml_node<char>* element = request.mElement;
    const std::string& actionName = request.mActionName;

    std::vector<Target> targets;
    std::vector<int32_t> nameParams;
    const auto optionalText = [&](const xml_tools::Node* node, const std::string& attribute) {
        const auto value = xml_tools::OptionalAttribute(node, attribute);
        return value ? UIBuilderUtils::SubstituteConstants(*value, context.mTextConstants) : std::string();
    };
    UIBuilderUtils::ExpandArrayNodes(
        element, context, LPMK::kControlledBlock,
        [&](rapidxml::xml_node<char>* block) {
            Target& target = targets.emplace_back();
            int32_t nameParam = -1;
            if (!optionalText(block, LPMK::kPresetNameParam).empty())
                nameParam = ParametersAttributes::GetParamId(block, actionName, LPMK::kPresetNameParam, context).mId;
            nameParams.push_back(nameParam);
            UIBuilderUtils::ExpandArrayNodes(
                block, context, LPMK::kControlled,
                [&](rapidxml::xml_node<char>* controlled) {
                    const std::string name = optionalText(controlled, "name");
                    const std::string param = optionalText(controlled, LPMK::kParam);
                    if (!name.empty() && !param.empty())
                        VELMORA_THROW(actionName + ": " + LPMK::kControlled + " can't have both 'name' and 'param' attribute.");
                    if (name.empty() && param.empty())
                        VELMORA_THROW(actionName + ": " + LPMK::kControlled + " requires either 'name' or 'param' attribute.");
                    if (!param.empty())
                    {
                        target.push_back({nullptr, ParametersAttributes::GetParamId(controlled, actionName, LPMK::kParam,
                                                                                    context).mId, {}, false});
                        return;
                    }
                    const auto widget = context.mComponents.find(name);
                    if (widget != context.mComponents.end() && widget->second != nullptr)
                    {
                        bool recursive = false;
                        if (const auto text = xml_tools::OptionalAttribute(controlled, "recursive"))
                            recursive = xml_tools::GetBoolAttribute(*text, xml_tools::NameOf(controlled), "recursive");
                        // Depth first, each view before its children.
                        std::function<void(juce::Component*)> visit = [&](juce::Component* component) {
                            if (auto* view = dynamic_cast<IViewControlled*>(component))
                                target.push_back({view, -1, {}, false});
                            if (recursive)
                                for (juce::Component* child : component->getChildren())
                                    visit(child);
                        };
                        visit(widget->second);
                        return;
                    }
                    const auto action = context.mActions.find(name);
                    if (action != context.mActions.end())
                        if (auto* view = dynamic_cast<IViewControlled*>(action->second))
                            target.push_back({view, -1, {}, false});
                },
                0);
        },
        0);

    auto manager = std::make_unique<LocalPresetManager>(actionName, &request.mBuilder,
                                                        std::move(targets), std::move(nameParams));

    Settings settings;
    settings.mExtension = UIBuilderUtils::GetRequiredAttribute(LPMK::kExtension, element, nullptr,
                                                               context.mTextConstants, "");
    const std::string path = UIBuilderUtils::GetRequiredAttribute(LPMK::kPath, element, nullptr, context.mTextConstants, "");
    if (path.empty())
        VELMORA_THROW("Local Preset Manager : The preset path is empty.");
    // The document names a folder of the instrument's own: never one outside it.
    if (path.front() == '/' || path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
        VELMORA_THROW("Local Preset Manager : The preset path " + path + " leaves the resources folder.");
    std::string resources = context.mResourcesFolder.empty() ? Resources::GetInstance()->GetResourcesFolder()
                                                             : context.mResourcesFolder;
    // The flags are read before the first scan, so the first list already holds the
    // sub-folder presets.
    const auto readBool = [&](const std::string& attribute) {
        const auto text = xml_tools::OptionalAttribute(element, attribute);
        return text ? xml_tools::GetBoolAttribute(*text, xml_tools::NameOf(element), attribute) : false;
    };
    settings.mShowSubfolders = readBool(LPMK::kShowSubfolders);
    settings.mSaveOnlyShownTargets = readBool(LPMK::kSaveOnlyShownTargets);
    settings.mSaveAllTargets = readBool(LPMK::kSaveAllTargets);
    settings.mHistoryDescription = optionalText(element, LPMK::kHistoryDescription);
    settings.mReverseUndo = readBool(LPMK::kReverseUndo);
    settings.mVerboseSave = readBool(LPMK::kVerboseSave);

    settings.mFolder = pathutils::GetParentFolder(resources) + "/resources/" + path + "/";
    settings.mUserFolder = UserFolderFor(path);
    manager->InitPresetFolders(settings);

    for (auto* attribute = element->first_attribute(LPMK::kHandler.c_str()); attribute != nullptr;
         attribute = attribute->next_attribute(LPMK::kHandler.c_str()))
    {
        const std::string name =
            UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants);
        const auto found = context.mComponents.find(name);
        if (found == context.mComponents.end() || found->second == nullptr)
            VELMORA_THROW("Local Preset Manager : handler " + name + " not found.");
        auto* handler = dynamic_cast<GuiHandler*>(found->second);
        if (handler == nullptr)
            VELMORA_THROW("Local Preset Manager : handler " + name + " not a GuiHandler.");
        manager->AddHandler(handler);
    }
    settings.mPrioritaryParam = UIBuilderUtils::GetAttribute<int>(LPMK::kPrioritaryParam, element, nullptr, -1,
                                                                 context.mNumericConstants, INT_MAX);
    // The builder offers no path-root provider yet: file-path values are saved as "".
    manager->SetSettings(settings);
    return manager;
}

// ---- Folders and lists ----

void LocalPresetManager::InitPresetFolders(const Settings& settings)
{
    mSettings = settings;
    std::error_code error;
    // An installed bundle may be read only: a missing factory folder is no error.
    if (!IsDirectory(GetFactoryFolder()))
        fs::create_directories(GetFactoryFolder(), error);
    error.clear();
    if (!GetUserFolder().empty() && !IsDirectory(GetUserFolder()) && !fs::create_directories(GetUserFolder(), error))
        CLog::GetInstance()->Log(kChannel, CLog::kError, " Cannot create the user preset folder ", GetUserFolder(),
                                 error ? " : " + error.message() : std::string());
    RefreshPresetLists();
}

void LocalPresetManager::ScanPresetFolder(const std::string& folder, const std::string& prefix,
                                          std::vector<std::string>& names)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    const std::string extension = "." + mSettings.mExtension;
    for (const fs::directory_entry& entry : it)
    {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError))
            continue;
        const std::string file = entry.path().filename().string();
        const std::size_t dot = file.rfind('.');
        if (dot == std::string::npos || file.compare(dot, std::string::npos, extension) != 0)
            continue;
        const std::string stem = file.substr(0, dot);
        names.push_back(ReplaceBackslashes(prefix.empty() ? stem : prefix + "/" + stem));
    }
}

void LocalPresetManager::ScanList(const std::string& folder, std::vector<std::string>& names, bool defaultFirst)
{
    ScanPresetFolder(folder, "", names);
    std::sort(names.begin(), names.end());
    if (defaultFirst)
    {
        const auto found = std::find(names.begin(), names.end(), "Default");
        if (found != names.end())
            std::rotate(names.begin(), found, found + 1);
    }
    if (!mSettings.mShowSubfolders)
        return;
    const std::size_t topLevel = names.size();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    for (const fs::directory_entry& entry : it)
    {
        std::error_code entryError;
        if (entry.is_directory(entryError))
            ScanPresetFolder(entry.path().string(), entry.path().filename().string(), names);
    }
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(topLevel), names.end());
}

void LocalPresetManager::RefreshPresetLists()
{
    mFactoryNames.clear();
    mUserNames.clear();
    if (IsDirectory(GetFactoryFolder()))
        ScanList(GetFactoryFolder(), mFactoryNames, true);
    // The user folder lives outside the bundle: listed even when the bundle has no factory folder.
    if (IsDirectory(GetUserFolder()))
        ScanList(GetUserFolder(), mUserNames, false);
}

std::string LocalPresetManager::GetPresetPathFromIdx(unsigned int index)
{
    if (index >= GetTotal())
    {
        Fail(kFileNotFound, " Preset idx out of bounds.");
        return {};
    }
    const bool factory = index < mFactoryNames.size();
    const std::string& name = factory ? mFactoryNames[index] : mUserNames[index - mFactoryNames.size()];
    const std::string path = Join(factory ? GetFactoryFolder() : GetUserFolder(), name + "." + mSettings.mExtension);
    if (!IsRegularFile(path))
    {
        Fail(kCorrupted, {});
        return {};
    }
    return path;
}

std::string LocalPresetManager::GetPresetNameFromIdx(unsigned int index)
{
    if (index >= GetTotal())
    {
        Fail(kFileNotFound, " Preset idx out of bounds.");
        return {};
    }
    const std::string& name =
        index < mFactoryNames.size() ? mFactoryNames[index] : mUserNames[index - mFactoryNames.size()];
    const std::size_t slash = name.find('/');
    if (mSettings.mShowSubfolders && slash != std::string::npos && slash != 0)
        return name.substr(slash + 1);
    return name;
}

namespace
{
// The "rootnode" of the file, or none (logged, code 3 through fail).
std::unique_ptr<OpenedPreset> OpenPreset(const std::string& path, const std::function<void(int, std::string)>& fail)
{
    if (path.empty())
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, " OpenPreset : specified path is empty.");
        return nullptr;
    }
    auto opened = std::make_unique<OpenedPreset>();
    try
    {
        opened->root = xml_tools::GetRootNode(path, opened->doc, opened->buffer);
    }
    catch (const std::exception&)
    {
        opened->root = nullptr;
    }
    if (opened->root == nullptr)
    {
        fail(LocalPresetManager::kCouldNotOpen, " Error on opening XML file (" + path + ")");
        return nullptr;
    }
    return opened;
}

bool IsFactoryPreset(const xml_tools::Node* root)
{
    const xml_tools::Node* protection = root->first_node(LPMK::kProtection.c_str());
    if (protection == nullptr)
        return false;
    const auto flag = xml_tools::OptionalAttribute(protection, LPMK::kFlag);
    if (!flag)
        return false;
    if (*flag == "Factory")
        return true;
    if (*flag != "User")
        CLog::GetInstance()->Log(kChannel, CLog::kWarning, " Unkonwn protection flag. Set to User by default");
    return false;
}
}

// ---- Parameter list ----

bool LocalPresetManager::InitParamIdsFromTarget(unsigned int target)
{
    if (target >= mTargets.size())
    {
        Fail(kLoadSaveParams, " Trying to set param ids from an out of bounds target");
        return false;
    }
    mParamList.clear();
    std::vector<const Target*> chosen;
    if (mSettings.mSaveAllTargets)
        for (const Target& t : mTargets)
            chosen.push_back(&t);
    else
        chosen.push_back(&mTargets[target]);

    for (const Target* t : chosen)
        for (const TargetEntry& entry : *t)
        {
            if (entry.mView == nullptr)
            {
                mParamList.push_back({static_cast<uint32_t>(entry.mParamId), true});
                continue;
            }
            if (entry.mIsWidget && entry.mWidget == nullptr)
                continue;
            bool shown = true;
            if (mSettings.mSaveOnlyShownTargets)
                if (SmartComponent* widget = entry.mView->GetOwner())
                    shown = widget->isShowing();
            const std::vector<ParamBinding>& bindings = entry.mView->GetBindings();
            for (std::size_t p = 0; p < bindings.size(); ++p)
            {
                const ParamListEntry pair{static_cast<uint32_t>(bindings[p].mParamId), shown};
                if (static_cast<int32_t>(p) == mSettings.mPrioritaryParam)
                    mParamList.insert(mParamList.begin(), pair);
                else
                    mParamList.push_back(pair);
            }
        }

    mParamList.erase(std::remove_if(mParamList.begin(), mParamList.end(),
                                    [this](const ParamListEntry& pair) {
                                        const auto id = static_cast<int32_t>(pair.mParamId);
                                        const auto found = std::find_if(
                                            GetBindings().begin(), GetBindings().end(),
                                            [id](const ParamBinding& b) { return b.mParamId == id; });
                                        if (found == GetBindings().end() || found->mController == nullptr)
                                            return true;
                                        const IParameterController& c = *found->mController;
                                        return (!c.IsStorable() && !c.IsFilePath()) || c.GetParamId() != id;
                                    }),
                     mParamList.end());
    return true;
}

WrapperLib::IUndoSystem* LocalPresetManager::GetUndoSystem()
{
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

// ---- Load ----

bool LocalPresetManager::LoadPreset(unsigned int index, unsigned int target)
{
    mErrorCode = kNoError;
    if (!InitParamIdsFromTarget(target))
        return false;
    const std::vector<ParamListEntry> list = std::move(mParamList);
    mParamList.clear();

    const std::string path = GetPresetPathFromIdx(index);
    const auto fail = [this](int code, const std::string& message) { Fail(code, message); };
    std::unique_ptr<OpenedPreset> opened = OpenPreset(path, fail);
    if (opened == nullptr)
        return false;
    const xml_tools::Node* root = opened->root;

    const xml_tools::Node* size = root->first_node(LPMK::kSize.c_str());
    if (size == nullptr)
    {
        Fail(kCorrupted, " Invalid preset : no size node found.");
        return false;
    }
    const auto count = xml_tools::OptionalAttribute(size, LPMK::kNbParams);
    if (!count)
    {
        Fail(kCorrupted, " Invalid preset : invalid size node format.");
        return false;
    }
    long long n = LeadingInteger(count->c_str());
    long long params = 0;
    for (const xml_tools::Node* p = root->first_node(LPMK::kParam.c_str()); p != nullptr;
         p = p->next_sibling(LPMK::kParam.c_str()))
        ++params;
    if (n != params)
    {
        Fail(kCorrupted, " Invalid preset : inconsistent nb of param between size node and param nodes.");
        return false;
    }

    // Everything is read and decoded before the first write, so a damaged file changes nothing.
    struct Pending
    {
        int32_t mId;
        bool mData;
        std::vector<uint8_t> mBytes;
        float mValue;
    };
    std::vector<Pending> pending;
    std::vector<bool> covered(list.size(), false);
    long long k = 0;
    for (const xml_tools::Node* p = root->first_node(LPMK::kParam.c_str()); p != nullptr;
         p = p->next_sibling(LPMK::kParam.c_str()), ++k)
    {
        const auto idText = xml_tools::OptionalAttribute(p, "id");
        const long long position = idText ? LeadingInteger(idText->c_str()) : k;
        const auto value = xml_tools::OptionalAttribute(p, "value");
        if (!value)
        {
            Fail(kCorrupted, " Error while reading preset (no value for param index " + std::to_string(k) + ")");
            return false;
        }
        if (position < 0 || static_cast<unsigned long long>(position) >= list.size())
            continue;
        const auto at = static_cast<std::size_t>(position);
        const int32_t id = static_cast<int32_t>(list[at].mParamId);
        IParameterController* controller = GetController(id);
        Pending item{id, IsDataParam(*controller), {}, 0.0f};
        if (item.mData && controller->IsFilePath())
        {
            std::string text = ReplaceBackslashes(*value);
            if (!text.empty())
                text = mSettings.mPathRoot + text;
            text.resize(std::min(text.size(), kMaxFilePathBytes));
            item.mBytes.assign(text.begin(), text.end());
        }
        else if (item.mData)
        {
            std::vector<unsigned char> bytes;
            if (!base64::Decode(*value, bytes))
            {
                Fail(kCorrupted, " Error while reading preset (bad data for param index " + std::to_string(k) +
                                     " - name " + controller->GetName() + ")");
                return false;
            }
            const IParameterController::DataBlock current = controller->GetValueData();
            const std::size_t wanted = current.mData != nullptr ? current.mSize : controller->GetDataSize();
            bytes.resize(wanted, 0);
            item.mBytes.assign(bytes.begin(), bytes.end());
        }
        else
        {
            char* end = nullptr;
            const double number = std::strtod(value->c_str(), &end);
            if (!std::isfinite(number))
            {
                Fail(kCorrupted, " Error while reading preset (bad value for param index " + std::to_string(k) +
                                     " - name " + controller->GetName() + ")");
                return false;
            }
            item.mValue = static_cast<float>(std::clamp(number, 0.0, 1.0));
        }
        covered[at] = true;
        pending.push_back(std::move(item));
    }

    const std::string presetName = GetPresetNameFromIdx(index);
    // Inside a step its caller opened (a preset browser's load) the load joins that step.
    WrapperLib::IUndoSystem* undo = GetUndoSystem();
    if (undo != nullptr && undo->IsTransactionOpen())
        undo = nullptr;
    if (undo != nullptr)
        undo->BeginTransaction(
            (mSettings.mHistoryDescription.empty() ? std::string("Load") : mSettings.mHistoryDescription) + " " +
                presetName,
            mSettings.mReverseUndo);
    // Each parameter the load changes is a host gesture of its own; one that already holds the
    // preset's value is left alone.
    const auto writeValue = [this](int32_t id, float value) {
        IParameterController* controller = GetController(id);
        if (controller->GetNormalizedValue() == value)
            return;
        const ParameterGesture gesture(*controller);
        SetParamNormalizedValue(id, value, true);
    };
    for (const Pending& item : pending)
    {
        if (!item.mData)
        {
            writeValue(item.mId, item.mValue);
            continue;
        }
        IParameterController* controller = GetController(item.mId);
        const IParameterController::DataBlock current = controller->GetValueData();
        const std::size_t size = current.mData != nullptr ? current.mSize : 0;
        if (size == item.mBytes.size() &&
            (size == 0 || std::equal(item.mBytes.begin(), item.mBytes.end(), current.mData)))
            continue;
        const ParameterGesture gesture(*controller);
        SetParamValueRecord(item.mId, {item.mBytes.data(), item.mBytes.size()}, true);
    }
    // Positions no "param" addressed go back to their defaults.
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (covered[i])
            continue;
        const auto id = static_cast<int32_t>(list[i].mParamId);
        IParameterController* controller = GetController(id);
        if (!IsDataParam(*controller))
            writeValue(id, static_cast<float>(controller->GetDefaultValue()));
    }
    SetPresetNameParam(target, presetName);
    mCurrentTarget = target;
    mCurrentIndex = index;
    if (undo != nullptr)
        undo->EndTransaction(false);
    return true;
}

// ---- Save ----

bool LocalPresetManager::SavePreset(const std::string& name, unsigned int target, bool refuseOverwrite)
{
    mErrorCode = kNoError;
    if (!IsValidPresetName(name))
    {
        Fail(kInvalidName, " Invalid preset name.");
        return false;
    }
    if (!InitParamIdsFromTarget(target))
    {
        mErrorCode = kCouldNotCreate;
        return false;
    }
    const std::vector<ParamListEntry> list = std::move(mParamList);
    mParamList.clear();

    const std::string folder = GetUserFolder();
    std::error_code error;
    if (folder.empty() || (!IsDirectory(folder) && !fs::create_directories(folder, error)))
    {
        Fail(kCouldNotCreate, " Failed to create the user preset folder " + folder);
        return false;
    }
    const std::string file = Join(folder, name + "." + mSettings.mExtension);
    if (refuseOverwrite && fs::symlink_status(file, error).type() != fs::file_type::not_found)
    {
        mErrorCode = kAlreadyExisting;
        return false;
    }

    try
    {
        xml_tools::Document doc;
        xml_tools::Node* root = xml_tools::CreateDocument(&doc);
        if (root == nullptr)
        {
            Fail(kCouldNotCreate, " Error on creating XML document.");
            return false;
        }
        xml_tools::AppendAttribute(doc, xml_tools::AppendNode(doc, LPMK::kProtection, root), LPMK::kFlag, "User");
        const auto shown = std::count_if(list.begin(), list.end(), [](const ParamListEntry& e) { return e.mShown; });
        xml_tools::AppendAttribute(doc, xml_tools::AppendNode(doc, LPMK::kSize, root), LPMK::kNbParams,
                                   std::to_string(shown));
        for (std::size_t position = 0; position < list.size(); ++position)
        {
            if (!list[position].mShown)
                continue;
            const auto id = static_cast<int32_t>(list[position].mParamId);
            const IParameterController& controller = *GetController(id);
            xml_tools::Node* param = xml_tools::AppendNode(doc, LPMK::kParam, root);
            const bool data = IsDataParam(controller);
            if (mSettings.mVerboseSave)
            {
                xml_tools::AppendAttribute(doc, param, LPMK::kParamName, controller.GetName());
                if (!data)
                {
                    std::string mapped;
                    const std::vector<std::string> names = controller.GetTextArray();
                    const int item = controller.GetDiscreteIndex();
                    if (controller.IsDiscrete() && item >= 0 && static_cast<std::size_t>(item) < names.size())
                        mapped = names[static_cast<std::size_t>(item)];
                    else
                        mapped = PrintFloat(controller.GetValueMapping().ToPlain(controller.GetNormalizedValue()));
                    xml_tools::AppendAttribute(doc, param, LPMK::kMappedValue, mapped);
                }
            }
            xml_tools::AppendAttribute(doc, param, "id", std::to_string(position));
            std::string value;
            if (data && controller.IsFilePath())
            {
                const std::string full = ReplaceBackslashes(controller.GetValueString());
                const std::string& rootFolder = mSettings.mPathRoot;
                if (!rootFolder.empty() && full.size() >= rootFolder.size() && full.compare(0, rootFolder.size(), rootFolder) == 0)
                    value = full.substr(rootFolder.size());
            }
            else if (data)
            {
                const IParameterController::DataBlock block = controller.GetValueData();
                value = base64::Encode(block.mData, block.mData != nullptr ? block.mSize : 0);
            }
            else
                value = PrintFloat(controller.GetNormalizedValue());
            xml_tools::AppendAttribute(doc, param, "value", value);
        }
        std::string why;
        if (!xml_tools::SaveFileChecked(file, doc, why))
        {
            Fail(kCouldNotCreate, " Failed to save preset " + file + " : " + why);
            return false;
        }
    }
    catch (const std::exception& e)
    {
        Fail(kCouldNotWrite, "[XML] Error on write preset file" + file + " : " + e.what());
        return false;
    }
    RefreshPresetLists();
    SetPresetNameParam(target, name);
    return true;
}

// ---- Delete ----

bool LocalPresetManager::DeletePreset(unsigned int index)
{
    mErrorCode = kNoError;
    const std::string path = GetPresetPathFromIdx(index);
    if (path.empty())
        return false;
    // Factory content ships in the bundle and is never written, whatever its files say.
    if (index < mFactoryNames.size())
    {
        Fail(kFactoryRemoval, {});
        return false;
    }
    const auto fail = [this](int code, const std::string& message) { Fail(code, message); };
    std::unique_ptr<OpenedPreset> opened = OpenPreset(path, fail);
    if (opened == nullptr)
        return false;
    if (IsFactoryPreset(opened->root))
    {
        mErrorCode = kFactoryRemoval;
        return false;
    }
    std::error_code error;
    if (!fs::remove(path, error))
    {
        Fail(kCouldNotWrite, " Failed to remove preset " + path + (error ? " : " + error.message() : std::string()));
        return false;
    }
    RefreshPresetLists();
    return true;
}

// ---- Name parameter, slots and notifications ----

void LocalPresetManager::SetPresetNameParam(unsigned int target, const std::string& name)
{
    if (target >= mNameParams.size() || mNameParams[target] == -1)
        return;
    const int32_t id = mNameParams[target];
    IParameterController* controller = GetController(id);
    if (controller->GetParamId() != id)
        return;
    const IParameterController::DataBlock current = controller->GetValueData();
    const std::size_t size = current.mData != nullptr ? current.mSize : controller->GetDataSize();
    const std::vector<uint8_t> bytes = FitBytes(name, size);
    SetParamValueRecord(id, {bytes.data(), bytes.size()}, false);
}

void LocalPresetManager::LoadPrevious()
{
    const std::size_t total = GetTotal();
    const unsigned int index = mCurrentIndex == 0 ? static_cast<unsigned int>(total == 0 ? 0 : total - 1)
                                                  : mCurrentIndex - 1;
    LoadPreset(index, mCurrentTarget);
}

void LocalPresetManager::LoadNext()
{
    const std::size_t total = GetTotal();
    if (total == 0)
        return;
    LoadPreset(static_cast<unsigned int>((mCurrentIndex + 1) % total), mCurrentTarget);
}

void LocalPresetManager::LoadIdx(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < GetTotal())
        LoadPreset(static_cast<unsigned int>(index), mCurrentTarget);
}

void LocalPresetManager::UpdateViewFromModel(int32_t paramId)
{
    if (mHandlers.empty() || paramId == -1)
        return;
    for (std::size_t t = 0; t < mNameParams.size(); ++t)
    {
        if (mNameParams[t] != paramId)
            continue;
        const std::string name = GetController(paramId)->GetValueString();
        const std::vector<GuiHandler*> handlers = mHandlers;
        for (GuiHandler* handler : handlers)
            handler->OnPresetChanged(static_cast<unsigned int>(t), name);
        return;
    }
}
}
