/*
 * Keeps named float values, byte blocks and the editor's own values and texts in memory, and moves
 * them to and from one XML file. A path setter has to run first, since Load and Save both work on
 * the path it leaves in mFilePath. Load clears the four collections, fills them element by element
 * and hands a file it could not use whole to KeepAside, before a later Save can replace it. Save
 * rebuilds the whole document from the collections, so an entry that is not in memory is gone from
 * the new file. Exceptions raised while parsing or writing end in a log line and a false result.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/Base64.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"

#include <utf8.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kChannel = "gui";
// Log channel for trouble with a single entry; messages about the file as a whole go to kChannel.
constexpr const char* kDataChannel = "Preferences ";
// Begins with a separator, so it is appended to a folder that ends without one.
constexpr const char* kTmpFile = "/tmp/plugin.pref.xml";

// "%f" whatever locale the host has set.
std::string FormatValue(float value)
{
    // Room for any float in fixed notation: the largest has 39 digits before the point, and a
    // sign, the point and six decimals make 47 characters.
    char text[64];
    // Six decimals are kept: 0.25 becomes "0.250000", and a value as small as 0.0000001 is written
    // as "0.000000".
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0.000000");
}

}

Preferences::~Preferences() = default;

void Preferences::SetFilePath(const std::string& folder)
{
    mFilePath = pathutils::GetParentFolder(folder) + kTmpFile;
}

void Preferences::SetDataFolder(const std::string& dataFolder)
{
    std::string folder = dataFolder;
    // "/data/x//" becomes "/data/x". A path made of separators alone ends up empty and counts as
    // no folder.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    // Without a data folder nothing is kept: "/tmp" is no place for one user's settings.
    mFilePath = folder.empty() ? std::string() : folder + kTmpFile;
}

std::string Preferences::GetUserDataFolder()
{
    return Resources::GetInstance()->GetUserDataFolder();
}

void Preferences::SetParamValue(const std::string& name, float value)
{
    // A linear search keeps the entries in the order they were added, which is also the order Save
    // writes them in. Load appends without searching, so a file can bring in two entries of one
    // name; only the first of them is changed here.
    for (ParamEntry& entry : mParamValues)
    {
        if (entry.mName == name)
        {
            entry.mValue = value;
            return;
        }
    }
    mParamValues.push_back({name, value});
}

void Preferences::SetDataValue(const std::string& name, const void* bytes, std::size_t length)
{
    // A null pointer stands for a block of length zero bytes. Otherwise length bytes must be
    // readable from it. The copy is complete before an entry is touched, so the source may even
    // lie inside the block being replaced.
    const auto* begin = static_cast<const unsigned char*>(bytes);
    std::vector<unsigned char> copy;
    if (begin != nullptr)
        copy.assign(begin, begin + length);
    else
        copy.resize(length);
    for (DataEntry& entry : mDataValues)
    {
        if (entry.mName == name)
        {
            entry.mBytes = std::move(copy);
            return;
        }
    }
    mDataValues.push_back({name, std::move(copy)});
}

void Preferences::Clear()
{
    // Only the content goes; mFilePath stays, because Load clears first and then reads from that
    // path.
    mGuiTexts.clear();
    mParamValues.clear();
    mGuiValues.clear();
    mDataValues.clear();
}

bool Preferences::Load()
{
    Clear();
    // Reset on every load, so that the path tells about the latest load and not an earlier one.
    mKeptAsidePath.clear();
    // Opening the file first tells a missing one, which is normal and only a notice, from one that
    // does not parse. Nothing is kept aside here. An empty path ends here as well.
    if (!std::ifstream(mFilePath, std::ios::binary).is_open())
    {
        VELMORA_LOG(kChannel, CLog::kNotice, " xml pref file not found : ", mFilePath);
        return false;
    }

    // Set when an entry is lost or damaged but the load can go on. It is looked at once, after the
    // last element.
    bool badData = false;
    try
    {
        xml_tools::Document document;
        std::string buffer;
        xml_tools::Node* root = nullptr;
        try
        {
            root = xml_tools::GetRootNode(mFilePath, document, buffer);
        }
        catch (const CException&)
        {
            // The loader has logged why the text does not parse.
            root = nullptr;
        }
        if (root == nullptr)
        {
            VELMORA_LOG(kChannel, CLog::kError, " Error on opening preferences XML file : ", mFilePath);
            // Renamed, not copied: the next Save then starts a new file under the usual name.
            KeepAside(false);
            return false;
        }

        // A return inside this lambda skips one element only. An exception, as for an element
        // without its name, leaves the loop and ends the load in the handlers below.
        xml_tools::ForEachChildElement(root, [&](const xml_tools::Node* element) {
            const std::string name = xml_tools::RequiredAttributeValue(element, "name");
            // The printer writes UTF-8 only: an entry it could not write back would make every
            // later save fail. It is left out, and the file copied aside like a bad byte block.
            const auto notUtf8 = [&badData](const std::string& text) {
                if (utf8::is_valid(text.begin(), text.end()))
                    return false;
                VELMORA_LOG(kDataChannel, CLog::kError, " Error while reading preference (not UTF-8, left out)");
                badData = true;
                return true;
            };
            if (notUtf8(name))
                return;
            // Tested before the element's name: Save writes byte blocks as "param" elements too,
            // so the "data" attribute is what tells a block from a number.
            if (const auto data = xml_tools::OptionalAttribute(element, "data"))
            {
                std::vector<unsigned char> bytes;
                if (!base64::Decode(*data, bytes))
                {
                    VELMORA_LOG(kDataChannel, CLog::kError,
                                " Error while reading preference (bad data for data pref ", name, ")");
                    badData = true;
                }
                // Reached after a failed decode as well, so the entry exists with whatever bytes
                // were decoded.
                mDataValues.push_back({name, std::move(bytes)});
                return;
            }
            const std::string value = xml_tools::RequiredAttributeValue(element, "value");
            // An element of some other name is passed over, but it still has to carry a value,
            // which is read above.
            if (xml_tools::IsNamed(element, "guiStr"))
            {
                if (!notUtf8(value))
                    mGuiTexts[name] = value;
            }
            else if (xml_tools::IsNamed(element, "param") || xml_tools::IsNamed(element, "gui"))
            {
                // "1e999" reads as infinity, and would be saved back as "inf": the default stays.
                const auto number = static_cast<float>(AtofC(value.c_str()));
                if (!std::isfinite(number))
                {
                    VELMORA_LOG(kDataChannel, CLog::kError, " Error while reading preference ", name, " (", value,
                                " is not a finite number, the default stays)");
                    return;
                }
                // Two "param" elements of one name give two entries, while for the editor's map
                // the last one wins.
                if (xml_tools::IsNamed(element, "param"))
                    mParamValues.push_back({name, number});
                else
                    mGuiValues[name] = number;
            }
        });
    }
    catch (const std::exception& error)
    {
        // What was read before the element that stopped the load stays.
        VELMORA_LOG(kChannel, CLog::kError, "[XML] Error on parse preferences file ", mFilePath, " : ", error.what());
        KeepAside(false);
        return false;
    }
    catch (...)
    {
        VELMORA_LOG(kChannel, CLog::kError, "[XML] Error on parse preferences file ", mFilePath);
        KeepAside(false);
        return false;
    }
    // The load succeeded, so the original stays in place for the next one and only a copy is put
    // aside.
    if (badData)
        KeepAside(true);
    return true;
}

bool Preferences::Save()
{
    // SetDataFolder leaves the path empty when there is no data folder; saving is then refused
    // without a log line.
    if (mFilePath.empty())
        return false;
    try
    {
        auto document = std::make_unique<xml_tools::Document>();
        xml_tools::Node* root = xml_tools::CreateDocument(document.get());
        if (root == nullptr)
        {
            VELMORA_LOG(kChannel, CLog::kError, " Error on opening XML document.");
            return false;
        }
        // Adds one element under the root, holding the entry's name and its content in the
        // attribute given: "value" for numbers and texts, "data" for byte blocks.
        const auto append = [&](const char* element, const std::string& name, const char* attribute,
                                const std::string& value) {
            xml_tools::Node* node = xml_tools::AppendNode(*document, element, root);
            xml_tools::AppendAttribute(*document, node, "name", name);
            xml_tools::AppendAttribute(*document, node, attribute, value);
        };
        for (const ParamEntry& entry : mParamValues)
            append("param", entry.mName, "value", FormatValue(entry.mValue));
        for (const auto& [name, value] : mGuiValues)
            append("gui", name, "value", FormatValue(value));
        for (const auto& [name, text] : mGuiTexts)
            append("guiStr", name, "value", text);
        // Base64 turns the bytes into plain characters that an attribute can hold; Load decodes
        // them again.
        for (const DataEntry& entry : mDataValues)
            append("param", entry.mName, "data", base64::Encode(entry.mBytes.data(), entry.mBytes.size()));

        // A first run finds no "tmp" folder yet.
        std::error_code error;
        const std::string folder = pathutils::GetParentFolder(mFilePath);
        // The error is not read here: without the folder the file cannot be written either, and
        // that failure is logged below.
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
        if (!xml_tools::SaveFile(mFilePath, document.get()))
        {
            VELMORA_LOG(kChannel, CLog::kError, " Failed to save preferences on file ", mFilePath);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG(kChannel, CLog::kError, "[XML] Error on write preferences file ", mFilePath, " : ", error.what());
    }
    catch (...)
    {
        VELMORA_LOG(kChannel, CLog::kError, "[XML] Error on write preferences file ", mFilePath);
    }
    // Reached only from the two handlers above.
    return false;
}

void Preferences::KeepAside(bool copy)
{
    std::error_code error;
    // An empty result means that nothing was kept. The error code then tells the two causes apart:
    // set for a file system failure, clear when the kMaxKeptAside names are used up.
    const std::string kept = pathutils::KeepFileAside(mFilePath, copy, kMaxKeptAside, error);
    if (!kept.empty())
    {
        mKeptAsidePath = kept;
        VELMORA_LOG(kChannel, CLog::kWarning, " Preferences file kept as ", kept);
        return;
    }
    VELMORA_LOG(kChannel, CLog::kError, " Could not keep the preferences file aside : ", mFilePath,
                error ? " : " + error.message() : std::string(" : too many kept already"));
}
}
