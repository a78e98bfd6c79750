#pragma once

#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// Which parameters of a preset hold samples and which sample files a bundle leaves out.
struct SampleExportInfo
{
    std::vector<std::string> mIndexerParamNames;
    std::vector<std::string> mSampleParamNames;
    std::vector<std::string> mProcessorParamNames; // parallel to mSampleParamNames
    std::vector<std::string> mIgnoredExtensions; // with the dot
    // Texts whose presence in a sample's relative path keeps it out.
    std::vector<std::string> mIgnoredFolders;
    std::vector<std::string> mExportSubfolders; // parallel to mSampleParamNames, may be shorter
    std::string mSamplesFolder;
    // With in-app export requested, neither extensions nor folders are ignored.
    bool mFullInAppExport = false;
    // Extensions (with the dot) of the audio files the instrument reads: nothing else leaves
    // the machine, whatever a preset record names.
    std::vector<std::string> mAcceptedExtensions;
};
}
