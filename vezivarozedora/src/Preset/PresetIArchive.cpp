/*
 * Reads archive values with checks that run before a value is handed back or memory is taken for
 * it. The constructor fixes the end of the data and reads the header; the load overloads then pull
 * numbers, texts and counts from the same stream and measure lengths and counts against the bytes
 * left. The first value that fails a check throws through Refuse, so loading stops there.
 */
#include "vezivarozedora/src/Preset/PresetIArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

#include <cctype>
#include <limits>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::Preset
{
PresetIArchive::PresetIArchive(std::istream& stream, std::size_t size)
    : boost::archive::text_iarchive_impl<PresetIArchive>(stream, 0),
      mStream(stream),
      mEnd(static_cast<std::streamoff>(stream.tellg()) + static_cast<std::streamoff>(size))
{
    // Reads the archive header, which the library version below comes from. mEnd was taken before
    // this, so size has to count the header's bytes too.
    init();
    // Older libraries wrote collections without item versions; no preset was written so.
    if (get_library_version() < boost::archive::library_version_type(10))
        Refuse("archive library version " + std::to_string(static_cast<unsigned>(get_library_version())) +
               " is older than 10");
}

std::size_t PresetIArchive::Remaining()
{
    // tellg gives -1 once the stream has failed, which counts here as nothing left.
    const std::streamoff position = mStream.tellg();
    if (position < 0 || position > mEnd)
        return 0;
    return static_cast<std::size_t>(mEnd - position);
}

void PresetIArchive::SkipSpaces()
{
    while (std::isspace(mStream.peek()) != 0)
        mStream.get();
}

void PresetIArchive::RefuseSign(const char* what)
{
    // Extraction skips blanks by itself but peek does not, so a sign behind the separator would be
    // missed. Unchecked, "-1" would read into an unsigned short as 65535 without an error.
    SkipSpaces();
    if (mStream.peek() == '-')
        Refuse(std::string("negative ") + what);
}

void PresetIArchive::Refuse(const std::string& what)
{
    const std::streamoff position = mStream.tellg();
    throw std::runtime_error("Invalid preset archive: " + what +
                             (position >= 0 ? " at byte " + std::to_string(position) : std::string(" at its end")));
}

void PresetIArchive::load(std::string& text)
{
    std::size_t size = 0;
    load(size);
    mStream.get(); // the one separating space
    // Checked before the buffer is made: a length of 4000000000 with 20 bytes left costs no
    // memory.
    if (size > Remaining())
        Refuse("text of " + std::to_string(size) + " bytes where " + std::to_string(Remaining()) + " are left");
    std::string read(size, '\0');
    if (size > 0 && !mStream.read(read.data(), static_cast<std::streamsize>(size)))
        Refuse("truncated text");
    text = std::move(read);
}

void PresetIArchive::load(bool& value)
{
    int number = 0;
    if (!(mStream >> number) || (number != 0 && number != 1))
        Refuse("boolean other than 0 or 1");
    value = number != 0;
}

void PresetIArchive::load(unsigned char& value)
{
    // Extracting straight into an unsigned char would take one character, so the text "65" would
    // give the character '6' instead of the number.
    unsigned short number = 0;
    load(number);
    if (number > std::numeric_limits<unsigned char>::max())
        Refuse("byte value " + std::to_string(number));
    value = static_cast<unsigned char>(number);
}

void PresetIArchive::load(unsigned short& value)
{
    RefuseSign("number");
    if (!(mStream >> value))
        Refuse("invalid number");
}

void PresetIArchive::load(unsigned int& value)
{
    RefuseSign("number");
    if (!(mStream >> value))
        Refuse("invalid number");
}

void PresetIArchive::load(unsigned long& value)
{
    RefuseSign("number");
    if (!(mStream >> value))
        Refuse("invalid number");
}

void PresetIArchive::load(unsigned long long& value)
{
    RefuseSign("number");
    if (!(mStream >> value))
        Refuse("invalid number");
}

void PresetIArchive::load(boost::serialization::collection_size_type& count)
{
    // With 10 bytes left, 5 elements pass and 6 are refused, before a container can be sized from
    // the count.
    std::size_t number = 0;
    load(number);
    // Every element takes at least a digit and a separator.
    if (number > Remaining() / 2)
        Refuse("count of " + std::to_string(number) + " elements where " + std::to_string(Remaining()) +
               " bytes are left");
    count = boost::serialization::collection_size_type(number);
}
}

// The templates from the .ipp files are instantiated here because the Boost library holds them
// only for its own archive classes.
template class boost::archive::detail::archive_serializer_map<Velmora::VeziVarozedOra::Preset::PresetIArchive>;
template class boost::archive::basic_text_iarchive<Velmora::VeziVarozedOra::Preset::PresetIArchive>;
template class boost::archive::text_iarchive_impl<Velmora::VeziVarozedOra::Preset::PresetIArchive>;
