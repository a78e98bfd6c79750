#include "vezivarozedora/src/Preset/PresetDataId.h"

#include "basictools/StringSplit.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/Preset/PresetIArchive.h"
#include "vezivarozedora/src/Preset/PresetPath.h"

#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr std::size_t kMaxTags = 100;

const char* const kTagsKey = "Tags";
const char* const kPlaylistPresetKey = "PlaylistPreset";
const char* const kMappingInitializedKey = "PlaylistPresetMappingInitialized";
const char* const kInstrumentPart1Key = "InstrumentPart1";
const char* const kInstrumentPart2Key = "InstrumentPart2";
const char* const kPart1VariantKey = "InstrumentPart1VariationIdx";
const char* const kPart2VariantKey = "InstrumentPart2VariationIdx";
const char* const kTNVersionFirstKey = "TNVersionFirst";
const char* const kTNVersionLastKey = "TNVersionLast";
const char* const kOriginalPackKey = "OriginalPackName";
const char* const kOriginalPresetKey = "OriginalPresetName";
const char* const kSubtypeKey = "Subtype";
const char* const kTypeKey = "Type";
const char* const kCharacteristicsKey = "Characteristics";
const char* const kSampleDurationKey = "SampleDuration";

// At most the first 100, sorted, without duplicates: the form the metadata text reads back
// as, so that a record written and read again compares equal. The text splits at "|" and
// has no empty tags, so a tag holding "|" becomes its pieces and an empty tag goes.
void NormalizeTags(std::vector<std::string>& tags)
{
    const auto splits = [](const std::string& tag) { return tag.empty() || tag.find('|') != std::string::npos; };
    if (std::any_of(tags.begin(), tags.end(), splits))
    {
        std::vector<std::string> pieces;
        for (const std::string& tag : tags)
            for (std::string& piece : StringSplit::Split(tag, '|', StringSplit::kSkipEmpty))
                pieces.push_back(std::move(piece));
        tags = std::move(pieces);
    }
    if (tags.size() > kMaxTags)
        tags.resize(kMaxTags);
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        if (i > 0)
            joined += separator;
        joined += pieces[i];
    }
    return joined;
}

// "type,name|name;" for each type of the metadata's characteristics.
std::string JoinCharacteristics(const TextListMap& characteristics)
{
    std::string text;
    for (const auto& [type, names] : characteristics)
        text += type + "," + Join(names, "|") + ";";
    return text;
}

TextListMap ParseCharacteristics(const std::string& text)
{
    TextListMap characteristics;
    for (const std::string& entry : StringSplit::Split(text, ';', StringSplit::kSkipEmpty))
    {
        const std::vector<std::string> pieces = StringSplit::Split(entry, ',', StringSplit::kSkipEmpty);
        if (pieces.empty())
            continue;
        characteristics[pieces[0]] =
            pieces.size() > 1 ? StringSplit::Split(pieces[1], '|', StringSplit::kSkipEmpty) : std::vector<std::string>();
    }
    return characteristics;
}

// A decimal integer at the start of the text, in the range of T. A text that does not start
// with a number throws std::invalid_argument, a number outside T std::out_of_range.
template <typename T>
T ParseMetadataNumber(const std::string& key, const std::string& text)
{
    long long value = 0;
    try
    {
        value = std::stoll(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("Preset metadata " + key + " is not a number: \"" + text + "\"");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("Preset metadata " + key + " is out of range: \"" + text + "\"");
    }
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max()))
        throw std::out_of_range("Preset metadata " + key + " is out of range: \"" + text + "\"");
    return static_cast<T>(value);
}

void PutOrErase(std::map<std::string, std::string>& map, const char* key, bool put, const std::string& text)
{
    if (put)
        map[key] = text;
    else
        map.erase(key);
}

const std::string* Find(const std::map<std::string, std::string>& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}
}

void AppendToTextListMap(TextListMap& map, const std::string& key, const std::string& value)
{
    map[key].push_back(value);
}

uint64_t GetCurrentTimeSeconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

PresetDataId::PresetDataId(std::string pack, std::string name, std::string type, std::string soundDesigner)
    : mName(std::move(name)), mPack(std::move(pack)), mSoundDesigner(std::move(soundDesigner)), mType(std::move(type))
{
}

std::string PresetDataId::ToDebugString() const
{
    std::string text = "p : " + mName + " sd : " + mSoundDesigner + " pk : " + mPack + " i : ";
    text += Preset::InstrumentTable::GetInstrumentDisplayName(mInstrumentId);
    text += " " + std::to_string(mVariantIndex) + " t : " + mType + " st : " + mSubtype + " m : ";
    text += mMode != 0 ? "Multi" : "Single";
    text += " c : [";
    for (const auto& [type, names] : mCharacteristics)
        text += " [" + type + ", " + Join(names, ", ") + "] ";
    text += "] (";
    text += mIsFactory ? "Factory" : "User";
    text += ")";
    return text;
}

bool PresetDataId::operator==(const PresetDataId& other) const
{
    return mName == other.mName && mSoundDesigner == other.mSoundDesigner && mPack == other.mPack &&
           mType == other.mType && mSubtype == other.mSubtype && mInstrumentId == other.mInstrumentId &&
           mIsFavorite == other.mIsFavorite && mCharacteristics == other.mCharacteristics &&
           mComment == other.mComment && mIsFactory == other.mIsFactory && mLastSaveTime == other.mLastSaveTime &&
           mVersion == other.mVersion && mLegacyFlags == other.mLegacyFlags && mMode == other.mMode &&
           mTags == other.mTags;
}

std::string PresetDataId::GetFullPath(const std::string& baseFolder) const
{
    std::string path = baseFolder;
    Preset::PresetPath::AppendComponent(path, mIsFactory ? "Factory" : "User");
    Preset::PresetPath::AppendComponent(path, Preset::PresetPath::MakeSafeComponent(mPack));
    Preset::PresetPath::AppendComponent(path, Preset::PresetPath::MakeSafeComponent(mName));
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::unordered_map<std::string, std::string> PresetDataId::GetNamedFields() const
{
    return {
        {"preset_name", mName},
        {"type_name", mType},
        {"instrument_name", std::string(Preset::InstrumentTable::GetInstrumentDisplayName(mInstrumentId))},
    };
}

namespace
{
bool Contains(const std::vector<std::string>& list, std::string_view text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

struct FixedClass
{
    const char* type;
    const char* subtype;
};

// Effects whose type follows from the product alone.
const FixedClass* EffectClass(uint32_t id)
{
    static const std::map<uint32_t, FixedClass> classes = {
        {29, {"EQ", "Classic EQ"}},        {30, {"EQ", "Classic EQ"}},
        {33, {"EQ", "Classic EQ"}},        {24, {"Filter", "Sequenced Filter"}},
        {31, {"Filter", "Sequenced Filter"}}, {32, {"Filter", "Sequenced Filter"}},
        {40, {"Dynamics", "Compressor"}},  {41, {"Dynamics", "Compressor"}},
        {42, {"Dynamics", "Compressor"}},  {43, {"Reverb", "Room"}},
        {47, {"Reverb", "Spring"}},        {49, {"Reverb", "Plate"}},
        {44, {"Delay", "Tape Delay"}},     {45, {"Delay", "Digital Delay"}},
        {46, {"Delay", "Analog Delay"}},   {54, {"Modulation", "Chorus"}},
        {61, {"Modulation", "Chorus"}},    {55, {"Modulation", "Flanger"}},
        {56, {"Modulation", "Phaser"}},
    };
    const auto it = classes.find(id);
    return it != classes.end() ? &it->second : nullptr;
}

// Keyboard and organ products whose type follows from the product alone.
const FixedClass* KeyboardClass(uint32_t id)
{
    static const std::map<uint32_t, FixedClass> classes = {
        {9, {"Electric Piano", "Classic EP"}}, {17, {"Electric Piano", "Classic EP"}},
        {23, {"Electric Piano", "Clavinet"}},  {18, {"Organ", "Tonewheel Organ"}},
        {38, {"Organ", "Tonewheel Organ"}},    {11, {"Organ", "Combo Organ"}},
        {14, {"Organ", "Combo Organ"}},
    };
    const auto it = classes.find(id);
    return it != classes.end() ? &it->second : nullptr;
}
}

bool PresetDataId::NormalizeTypes()
{
    namespace Types = PresetBrowser::PresetTypes;
    if (mType.empty())
        mType = mLegacyType;
    const bool effect = Preset::InstrumentTable::IsEffect(mInstrumentId);

    if (mSubtype.empty() && mName != "Default")
    {
        const std::vector<std::string>& characteristics = mLegacyCharacteristics;
        if (mInstrumentId == 16 || mInstrumentId == 28)
        {
            mType = "Piano";
            const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(mInstrumentId);
            if (row != nullptr && mVariantIndex != -1)
            {
                // A stored index beyond the variants is a damaged record: at() refuses it.
                const std::string& variant = row->variationNames.at(static_cast<std::size_t>(mVariantIndex));
                if (variant == "Piano Upright")
                    mSubtype = "Upright Piano";
                else if (variant == "Piano Grand")
                    mSubtype = "Grand Piano";
            }
        }
        else if (const FixedClass* keyboard = KeyboardClass(mInstrumentId))
        {
            mType = keyboard->type;
            mSubtype = keyboard->subtype;
        }
        else if (effect)
        {
            if (const FixedClass* fixed = EffectClass(mInstrumentId))
            {
                mType = fixed->type;
                mSubtype = fixed->subtype;
            }
        }
        else if (!characteristics.empty())
        {
            const std::string& legacy = mLegacyType;
            if (legacy == "Bass" || legacy == "Lead" || legacy == "Pad" || legacy == "Strings")
                mSubtype = Types::FindLegacySubtype(legacy, characteristics).value_or("");
            else if (legacy == "SFX")
            {
                mType = "Sound Effects";
                mSubtype = Types::FindLegacySubtype(legacy, characteristics).value_or("");
            }
            else if (legacy == "Brass")
            {
                mType = "Brass & Winds";
                mSubtype = "Synth Brass";
            }
            else if (legacy == "Keys")
                mSubtype = Contains(characteristics, "Funky") ? "Plucked Keys" : "Classic Synth Keys";
            else if (legacy == "Organ")
                mSubtype = "Synth Organ";
            else if (legacy == "Sequence")
            {
                std::string lower = mName;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (lower.find("arp") != std::string::npos)
                    mSubtype = "Arpeggio";
                else if (Contains(characteristics, "Noise"))
                    mSubtype = "Noise Sequence";
            }
        }

        // A type that no vocabulary knows becomes the sub-type under the fallback type.
        const Types::TypeMap& known = effect ? Types::EffectTypes() : Types::InstrumentTypes();
        if (mType != mLegacyType && known.find(mType) == known.end() &&
            Types::LegacyTypeRenames().find(mType) == Types::LegacyTypeRenames().end())
        {
            mSubtype = mType;
            mType = mFallbackType;
        }
    }

    Types::RenameLegacyType(mType);
    Types::ConvertTags(mTags, mLegacyCharacteristics);
    if (mIsFactory)
        Types::RenameFactoryCharacteristics(mLegacyCharacteristics, mSubtype);
    Types::FillCharacteristicTypes(mLegacyCharacteristics, effect, mCharacteristics);
    return true;
}

void PresetDataId::RefreshMetadata()
{
    // Written as they read back, so that a written record compares equal to what it gives.
    NormalizeTags(mTags);
    auto& map = mMetadata;
    PutOrErase(map, kTagsKey, !mTags.empty(), Join(mTags, "|"));
    PutOrErase(map, kPlaylistPresetKey, mPlaylistPreset > 0, std::to_string(mPlaylistPreset));
    PutOrErase(map, kMappingInitializedKey, mPlaylistMappingInitialized, "1");
    PutOrErase(map, kInstrumentPart1Key, mInstrumentPart1 != 0, std::to_string(mInstrumentPart1));
    PutOrErase(map, kInstrumentPart2Key, mInstrumentPart2 != 0, std::to_string(mInstrumentPart2));
    PutOrErase(map, kPart1VariantKey, mInstrumentPart1Variant != -1, std::to_string(mInstrumentPart1Variant));
    PutOrErase(map, kPart2VariantKey, mInstrumentPart2Variant != -1, std::to_string(mInstrumentPart2Variant));
    PutOrErase(map, kTNVersionFirstKey, !mTNVersionFirst.empty(), mTNVersionFirst);
    PutOrErase(map, kTNVersionLastKey, !mTNVersionLast.empty(), mTNVersionLast);
    PutOrErase(map, kOriginalPackKey, !mOriginalPackName.empty(), mOriginalPackName);
    PutOrErase(map, kOriginalPresetKey, !mOriginalPresetName.empty(), mOriginalPresetName);
    PutOrErase(map, kSubtypeKey, !mSubtype.empty(), mSubtype);
    PutOrErase(map, kTypeKey, !mType.empty(), mType);
    // Types and names holding the separators, or empty, read back otherwise: the record takes
    // the form its text reads back as, which writes that same text again.
    mCharacteristics = ParseCharacteristics(JoinCharacteristics(mCharacteristics));
    PutOrErase(map, kCharacteristicsKey, !mCharacteristics.empty(), JoinCharacteristics(mCharacteristics));
}

void PresetDataId::RebuildFromMetadata()
{
    const auto& map = mMetadata;
    mTags.clear();
    if (const std::string* text = Find(map, kTagsKey))
    {
        mTags = StringSplit::Split(*text, '|', StringSplit::kSkipEmpty);
        NormalizeTags(mTags);
    }
    const std::string* text = Find(map, kPlaylistPresetKey);
    mPlaylistPreset = text ? ParseMetadataNumber<int32_t>(kPlaylistPresetKey, *text) : 0;
    text = Find(map, kMappingInitializedKey);
    mPlaylistMappingInitialized = text && ParseMetadataNumber<int32_t>(kMappingInitializedKey, *text) > 0;
    text = Find(map, kInstrumentPart1Key);
    mInstrumentPart1 = text ? ParseMetadataNumber<uint32_t>(kInstrumentPart1Key, *text) : 0;
    text = Find(map, kInstrumentPart2Key);
    mInstrumentPart2 = text ? ParseMetadataNumber<uint32_t>(kInstrumentPart2Key, *text) : 0;
    text = Find(map, kPart1VariantKey);
    mInstrumentPart1Variant = text ? ParseMetadataNumber<int32_t>(kPart1VariantKey, *text) : -1;
    text = Find(map, kPart2VariantKey);
    mInstrumentPart2Variant = text ? ParseMetadataNumber<int32_t>(kPart2VariantKey, *text) : -1;
    text = Find(map, kTNVersionFirstKey);
    mTNVersionFirst = text ? *text : std::string();
    text = Find(map, kTNVersionLastKey);
    mTNVersionLast = text ? *text : std::string();
    text = Find(map, kOriginalPackKey);
    mOriginalPackName = text ? *text : std::string();
    text = Find(map, kOriginalPresetKey);
    mOriginalPresetName = text ? *text : std::string();
    text = Find(map, kSubtypeKey);
    mSubtype = text ? *text : std::string();
    text = Find(map, kTypeKey);
    mType = text ? *text : std::string();
    text = Find(map, kCharacteristicsKey);
    mCharacteristics = text ? ParseCharacteristics(*text) : TextListMap();
}

template <class Archive>
void PresetDataId::serialize(Archive& archive, unsigned version)
{
    if (version > kMaxReadVersion)
        throw std::runtime_error("PresetDataId version " + std::to_string(version) + " is too high. Can't read preset.");
    constexpr bool loading = Archive::is_loading::value;
    if (version == 0)
    {
        archive & mName & mSoundDesigner & mLegacyType & mIsFactory;
        if (loading)
            mPack = mIsFactory ? "Factory" : "User";
        return;
    }
    archive & mName & mPack & mInstrumentId & mSoundDesigner & mLegacyType & mLegacyCharacteristics;
    archive & mIsFactory & mIsFavorite & mComment & mLastSaveTime & mVersion;
    if (version >= 2)
        archive & mLegacyFlags[0] & mLegacyFlags[1] & mLegacyFlags[2] & mMode;
    if (version >= 4)
        archive & mVariantIndex;
    if (version >= 5)
        archive & mProductIds & mProductText;
    if (version == 6)
    {
        uint64_t sampleDuration = 0;
        archive & sampleDuration;
        if (loading && sampleDuration != 0 && mMetadata.count(kSampleDurationKey) == 0)
            mMetadata[kSampleDurationKey] = std::to_string(sampleDuration);
        return;
    }
    if (version >= 7)
    {
        if (!loading)
            RefreshMetadata();
        archive & mMetadata;
        if (loading)
            RebuildFromMetadata();
    }
    if (version >= 8)
    {
        archive & mTags;
        if (loading)
            NormalizeTags(mTags);
    }
    if (version == 9)
        archive & mPlaylistPreset;
}

template void PresetDataId::serialize(boost::archive::text_oarchive&, unsigned);
template void PresetDataId::serialize(Preset::PresetIArchive&, unsigned);
}
