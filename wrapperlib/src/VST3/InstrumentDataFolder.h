#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The two folders of an instrument: its bundle ("Contents"), read-only, with the resources and the
// factory presets, and its data folder, which holds everything the instrument writes.
class InstrumentDataFolder
{
public:
    // Where the preset database, the user's banks and the likes of factory presets live.
    static std::string PresetsRoot(const std::string& dataFolder) { return dataFolder + "/preset"; }
    static std::string DatabasePath(const std::string& dataFolder) { return PresetsRoot(dataFolder) + "/db.db3"; }
    static std::string TmpFolder(const std::string& dataFolder) { return dataFolder + "/tmp"; }

    // The bundle's factory presets ("Contents/preset" beside the resources folder), "" when it has none.
    static std::string FactoryPresetsRoot(const std::string& resourcesFolder);

    // True when this process may write into the folder and its owner has kept the write bit: a
    // bundle with no write bits is read-only even for root, who ignores them.
    static bool IsWritable(const std::string& folder);

    // Data an older build wrote into a writable bundle (the preset database, the user's banks and
    // likes, the files of "tmp") moves into the data folder, once (the factory bank and the
    // tutorials' step presets are the bundle's own and stay): what the data folder already
    // holds is never replaced, and what could not move stays where it was. A read-only bundle is
    // left as it is. Returns the paths moved (their old places); problems get one line each.
    // What killed saves left outside the preset banks (the scan sweeps those): temporaries of our
    // writers older than a minute in the data folder's "tmp", in the playlists' folder and, when
    // given, in the samples folder and below. Returns how many went.
    static int RemoveStaleTemporaries(const std::string& dataFolder, const std::string& samplesFolder,
                                      int64_t nowSeconds);

    static std::vector<std::string> MoveFromBundle(const std::string& contents, const std::string& dataFolder,
                                                   std::vector<std::string>& problems);
};
}
