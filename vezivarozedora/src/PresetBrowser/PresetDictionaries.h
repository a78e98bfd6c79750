#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;

// The dictionary names a batch of preset identities refers to, gathered before any preset row
// is written so that each dictionary table takes one statement and the row writers only look
// keys up.
class PresetDictionaries
{
public:
    // A characteristic type keeps the names of the first identity that brought it; later ones
    // reach the dictionary through the row writers.
    void Add(const PresetDataId& id);
    // Instruments (with their variations), types, legacy types, sub-types, designers, banks,
    // characteristics, tags: in that order, without a transaction of its own.
    void WriteTo(PresetBrowserController& controller) const;
    bool IsEmpty() const { return mInstruments.empty() && mPacks.empty() && mTypes.empty(); }

    std::set<uint32_t> mInstruments;
    std::set<std::string> mTypes;
    std::set<std::string> mLegacyTypes;
    std::set<std::pair<std::string, std::string>> mSubtypes; // (sub-type, type)
    std::set<std::string> mDesigners;
    std::set<std::pair<std::string, bool>> mPacks; // (bank, factory)
    std::map<std::string, std::vector<std::string>> mCharacteristics;
    std::set<std::string> mTags;
};
}
