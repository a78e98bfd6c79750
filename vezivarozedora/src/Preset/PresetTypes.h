#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fixed vocabularies of preset classification: types and their sub-types, characteristic
// groups, protected bank names, and the tables that bring presets of the older taxonomy into
// the current one. Instrument presets and effect presets each have their own vocabulary; a
// preset uses the effect one when its instrument's category is the effect category. Constant
// data built on first use, read from any thread without locks; names compare exactly.
namespace Velmora::VeziVarozedOra::PresetBrowser::PresetTypes
{
// Ordered by byte-wise key; lookups that stop at the first hit walk that order.
using TypeMap = std::map<std::string, std::vector<std::string>, std::less<>>;
using NameMap = std::map<std::string, std::string, std::less<>>;
// Characteristic type -> characteristics, as preset identities keep them.
using CharacteristicsByType = std::map<std::string, std::vector<std::string>>;

inline constexpr std::string_view VintageFactory = "Vintage Factory";

const TypeMap& InstrumentTypes();
const TypeMap& EffectTypes();
// The instrument types in the order the types filter shows them.
const std::vector<std::string>& TypeDisplayOrder();
const TypeMap& InstrumentCharacteristicTypes();
const TypeMap& EffectCharacteristicTypes();
const std::vector<std::string>& InstrumentFactoryBanks();
const std::vector<std::string>& EffectFactoryBanks();

// Appends the instrument types in key order after what the list holds.
void GetAllTypes(std::vector<std::string>& types);
// The first instrument type whose sub-types hold the name; effect types are not searched.
std::optional<std::string> GetTypeOfSubtype(std::string_view subtype);
// The instrument type's sub-types; empty for a type without any and for unknown names.
std::vector<std::string> GetSubtypes(std::string_view type);
// The first group (in key order) of the chosen vocabulary that holds the characteristic;
// "Characteristics" when none does.
std::string GetCharacteristicType(std::string_view characteristic, bool effect);
// The members of TypeDisplayOrder found in the list, in that order; other names are dropped.
std::vector<std::string> OrderTypesForDisplay(const std::vector<std::string>& types);
// Banks the browser never offers to delete, rename or export: the factory banks of the
// product's vocabulary, and the library host product's name + " Factory" in both.
bool IsProtectedBank(std::string_view bank, bool effectProduct);
// Characteristic and tag lists: "Vintage Factory" first, then by lower-cased name.
void SortForDisplay(std::vector<std::string>& names);

// ---- Older taxonomy ----
const NameMap& LegacyTypeRenames();
const NameMap& LegacyBassSubtypes();
const NameMap& LegacyLeadSubtypes();
const NameMap& LegacyPadSubtypes();
const NameMap& LegacySfxSubtypes();
const NameMap& LegacyStringsSubtypes();
// An empty value drops the characteristic.
const NameMap& CharacteristicRenames();
const NameMap& TagCharacteristics();

// The sub-type map a legacy type selects ("Bass", "Lead", "Pad", "SFX", "Strings"), or null.
const NameMap* GetLegacySubtypeMap(std::string_view legacyType);

// The steps of bringing a preset identity into the current vocabulary that use these tables;
// the conditions around them (which presets, fixed assignments by instrument) belong to the
// preset records.

// The sub-type of the first characteristic, in stored order, that the legacy type's map knows.
std::optional<std::string> FindLegacySubtype(std::string_view legacyType,
                                             const std::vector<std::string>& characteristics);
// Replaces a renamed legacy type by its current name.
void RenameLegacyType(std::string& type);
// Tags that are characteristics now leave the tags and join the characteristics once.
void ConvertTags(std::vector<std::string>& tags, std::vector<std::string>& characteristics);
// Factory presets: renames and drops characteristics (the result sorted, without duplicates),
// then settles the "Ambient Pad" sub-type.
void RenameFactoryCharacteristics(std::vector<std::string>& characteristics, std::string& subtype);
// When the map is empty: every characteristic under its characteristic type, in list order.
void FillCharacteristicTypes(const std::vector<std::string>& characteristics, bool effect,
                             CharacteristicsByType& byType);
}
