#include "aaxmantle/src/IFakeHost.h"

#include "basictools/CLog.h"
#include "platform/DynamicLibrary.h"
#include "platform/aax/AAX_ITransport.h"

void* IFakeHost::OpenPluginLibrary(const std::string& path, std::string& errorText)
{
    void* library = nullptr;
    if (!path.empty())
        library = Platform::DynamicLibrary::Open(path, errorText);
    else
        errorText = "no plug-in file";
    if (library)
        VELMORA_LOG("process", CLog::kNotice, "Loaded.");
    else
        VELMORA_LOG("process", CLog::kNotice, "Library not found - Path = ", path, " (", errorText, ")");
    return library;
}

IFakeHost::TransportState IFakeHost::ReadTransport(AAX_ITransport& transport)
{
    // The host counts 960000 ticks to a quarter note.
    constexpr double kTicksPerQuarter = 960000.0;
    TransportState state;
    int64_t ticks = 0;
    transport.GetCurrentTempo(&state.mTempo);
    transport.GetCurrentMeter(&state.mNumerator, &state.mDenominator);
    transport.GetCurrentTickPosition(&ticks);
    transport.GetCurrentNativeSampleLocation(&state.mSamples);
    transport.IsTransportPlaying(&state.mPlaying);
    state.mQuarterNotes = static_cast<double>(ticks) / kTicksPerQuarter;
    return state;
}
