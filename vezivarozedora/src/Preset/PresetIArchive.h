#pragma once

#include <boost/archive/text_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstddef>
#include <istream>
#include <string>

namespace Velmora::VeziVarozedOra::Preset
{
// A Boost text input archive for preset records that come from files, host chunks and
// bundles. It reads what the standard text archive reads (library versions 10 and up), but
// refuses what the standard one would turn into a huge allocation, a silently short text or
// a wrapped number: lengths and counts beyond the bytes left, truncated texts, booleans other
// than 0 and 1, bytes above 255 and negative unsigned numbers. A refusal is a
// std::runtime_error whose text says what was wrong.
class PresetIArchive : public boost::archive::text_iarchive_impl<PresetIArchive>
{
public:
    // size: the number of bytes the stream holds from its current position.
    PresetIArchive(std::istream& stream, std::size_t size);
    ~PresetIArchive() override = default;

    PresetIArchive(const PresetIArchive&) = delete;
    PresetIArchive& operator=(const PresetIArchive&) = delete;

protected:
    friend class boost::archive::detail::interface_iarchive<PresetIArchive>;
    friend class boost::archive::basic_text_iarchive<PresetIArchive>;
    friend class boost::archive::text_iarchive_impl<PresetIArchive>;
    friend class boost::archive::load_access;

    template <class T>
    void load(T& value)
    {
        boost::archive::text_iarchive_impl<PresetIArchive>::load(value);
    }
    void load(std::string& text);
    void load(bool& value);
    void load(unsigned char& value);
    void load(unsigned short& value);
    void load(unsigned int& value);
    void load(unsigned long& value);
    void load(unsigned long long& value);
    void load(boost::serialization::collection_size_type& count);

private:
    std::size_t Remaining();
    void SkipSpaces();
    // Refuses a minus sign where an unsigned number is due.
    void RefuseSign(const char* what);
    [[noreturn]] void Refuse(const std::string& what);

    std::istream& mStream;
    std::streamoff mEnd;
};
}
