// Featured presets and the descriptions of filter values, read from two XML files that ship
// with the instrument into their tables. Every value read from the files is bound.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CLog.h"
#include "basictools/XMLReader.h"
#include "basictools/pathutils.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Only element nodes match, so a comment or text between the items is skipped. The name is
// compared by pointer and length, which does not depend on a closing zero.
bool IsElement(const rapidxml::xml_node<char>* node, std::string_view name)
{
    return node->type() == rapidxml::node_element && std::string_view(node->name(), node->name_size()) == name;
}

std::string WithoutTrailingSeparator(std::string path)
{
    // A lone "/" is kept, so the root folder does not turn into an empty string, while "/a/b//"
    // becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
}

bool PresetBrowserController::LoadFeaturedPresets()
{
    // The list ships with the factory presets, which may sit apart from the database's folder.
    std::vector<std::string> roots{
        WithoutTrailingSeparator(pathutils::ToUtf8Path(pathutils::GetParentFolder(mDatabasePath), true))};
    if (!mFactoryPresetsRoot.empty())
    {
        const std::string factory = WithoutTrailingSeparator(pathutils::ToUtf8Path(mFactoryPresetsRoot, true));
        // Both roots have lost their trailing separator by now, so the same folder written as "/a"
        // and "/a/" is not searched twice.
        if (factory != roots.front())
            roots.push_back(factory);
    }
    const std::string relative = "/" + Preset::InstrumentTable::GetInstrumentNameById(mInstrumentKey) + "/" + kFeaturedFile;
    std::string file;
    for (const std::string& root : roots)
    {
        // With an error code the check reports an inaccessible path as no file instead of
        // throwing, and the search goes on to the next root.
        std::error_code error;
        if (std::filesystem::is_regular_file(root + relative, error))
        {
            file = root + relative;
            break;
        }
    }
    // Without a file, or with one that cannot be read, the method returns before the table is
    // touched, so the stored rows stay.
    if (file.empty())
        return false;

    rapidxml::xml_document<char> document;
    // rapidxml nodes point into the parsed buffer, so this text has to stay alive and unchanged
    // for as long as the document is read.
    std::string text;
    if (!xml_tools::LoadFile(file, document, text))
        return false;
    // The shipped list's root is "featured"; older stored lists use "rootnode".
    const rapidxml::xml_node<char>* list = document.first_node(xml_tools::kRootNodeName);
    if (list == nullptr)
        list = document.first_node("featured");
    if (list == nullptr)
    {
        CLog::GetInstance()->Log("database", CLog::kError, "No featured list in ", file);
        return false;
    }

    Database& database = Db();
    const int64_t instrument = mInstrumentKey;
    std::vector<std::string> paths;
    for (const auto* item = list->first_node(); item != nullptr; item = item->next_sibling())
        if (IsElement(item, "item"))
        {
            std::string path = xml_tools::RequiredAttributeValue(item, "path");
            // The path is appended to roots that have no trailing separator, so it must bring its
            // own slash: "Bass/One" under "/presets" becomes "/presets/Bass/One".
            if (path.empty() || path.front() != '/')
                path.insert(path.begin(), '/');
            paths.push_back(std::move(path));
        }

    // The delete and the inserts share one transaction, so the new list replaces the old one as a
    // whole. A list without items leaves the instrument with no featured rows.
    Database::Transaction transaction(database, true);
    database.Execute("DELETE FROM Featured WHERE instrument_key = ?", {instrument});
    int64_t index = 0;
    for (const std::string& path : paths)
    {
        // Counted before the lookup, so the index is the place in the file. If the second of three
        // presets is not found, the other two are stored with 1 and 3.
        ++index;
        std::vector<std::string> keys;
        for (const std::string& root : roots)
        {
            // The database's folder is asked first and the factory root only if that gave nothing,
            // so a preset known under both gets the key from the database's folder.
            database.Execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {root + path}, CollectValues, &keys);
            if (!keys.empty())
                break;
        }
        if (keys.empty())
        {
            CLog::GetInstance()->Log("database", CLog::kError, "Preset ", roots.front() + path,
                                     " from presets.featured.xml not found in db.");
            continue;
        }
        database.Execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, ?)",
                         {instrument, keys.front(), index});
    }
    transaction.Commit();
    return true;
}

bool PresetBrowserController::LoadDescriptions()
{
    const std::string folder = pathutils::ToUtf8Path(mResourcesFolder, true);
    const std::string file = WithoutTrailingSeparator(folder) + "/" + kDescriptionsFile;
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return false;
    XMLReader reader(file);
    if (!reader.IsLoaded())
        return false;
    Database& database = Db();
    Database::Transaction transaction(database, true);
    // New entries wait here until the whole file has been compared with the table. A pair that
    // occurs twice in the file and is not stored yet therefore lands here twice.
    std::vector<std::tuple<std::string, std::string, std::string>> added;
    for (const auto* item = reader.GetRootNode()->first_node(); item != nullptr; item = item->next_sibling())
    {
        if (!IsElement(item, "item"))
            continue;
        std::string title = xml_tools::RequiredAttributeValue(item, "table_display_name");
        std::string name = xml_tools::RequiredAttributeValue(item, "name");
        std::string description = xml_tools::RequiredAttributeValue(item, "description");
        std::string key;
        database.ExecuteCollect("SELECT key_id FROM Descriptions WHERE table_display_name = ? AND name = ?",
                                {title, name}, key);
        // An empty key means that no row has this title and name. Rows that the file does not
        // mention are left as they are.
        if (!key.empty())
            database.Execute("UPDATE Descriptions SET description = ? WHERE key_id = ?", {description, key});
        else
            added.emplace_back(std::move(title), std::move(name), std::move(description));
    }
    // OR IGNORE skips a row that would break a uniqueness constraint, so such a repeat does not
    // stop the remaining inserts.
    for (const auto& [title, name, description] : added)
        database.Execute("INSERT OR IGNORE INTO Descriptions (table_display_name, name, description) VALUES (?, ?, ?)",
                         {title, name, description});
    transaction.Commit();
    return true;
}
}
