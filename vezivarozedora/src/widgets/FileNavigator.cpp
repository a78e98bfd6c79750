#include "vezivarozedora/src/widgets/FileNavigator.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
constexpr const char* kChannel = "gui";

constexpr int kFileFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kMultiFileFlags = kFileFlags | juce::FileBrowserComponent::canSelectMultipleItems;
constexpr int kFolderFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;

// A stored path is only used when it can name a file here: valid UTF-8 and absolute.
bool IsUsablePath(const std::string& text)
{
    return !text.empty() && juce::CharPointer_UTF8::isValidString(text.c_str(), static_cast<int>(text.size())) &&
           juce::File::isAbsolutePath(juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size())));
}

juce::File FileOf(const std::string& text)
{
    return juce::File(juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size())));
}
}

FileNavigator::FileNavigator(const std::string& name, const std::string& pattern, IParameterControllerGenerator* generator,
                             int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), ISmartComponentListener(name + "_Listener"),
      mPattern(pattern)
{
    mFileChanged = std::make_unique<SignalOf<e_void_string>>();
    mMultiFileChanged = std::make_unique<SignalOf<e_void_string>>();
    mFolderChanged = std::make_unique<SignalOf<e_void_string>>();
    mFileChangedVoid = std::make_unique<SignalOf<e_void_void>>();
    RegisterSignal("FileChanged", mFileChanged.get());
    RegisterSignal("MultiFileChanged", mMultiFileChanged.get());
    RegisterSignal("FolderChanged", mFolderChanged.get());
    RegisterSignal("FileChangedVoid", mFileChangedVoid.get());
    RegisterSlot<e_void_void>("OpenFileBrowser", [this] { OpenFileBrowser(true); });
    RegisterSlot<e_void_void>("OpenMultiFileBrowser", [this] { OpenMultiFileBrowser(true); });
    RegisterSlot<e_void_void>("OpenFolderBrowser", [this] { OpenFolderBrowser(true); });
    RegisterSlot<e_void_int>("UseDefaultPath", [this](int value) { UseDefaultPath(value); });
}

FileNavigator::~FileNavigator()
{
    if (mSelector != nullptr)
        SmartComponent::RemoveListener(mSelector, this);
}

std::unique_ptr<SmartComponent> FileNavigator::Create(const WidgetRequest& request)
{
    rapidxml::xml_node<char>* node = request.mElement;
    XMLReadContext& context = request.mContext;
    // Without "param" nothing is bound: the folder is not written into some other parameter.
    int32_t paramId = -1;
    ParametersAttributes parameters;
    const bool bound = Utils::FindAttribute("param", node, nullptr) != nullptr;
    if (bound)
    {
        parameters = ParametersAttributes::ReadParameterAttributes(node, request.mComponentName, context);
        paramId = parameters.mId;
    }
    std::string pattern = "*";
    if (const auto* a = Utils::FindAttribute("wildcard", node, nullptr))
        pattern = xml_tools::AttributeValue(a);

    auto widget = std::make_unique<FileNavigator>(request.mComponentName, pattern, &request.mBuilder, paramId);
    if (bound)
        ParametersAttributes::BindViewControlled(node, request.mComponentName, context, parameters, *widget, false);

    const std::string programData = ::Platform::KnownFolders::ProgramData();
    if (!programData.empty())
        context.mTextConstants["__PROGRAM_DATA__"] = programData;

    const auto& texts = context.mTextConstants;
    for (auto* a = node->first_attribute("default-path"); a != nullptr; a = a->next_attribute("default-path"))
    {
        const std::string path = Utils::SubstituteConstants(xml_tools::AttributeValue(a), texts);
        if (IsUsablePath(path) && FileOf(path).exists())
        {
            widget->mDefaultFolder = FileOf(path);
            break;
        }
    }
    widget->mFileTitle = Utils::GetAttribute("file-navigator-title", node, nullptr, widget->mFileTitle, texts);
    widget->mMultiFileTitle =
        Utils::GetAttribute("multifile-navigator-title", node, nullptr, widget->mMultiFileTitle, texts);
    widget->mFolderTitle = Utils::GetAttribute("folder-navigator-title", node, nullptr, widget->mFolderTitle, texts);
    widget->mSelectorName = Utils::GetAttribute("selector-name", node, nullptr, "", texts);
    return widget;
}

void FileNavigator::SetTitles(const std::string& file, const std::string& multiFile, const std::string& folder)
{
    mFileTitle = file;
    mMultiFileTitle = multiFile;
    mFolderTitle = folder;
}

void FileNavigator::LaunchSystemChooser(const DialogRequest& request, Answer done)
{
    // A dialog still open is replaced: destroying its chooser closes it without an answer.
    mSystemChooser = std::make_unique<juce::FileChooser>(request.mTitle, request.mStart, request.mPattern, true);
    mSystemChooser->launchAsync(request.mFlags, [done = std::move(done)](const juce::FileChooser& chooser) {
        const juce::Array<juce::File> results = chooser.getResults();
        done(results.isEmpty() ? std::nullopt : std::optional<juce::Array<juce::File>>(results));
    });
}

juce::String FileNavigator::GetEffectivePattern() const
{
    const bool blank = std::all_of(mPattern.begin(), mPattern.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
    return blank ? juce::String("*") : Utf8ToJuce(mPattern);
}

std::string FileNavigator::ConvertPath(const juce::File& file)
{
    std::string text = file.getFullPathName().toStdString();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool FileNavigator::Show(const std::string& title, int flags,
                         std::function<bool(const std::optional<juce::Array<juce::File>>&)> handle)
{
    DialogRequest request;
    request.mTitle = Utf8ToJuce(title);
    request.mStart = mUseDefaultPath ? mDefaultFolder : mLastFolder;
    request.mPattern = GetEffectivePattern();
    request.mFlags = flags;
    if (mChooser)
        return handle(mChooser(request));
    juce::Component::SafePointer<FileNavigator> self(this);
    Answer done = [self, handle = std::move(handle)](std::optional<juce::Array<juce::File>> results) {
        // The editor may have closed while the dialog was open.
        if (self != nullptr)
            handle(results);
    };
    if (mAsyncChooser)
        mAsyncChooser(request, std::move(done));
    else
        LaunchSystemChooser(request, std::move(done));
    return false;
}

void FileNavigator::StoreFolder(const juce::File& folder)
{
    const int32_t id = GetParamIdFromIdx(0);
    if (id == -1)
        return;
    const std::string path = ConvertPath(folder);
    // The reader takes the text up to the first zero byte: a path that leaves none, or would be
    // cut inside a character, is not stored.
    if (path.size() >= kFolderBlockSize)
    {
        VELMORA_LOG(kChannel, CLog::kWarning, "[FileNavigator] ", getName().toStdString(),
                    " : folder path too long to keep (", path.size(), " bytes): ", path);
        return;
    }
    std::array<uint8_t, kFolderBlockSize> block{};
    std::memcpy(block.data(), path.data(), path.size());
    GetController(id)->SetValueRecord({block.data(), block.size()}, true);
}

bool FileNavigator::OpenSingleBrowser(const std::string& title, int flags, bool wantsFolder,
                                     DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>& changed, bool notify)
{
    return Show(title, flags, [this, wantsFolder, &changed, notify](const std::optional<juce::Array<juce::File>>& results) {
        if (!results)
            return false;
        const juce::File chosen = results->isEmpty() ? juce::File() : results->getFirst();
        const std::string path = chosen == juce::File() ? std::string() : ConvertPath(chosen);
        if (!path.empty())
            StoreFolder(chosen.getParentDirectory());
        if (path.empty())
            mCurrentPath.clear();
        if (path.empty() || !(wantsFolder ? chosen.isDirectory() : chosen.existsAsFile()))
            return false;
        mCurrentPath = chosen.getFullPathName().toWideCharPointer();
        if (notify)
        {
            changed(path);
            (*mFileChangedVoid)();
        }
        return true;
    });
}

bool FileNavigator::OpenFileBrowser(bool notify)
{
    return OpenSingleBrowser(mFileTitle, kFileFlags, false, *mFileChanged, notify);
}

bool FileNavigator::OpenFolderBrowser(bool notify)
{
    return OpenSingleBrowser(mFolderTitle, kFolderFlags, true, *mFolderChanged, notify);
}

bool FileNavigator::OpenMultiFileBrowser(bool notify)
{
    return Show(mMultiFileTitle, kMultiFileFlags, [this, notify](const std::optional<juce::Array<juce::File>>& results) {
        return TakeMultipleFiles(results, notify);
    });
}

bool FileNavigator::TakeMultipleFiles(const std::optional<juce::Array<juce::File>>& results, bool notify)
{
    if (!results)
        return false;
    if (!results->isEmpty())
        StoreFolder(results->getFirst().getParentDirectory());
    std::string joined;
    for (const juce::File& file : *results)
    {
        if (file.isDirectory())
            return false;
        joined += ConvertPath(file) + ";";
    }
    if (notify)
    {
        (*mMultiFileChanged)(joined);
        (*mFileChangedVoid)();
    }
    return true;
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (!mSelectorName.empty())
    {
        mSelector = FindChild(mSelectorName, false);
        if (mSelector != nullptr)
            SmartComponent::AddListener(mSelector, this);
    }
    // The folder a restored state holds.
    UpdateViewFromModel(GetParamIdFromIdx(0));
}

void FileNavigator::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    const IParameterController::DataBlock data = GetController(paramId)->GetValueData();
    if (data.mData == nullptr || data.mSize == 0 || data.mData[0] == 0)
        return;
    const std::optional<std::string> folder = ReadStoredFolder(data.mData, data.mSize);
    if (!folder)
    {
        VELMORA_LOG(kChannel, CLog::kWarning, "[FileNavigator] ", getName().toStdString(),
                    " : ignoring stored folder that is not an absolute UTF-8 path");
        return;
    }
    mLastFolder = FileOf(*folder);
}

std::optional<std::string> FileNavigator::ReadStoredFolder(const uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    const auto* begin = reinterpret_cast<const char*>(data);
    std::string text(begin, std::find(begin, begin + size, '\0'));
    // What we store is always a full path; JUCE would also take "~" as one.
    if (text.empty() || text.front() != '/' || !IsUsablePath(text))
        return std::nullopt;
    return text;
}

void FileNavigator::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != nullptr && widget == mSelector)
        OpenFileBrowser(true);
}
}
