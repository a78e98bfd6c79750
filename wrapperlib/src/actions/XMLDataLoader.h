#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// A discrete source parameter chooses one routing file per item; whenever it takes another
// item, the chosen file is read again (never cached) and turned into a 6-byte routing block
// written into a data parameter for the engine. A file lists destinations, each with the
// sources routed to it; the pair (destination d, source s) is bit d * 6 + s - 1 of the block,
// bit b being bit b % 8 of byte b / 8: destinations 0 ... 7, sources 1 ... 6.
class XMLDataLoader : public IParamAction, public IParamListener
{
public:
    static constexpr std::size_t kBlockSize = 6;
    static constexpr int kDestinations = 8;
    static constexpr int kSources = 6;
    using RoutingBlock = std::array<unsigned char, kBlockSize>;

    // Reads the element xml_data_loader: src (discrete) and dest, then one child per source
    // item whose path is found through the resource search list. Throws CException (an unknown
    // parameter name: std::out_of_range).
    static std::unique_ptr<XMLDataLoader> Create(const ParamActionArgs& args);

    XMLDataLoader(uint32_t sourceId, uint32_t destinationId, std::vector<std::string> paths,
                  IParamManager* controller);
    ~XMLDataLoader() override;

    // The block a routing file gives; none when the file cannot be used (the reason is
    // logged). Pairs outside the block are left out with a warning.
    static std::optional<RoutingBlock> ReadRoutingFile(const std::string& path);

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    const std::vector<std::string>& GetPaths() const { return mPaths; }

private:
    uint32_t mSourceId;
    uint32_t mDestinationId;
    std::vector<std::string> mPaths; // one per source item
    IParamManager* mController;      // not owned
    std::vector<unsigned char> mRoutingBlock;
    float mLastSourceValue = -1.0f;
};
}
