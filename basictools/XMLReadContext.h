#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace rapidxml
{
template <class Ch>
class xml_node;
}

// What XML attribute readers need of the reading context that the GUI builder and the
// description loader hand around. The numeric constants must stay the first member: the 0/1
// readers take the context and look names up there.
struct XMLReadContext
{
    using NumericConstants = std::map<std::string, double>;
    using TextConstants = std::map<std::string, std::string>;

    NumericConstants mNumericConstants;
    // Keys are never empty: substitution replaces every occurrence of each key.
    TextConstants mTextConstants;
    // Named colours of a GUI document, 32-bit ARGB.
    std::map<std::string, uint32_t> mColourConstants = {};
    // The skin the GUI document chose (the folder of its images).
    std::string mSkinName = {};
    // Repetitions the macro expander has made while reading with this context; it bounds them.
    std::size_t mMacroRepetitions = 0;
    // The GUI document's predefined styles: name to element, the fallback of every attribute
    // lookup of an element that names one.
    std::map<std::string, const rapidxml::xml_node<char>*> mPredefinedStyles = {};
    // Whether widget readers refuse bounds that leave their parent.
    bool mBoundsCheck = false;
    // Whether the plug-in runs inside a host the GUI treats as hosting it ("hide-if-hosted").
    bool mHosted = false;
    // While collecting, readers note here the look attributes a document uses.
    bool mCollectUsedAttributes = false;
    std::set<std::string> mUsedAttributes = {};
    // The folder relative file names are read from, and the engine slot being read (actions).
    std::string mBaseFolder = {};
    int32_t mSlot = 0;
};
