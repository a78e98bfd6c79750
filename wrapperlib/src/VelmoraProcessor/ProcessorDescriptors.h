#pragma once

#include "basictools/CSingleton.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace Velmora::WrapperLib
{
// The process-wide list of engine instances the instrument description declares, shared by
// every plug-in instance. It is filled once, while the description is parsed under its file's
// lock, and only read afterwards; records never move (a deque keeps their addresses when the
// list grows), so the references the lookups hand out stay valid.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    // False, adding nothing, when either text is empty.
    bool AddDescriptor(const std::string& libraryPath, const std::string& instanceName, bool isMain);

    // Failed lookups log on "description" and answer the default record (id -1).
    const ProcessorDescriptor& GetDescriptorAt(int32_t index) const;
    const ProcessorDescriptor& GetDescriptor(const std::string& instanceName) const;
    const ProcessorDescriptor& FindDescriptorByLibrary(const std::string& text) const;

    // The first record marked main, or null.
    const ProcessorDescriptor* FindMain() const;
    const ProcessorDescriptor& GetDefaultDescriptor() const { return mDefault; }

    std::size_t GetCount() const { return mDescriptors.size(); }
    const std::deque<ProcessorDescriptor>& GetDescriptors() const { return mDescriptors; }

    // One line per record: "ProcessorDescriptor idx<i> Type:<path> Name:<name> Id:<id>".
    std::string Dump() const;

private:
    friend class CSingleton<ProcessorDescriptors>;
    ProcessorDescriptors() = default;

    std::deque<ProcessorDescriptor> mDescriptors;
    const ProcessorDescriptor mDefault{};
};
}
