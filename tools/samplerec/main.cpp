// samplerec dump HEX: reads the bytes as a sample record, else as a path index, and prints
// what they hold; a string that is neither is reported with the reader's reason.
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

using Velmora::WrapperLib::FilePathIndexer;
using Velmora::WrapperLib::ISamplesManager;

namespace
{
// Returns the exit code for a wrong call, so that main can print and leave in one statement. Input
// that cannot be read gives 1 instead.
int Usage()
{
    std::cerr << "usage: samplerec dump HEX\n"
                 "  HEX: the record's bytes in hexadecimal (spaces allowed)\n";
    return 2;
}

// Drops the white space first and pairs the digits afterwards, so a space may even split a pair:
// "0 a1 f" gives the two bytes 0A and 1F. On false nothing has been added to bytes. Empty text is
// accepted and gives no bytes.
bool ParseHex(const std::string& text, std::string& bytes)
{
    std::string digits;
    for (const char c : text)
    {
        // The cast is needed because std::isspace is undefined for a negative char other than EOF.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    if (digits.size() % 2 != 0)
        return false;
    // The digits were checked above, so std::stoi cannot fail here, and two of them stay within 0
    // to 255.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return true;
}
}

int main(int argc, char** argv)
{
    if (argc < 3 || std::string(argv[1]) != "dump")
        return Usage();
    std::string hex;
    // The arguments are joined without a separator, so the bytes can be given unquoted with spaces
    // between them.
    for (int i = 2; i < argc; ++i)
        hex += argv[i];
    std::string bytes;
    if (!ParseHex(hex, bytes))
    {
        std::cerr << "samplerec: not hexadecimal\n";
        return 1;
    }

    // A sample record is exactly what its own writer would write again.
    std::string sampleError;
    const ISamplesManager::AudioSample sample = ISamplesManager::AudioSample::FromString(bytes, &sampleError);
    // The sizes are compared, not the contents. Input longer than what the writer makes of the
    // sample is tried as a path index next.
    if (sampleError.empty() && sample.SaveToString().size() == bytes.size())
    {
        std::cout << "sample (" << bytes.size() << " bytes)\n"
                  << "  path:    \"" << sample.GetPathText() << "\"\n"
                  << "  length:  " << sample.mLength << "\n"
                  << "  indexer: " << sample.mIndexerId << "\n"
                  << "  node:    " << sample.mNodeIndex << "\n";
        return 0;
    }
    std::string indexerError;
    const FilePathIndexer indexer = FilePathIndexer::FromString(bytes, &indexerError);
    if (!indexerError.empty())
    {
        std::cerr << "samplerec: neither a sample (" << sampleError << ") nor a path index (" << indexerError
                  << ")\n";
        return 1;
    }
    std::cout << "path index (" << bytes.size() << " bytes)\n"
              << "  id:       " << indexer.GetId() << "\n"
              << "  parent:   " << indexer.GetParentIndexerId() << "\n"
              << "  count:    " << indexer.GetCount() << "\n"
              << "  capacity: " << indexer.GetCapacity() << "\n";
    const auto& nodes = indexer.GetNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        // Nodes that are empty and have no parent (-1) are passed over, so the printed numbers can
        // have gaps; they remain the positions in the node list.
        if (!nodes[i].IsEmpty() || nodes[i].mParent != -1)
            std::cout << "  node " << i << ": parent " << nodes[i].mParent << ", \"" << nodes[i].GetText() << "\"\n";
    }
    return 0;
}
