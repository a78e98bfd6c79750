#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Foreign keys document the relations only: enforcement stays off, and the writers remove
// dependent rows themselves. The four store and tag link tables are created without
// "IF NOT EXISTS", as files of this version always were; on a complete file those statements
// fail, are logged and change nothing.
constexpr std::array<PresetDatabaseSchema::Table, PresetDatabaseSchema::kTableCount> kTables = {{
    {"Status", "CREATE TABLE IF NOT EXISTS Status (name TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL, "
               "timestamp TEXT NOT NULL)"},
    {"Booleans", "CREATE TABLE IF NOT EXISTS Booleans (value INTEGER NOT NULL PRIMARY KEY); "
                 "INSERT OR IGNORE INTO Booleans (value) VALUES (0), (1)"},
    {"Characteristics_Types",
     "CREATE TABLE IF NOT EXISTS Characteristics_Types (key_id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)"},
    {"Characteristics", "CREATE TABLE IF NOT EXISTS Characteristics (key_id INTEGER PRIMARY KEY, "
                        "name TEXT UNIQUE NOT NULL, type_key INTEGER REFERENCES Characteristics_Types(key_id))"},
    {"Instruments", "CREATE TABLE IF NOT EXISTS Instruments (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                    "version TEXT NOT NULL, category_id INTEGER)"},
    {"Packs", "CREATE TABLE IF NOT EXISTS Packs (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
              "factory INTEGER DEFAULT 0, CONSTRAINT uc_Pack UNIQUE (name, factory))"},
    {"Preset_Characteristics",
     "CREATE TABLE IF NOT EXISTS Preset_Characteristics (key_id INTEGER NOT NULL PRIMARY KEY, "
     "preset_key INTEGER REFERENCES Preset_Id(key_id), characteristic_key INTEGER REFERENCES "
     "Characteristics(key_id), CONSTRAINT uc_Preset_Char UNIQUE (preset_key, characteristic_key))"},
    {"Preset_Id",
     "CREATE TABLE IF NOT EXISTS Preset_Id (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
     "type INTEGER NOT NULL DEFAULT 0, type_v2 INTEGER NOT NULL DEFAULT 0, subtype_v2 INTEGER NOT NULL DEFAULT 0, "
     "instrument_key INTEGER NOT NULL REFERENCES Instruments(key_id), sound_designer INTEGER NOT NULL, "
     "rating REAL NOT NULL DEFAULT 0.0, pack INTEGER NOT NULL, comment TEXT NOT NULL DEFAULT '', "
     "file_path TEXT UNIQUE NOT NULL, time_last_save TEXT NOT NULL, time_last_open TEXT NOT NULL DEFAULT 0, "
     "favorite INTEGER DEFAULT 0, instrument_variation_key_id INTEGER DEFAULT 1, featured_idx INTEGER DEFAULT 10000, "
     "mode INTEGER DEFAULT 0, instrument_key_part1 INTEGER DEFAULT 0, instrument_key_part2 INTEGER DEFAULT 0, "
     "instrument_variation_part1_key_id INTEGER DEFAULT 1, instrument_variation_part2_key_id INTEGER DEFAULT 1, "
     "hide_in_browser INTEGER DEFAULT 0, tonarium_factory INTEGER DEFAULT 0, sample_duration INTEGER DEFAULT 0)"},
    {"Preset_Recommendation_Names", "CREATE TABLE IF NOT EXISTS Preset_Recommendation_Names "
                                    "(key_id INTEGER PRIMARY KEY, file_path TEXT UNIQUE NOT NULL)"},
    {"Preset_Recommendation_Coords",
     "CREATE TABLE IF NOT EXISTS Preset_Recommendation_Coords (key_id INTEGER PRIMARY KEY, note_value INTEGER, "
     "coordinates BLOB, preset_id INTEGER REFERENCES Preset_Recommendation_Names(key_id), version INTEGER DEFAULT 1)"},
    {"Sound_Designers",
     "CREATE TABLE IF NOT EXISTS Sound_Designers (key_id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)"},
    {"Types", "CREATE TABLE IF NOT EXISTS Types (key_id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)"},
    {"Variations", "CREATE TABLE IF NOT EXISTS Variations (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                   "variation_idx INTEGER DEFAULT 0, instrument_id INTEGER DEFAULT 0, "
                   "CONSTRAINT uc_Variation UNIQUE (variation_idx, name, instrument_id))"},
    {"Preset_Playlists", "CREATE TABLE IF NOT EXISTS Preset_Playlists (key_id INTEGER NOT NULL PRIMARY KEY, "
                         "preset_key INTEGER DEFAULT -1 REFERENCES Preset_Id(key_id), "
                         "playlist_key INTEGER REFERENCES Playlists(key_id), idx INTEGER DEFAULT 0)"},
    {"Playlists", "CREATE TABLE IF NOT EXISTS Playlists (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '', "
                  "idx INTEGER DEFAULT 0, instrument_id INTEGER DEFAULT 0, factory INTEGER DEFAULT 0, "
                  "notes TEXT NOT NULL DEFAULT '')"},
    {"Preset_ProductIds", "CREATE TABLE IF NOT EXISTS Preset_ProductIds (key_id INTEGER NOT NULL PRIMARY KEY, "
                          "preset_key INTEGER NOT NULL REFERENCES Preset_Id(key_id), product_id INTEGER NOT NULL, "
                          "CONSTRAINT uc_Preset_ProductId UNIQUE (preset_key, product_id))"},
    {"Purchasable_Packs",
     "CREATE TABLE Purchasable_Packs (product_id INTEGER NOT NULL, instrument_id INTEGER DEFAULT 0, "
     "name TEXT NOT NULL, buy_url TEXT NOT NULL, baseline TEXT NOT NULL, description TEXT NOT NULL, price TEXT, "
     "is_free INTEGER DEFAULT 0, preset_count INTEGER DEFAULT 0, icons_folder TEXT NOT NULL DEFAULT '', "
     "parents TEXT NOT NULL DEFAULT '', title_color TEXT NOT NULL DEFAULT '', bg_color TEXT NOT NULL DEFAULT '', "
     "base_price TEXT DEFAULT '', is_currently_free INTEGER DEFAULT 0, offer_label TEXT NOT NULL DEFAULT '', "
     "discount TEXT NOT NULL DEFAULT '', is_new INTEGER NOT NULL DEFAULT 1, sound_designer TEXT NOT NULL DEFAULT '', "
     "PRIMARY KEY (product_id, instrument_id))"},
    {"Purchasable_Packs_Preview",
     "CREATE TABLE Purchasable_Packs_Preview (key_id INTEGER NOT NULL PRIMARY KEY, "
     "product_id INTEGER NOT NULL REFERENCES Purchasable_Packs(product_id), "
     "instrument_id INTEGER DEFAULT 0 REFERENCES Purchasable_Packs(instrument_id), name TEXT NOT NULL, "
     "CONSTRAINT uc_Pack_Preview UNIQUE (product_id, instrument_id, name))"},
    {"Purchasable_Packs_Presets",
     "CREATE TABLE Purchasable_Packs_Presets (key_id INTEGER NOT NULL PRIMARY KEY, "
     "product_id INTEGER NOT NULL REFERENCES Purchasable_Packs(product_id), name TEXT NOT NULL, "
     "CONSTRAINT uc_Pack_Presets UNIQUE (product_id, name))"},
    {"Preset_Metadata", "CREATE TABLE IF NOT EXISTS Preset_Metadata (key_id INTEGER NOT NULL PRIMARY KEY, "
                        "preset_key INTEGER NOT NULL REFERENCES Preset_Id(key_id), name TEXT NOT NULL, "
                        "value TEXT NOT NULL, CONSTRAINT uc_Metadata UNIQUE (preset_key, name))"},
    {"Tags", "CREATE TABLE IF NOT EXISTS Tags (key_id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)"},
    {"Preset_Tags", "CREATE TABLE Preset_Tags (key_id INTEGER NOT NULL PRIMARY KEY, "
                    "preset_key INTEGER REFERENCES Preset_Id(key_id), tag_key INTEGER REFERENCES Tags(key_id), "
                    "CONSTRAINT uc_Preset_tags UNIQUE (preset_key, tag_key))"},
    {"Featured", "CREATE TABLE IF NOT EXISTS Featured (key_id INTEGER NOT NULL PRIMARY KEY, "
                 "featured_idx INTEGER NOT NULL, instrument_key INTEGER NOT NULL REFERENCES Instruments(key_id), "
                 "preset_key INTEGER NOT NULL REFERENCES Preset_Id(key_id), "
                 "CONSTRAINT uc_Featured UNIQUE (preset_key, instrument_key, featured_idx))"},
    {"Types_V2", "CREATE TABLE IF NOT EXISTS Types_V2 (key_id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)"},
    {"Subtypes_V2", "CREATE TABLE IF NOT EXISTS Subtypes_V2 (key_id INTEGER NOT NULL PRIMARY KEY, "
                    "name TEXT NOT NULL DEFAULT '', type_key INTEGER NOT NULL REFERENCES Types_V2(key_id), "
                    "CONSTRAINT uc_Subtypes UNIQUE (name, type_key))"},
    {"Descriptions", "CREATE TABLE IF NOT EXISTS Descriptions (key_id INTEGER NOT NULL PRIMARY KEY, "
                     "table_display_name TEXT NOT NULL, name TEXT NOT NULL, description TEXT, "
                     "CONSTRAINT uc_Descriptions UNIQUE (table_display_name, name))"},
}};
}

const std::array<PresetDatabaseSchema::Table, PresetDatabaseSchema::kTableCount>& PresetDatabaseSchema::GetTables()
{
    return kTables;
}

const std::array<std::string_view, PresetDatabaseSchema::kIndexCount>& PresetDatabaseSchema::GetIndexes()
{
    // Not on instrument_key: nearly every row has this instrument's, and a scan beats the index.
    static constexpr std::array<std::string_view, kIndexCount> kIndexes{{
        // A preset is looked up by pack and name (its file's path, for each preset of a
        // validated pack): without the name a lookup walks the whole pack.
        "CREATE INDEX IF NOT EXISTS idx_Preset_Id_pack_name ON Preset_Id (pack, name)",
        "CREATE INDEX IF NOT EXISTS idx_Preset_Id_type_v2 ON Preset_Id (type_v2)",
        "CREATE INDEX IF NOT EXISTS idx_Preset_Id_subtype_v2 ON Preset_Id (subtype_v2)",
        // The sub-types' list finds the first preset of each (sub-type, type) pair on it.
        "CREATE INDEX IF NOT EXISTS idx_Preset_Id_subtype_type ON Preset_Id (subtype_v2, type_v2)",
        "CREATE INDEX IF NOT EXISTS idx_Preset_Id_sound_designer ON Preset_Id (sound_designer)",
        "CREATE INDEX IF NOT EXISTS idx_Preset_Id_variation ON Preset_Id (instrument_variation_key_id)",
        "CREATE INDEX IF NOT EXISTS idx_Preset_Characteristics_characteristic ON Preset_Characteristics "
        "(characteristic_key)",
        "CREATE INDEX IF NOT EXISTS idx_Preset_Tags_tag ON Preset_Tags (tag_key)",
    }};
    return kIndexes;
}
}
