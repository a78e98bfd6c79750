#include "platform/vst3/CPluginFactory.h"

#include <cstring>
#include <mutex>

namespace Steinberg
{
namespace
{
std::mutex gSharedMutex;
CPluginFactory* gShared = nullptr;

// Class texts are UTF-8; the unicode class information wants UTF-16, cut to the field.
void Utf8ToUtf16(const char8* text, size_t textSize, char16* out, size_t outSize)
{
    size_t o = 0;
    size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (i < textSize && s[i] != 0 && o + 1 < outSize)
    {
        uint32 cp = s[i];
        int extra = cp < 0x80 ? 0 : (cp >> 5) == 0x6 ? 1 : (cp >> 4) == 0xE ? 2 : (cp >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= textSize)
        {
            cp = 0xFFFD;
            extra = 0;
        }
        else if (extra > 0)
        {
            cp &= 0x3Fu >> extra;
            for (int k = 1; k <= extra; ++k)
            {
                if ((s[i + static_cast<size_t>(k)] & 0xC0) != 0x80)
                {
                    cp = 0xFFFD;
                    extra = k - 1;
                    break;
                }
                cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
            }
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000)
        {
            if (o + 2 >= outSize)
                break;
            cp -= 0x10000;
            out[o++] = static_cast<char16>(0xD800 + (cp >> 10));
            out[o++] = static_cast<char16>(0xDC00 + (cp & 0x3FF));
        }
        else
            out[o++] = static_cast<char16>(cp);
    }
    out[o] = 0;
}
}

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mFactoryInfo(info)
{
}

CPluginFactory::~CPluginFactory() = default;

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction create, void* context)
{
    if (!info)
        return false;
    PClassInfo2 full(info->cid, info->cardinality, info->category, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    std::memcpy(full.name, info->name, sizeof full.name);
    return registerClass(&full, create, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction create, void* context)
{
    if (!info || !create || isRegistered(info->cid))
        return false;
    mClasses.push_back(ClassEntry{*info, create, context});
    return true;
}

bool CPluginFactory::isRegistered(const TUID cid) const
{
    for (const ClassEntry& c : mClasses)
        if (std::memcmp(c.mInfo.cid, cid, sizeof(TUID)) == 0)
            return true;
    return false;
}

IPluginFactory* CPluginFactory::GetShared(CPluginFactory* (*make)())
{
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gShared)
    {
        // A factory whose count already reached zero is being deleted by its last release:
        // do not revive it, make a new one.
        int32 count = gShared->mRefCount.load();
        while (count > 0 && !gShared->mRefCount.compare_exchange_weak(count, count + 1))
        {
        }
        if (count > 0)
            return gShared;
    }
    gShared = make ? make() : nullptr;
    return gShared;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return static_cast<uint32>(++mRefCount);
}

uint32 PLUGIN_API CPluginFactory::release()
{
    const int32 count = --mRefCount;
    if (count == 0)
    {
        {
            std::lock_guard<std::mutex> lock(gSharedMutex);
            if (gShared == this)
                gShared = nullptr;
        }
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = mFactoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(mClasses.size());
}

const CPluginFactory::ClassEntry* CPluginFactory::Entry(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(mClasses.size()))
        return nullptr;
    return &mClasses[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* e = Entry(index);
    if (!info || !e)
        return kInvalidArgument;
    *info = PClassInfo();
    std::memcpy(info->cid, e->mInfo.cid, sizeof(TUID));
    info->cardinality = e->mInfo.cardinality;
    std::memcpy(info->category, e->mInfo.category, sizeof info->category);
    std::memcpy(info->name, e->mInfo.name, sizeof info->name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* e = Entry(index);
    if (!info || !e)
        return kInvalidArgument;
    *info = e->mInfo;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* e = Entry(index);
    if (!info || !e)
        return kInvalidArgument;
    *info = PClassInfoW();
    std::memcpy(info->cid, e->mInfo.cid, sizeof(TUID));
    info->cardinality = e->mInfo.cardinality;
    std::memcpy(info->category, e->mInfo.category, sizeof info->category);
    Utf8ToUtf16(e->mInfo.name, sizeof e->mInfo.name, info->name, PClassInfo::kNameSize);
    info->classFlags = e->mInfo.classFlags;
    std::memcpy(info->subCategories, e->mInfo.subCategories, sizeof info->subCategories);
    Utf8ToUtf16(e->mInfo.vendor, sizeof e->mInfo.vendor, info->vendor, PClassInfoW::kVendorSize);
    Utf8ToUtf16(e->mInfo.version, sizeof e->mInfo.version, info->version, PClassInfoW::kVersionSize);
    Utf8ToUtf16(e->mInfo.sdkVersion, sizeof e->mInfo.sdkVersion, info->sdkVersion, PClassInfoW::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (const ClassEntry& e : mClasses)
    {
        if (std::memcmp(e.mInfo.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = nullptr;
        try
        {
            instance = e.mCreate(e.mContext);
        }
        catch (...)
        {
            // Nothing thrown by a class may reach the host.
            instance = nullptr;
        }
        if (!instance)
            return kOutOfMemory;
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        if (result != kResultOk)
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
    return kNotImplemented;
}
}
