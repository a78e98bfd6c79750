// GCC 12 reports the std::function members of libstdc++'s regular-expression compiler as maybe
// uninitialized (a false positive inside <regex>); it comes only from compiling the filter.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "vezivarozedora/src/widgets/FileDropTarget.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/VColour.h"

#include <filesystem>
#include <system_error>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr auto kSyntax = std::regex::ECMAScript | std::regex::icase;

std::regex Compile(const std::string& pattern, const char* kind, const std::string& text)
{
    try
    {
        return std::regex(pattern, kSyntax);
    }
    catch (const std::regex_error& error)
    {
        VELMORA_THROW(std::string("Bad ") + kind + " in filedroptarget: \"" + text + "\" : " + error.what());
    }
}
}

FileDropTarget::FileDropTarget(const std::string& name, FileDropTargetAttributes attributes)
    : SmartComponentOver(name), mAttributes(std::move(attributes))
{
    RegisterSignal("FileDropped", &mFileDropped);
    RegisterSignal("FileDroppedCoords", &mFileDroppedCoords);
    RegisterSignal("FileDroppedVoid", &mFileDroppedVoid);
    RegisterSignal("MultipleFilesDropped", &mMultipleFilesDropped);
}

FileDropTarget::~FileDropTarget() = default;

std::string FileDropTarget::WildcardToRegex(const std::string& wildcard)
{
    static const std::string kSpecial = "\\^.$()[]*+?/;";
    std::string out;
    out.reserve(wildcard.size() * 2);
    for (const char c : wildcard)
    {
        if (kSpecial.find(c) == std::string::npos)
            out += c;
        else if (c == ';')
            out += '|';
        else if (c == '*')
            out += ".*";
        else if (c == '?')
            out += '.';
        else
        {
            out += '\\';
            out += c;
        }
    }
    return out;
}

FileDropTargetAttributes FileDropTarget::GetFileDropTargetAttribute(const Node* node, XMLReadContext& context)
{
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto flag = [&](const char* name, bool fallback) {
        const Attribute* a = Utils::FindAttribute(name, node, style);
        return a != nullptr ? xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants) : fallback;
    };
    const auto text = [&](const char* name) {
        return Utils::GetAttribute(name, node, style, std::string(), context.mTextConstants);
    };

    FileDropTargetAttributes record;
    record.mAcceptFile = flag("accept-file", true);
    record.mAcceptFolder = flag("accept-folder", false);
    record.mAcceptMultiple = flag("accept-multiple", false);
    record.mUseBackgroundColour = flag("use-bg-color", false);
    record.mWildcard = text("wildcard");
    record.mRegex = text("regex");
    record.mDragText = text("drag-text");
    if (const Attribute* a = Utils::FindAttribute("fg-color-drag", node, style))
        record.mDragColour = VColour::GetColourFromAttribute(a, context);

    if (!record.mWildcard.empty() && !record.mRegex.empty())
        VELMORA_THROW("filedroptarget: pattern and regex are mutually exclusive.");
    if (!record.mWildcard.empty())
        record.mFilter = Compile(WildcardToRegex(record.mWildcard), "wildcard", record.mWildcard);
    else if (!record.mRegex.empty())
        record.mFilter = Compile(record.mRegex, "regex", record.mRegex);
    return record;
}

std::unique_ptr<SmartComponent> FileDropTarget::Create(const WidgetRequest& request)
{
    return std::make_unique<FileDropTarget>(request.mComponentName,
                                            GetFileDropTargetAttribute(request.mElement, request.mContext));
}

bool FileDropTarget::Accepts(const std::string& path) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(fs::u8path(path), error);
    const fs::file_type type = status.type();
    // A path that is not there has a status; one whose status cannot be read (no access, a
    // loop of links, a device error) has none and is refused.
    if (error && type != fs::file_type::not_found)
    {
        CLog::GetInstance()->Log("gui", CLog::kInfo, "[filedroptarget] status not readable for ",
                                 path + " : " + error.message());
        return false;
    }
    const bool file = type == fs::file_type::regular;
    const bool folder = type == fs::file_type::directory;
    if (mAttributes.mAcceptFile && !mAttributes.mAcceptFolder && !file)
        return false;
    if (!mAttributes.mAcceptFile && mAttributes.mAcceptFolder && !folder)
        return false;
    if (!file && !folder && type != fs::file_type::not_found)
        return false;
    if (file && mAttributes.mFilter && !std::regex_match(path, *mAttributes.mFilter))
        return false;
    return true;
}

bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
        return false;
    if (!mAttributes.mAcceptFile && !mAttributes.mAcceptFolder)
        return false;
    if (files.size() > 1 && !mAttributes.mAcceptMultiple)
        return false;
    for (const juce::String& file : files)
        if (!Accepts(file.toStdString()))
            return false;
    return true;
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    SmartComponentOver::UpdateAfterChildrenLoading();
    mSavedColour = mAttributes.mUseBackgroundColour ? GetBackgroundColour() : GetForegroundColour();
    mSavedText = GetText();
}

void FileDropTarget::SetFeedbackColour(juce::Colour colour)
{
    if (mAttributes.mUseBackgroundColour)
        SetBackgroundColour(colour);
    else
        SetForegroundColour(colour);
}

void FileDropTarget::Restore()
{
    SetFeedbackColour(mSavedColour);
    SetText(mSavedText);
    repaint();
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    SetFeedbackColour(mAttributes.mDragColour);
    SetText(mAttributes.mDragText);
    repaint();
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    Restore();
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    Restore();
    std::string all;
    for (int i = 0; i < files.size(); ++i)
    {
        const std::string path = files[i].toStdString();
        mFileDropped(path);
        mFileDroppedCoords(path, x, y);
        if (i > 0)
            all += ';';
        all += path;
    }
    mFileDroppedVoid();
    mMultipleFilesDropped(all);
}
}
