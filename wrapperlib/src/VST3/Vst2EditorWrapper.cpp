/*
 * Translates VST 2 editor calls into calls on a VST 3 view. Whichever of getRect and open first
 * needs the view creates it, and the other reuses it, so the host can ask for the size before it
 * supplies a window. close detaches and drops the view, and the next getRect or open makes a fresh
 * one.
 */
#include "wrapperlib/src/VST3/Vst2EditorWrapper.h"

#include <algorithm>
#include <limits>

using namespace Steinberg;

namespace WrapperLib
{
namespace
{
VstInt16 Clamp16(int32 value)
{
    // The rectangle handed to the host has 16-bit edges: 40000 becomes 32767 rather than a
    // negative number.
    return static_cast<VstInt16>(std::clamp<int32>(value, 0, std::numeric_limits<VstInt16>::max()));
}
}

Vst2EditorWrapper::Vst2EditorWrapper(AudioEffectX* owner, Vst::IEditController* controller)
    : AEffEditor(owner), mOwner(owner), mController(controller)
{
}

Vst2EditorWrapper::~Vst2EditorWrapper()
{
    // The view holds this object as its frame and must let go before the object is gone.
    close();
}

bool Vst2EditorWrapper::CreateView()
{
    if (mView)
        return true;
    if (!mController)
        return false;
    // createView returns a reference that the caller owns; owned() takes it over without adding
    // one.
    mView = owned(mController->createView(Vst::ViewType::kEditor));
    if (!mView)
        return false;
    mView->setFrame(this);
    return true;
}

bool Vst2EditorWrapper::getRect(ERect** rect)
{
    *rect = nullptr;
    if (!CreateView())
        return false;
    ViewRect size{};
    if (mView->getSize(&size) != kResultTrue || size.getWidth() <= 0 || size.getHeight() <= 0)
        return false;
    mViewRect = size;
    mERect.top = 0;
    mERect.left = 0;
    mERect.bottom = Clamp16(size.getHeight());
    mERect.right = Clamp16(size.getWidth());
    *rect = &mERect;
    return true;
}

bool Vst2EditorWrapper::open(void* ptr)
{
    AEffEditor::open(ptr);
    if (ptr == nullptr || !CreateView())
        return false;
    return mView->attached(ptr, kPlatformTypeX11EmbedWindowID) == kResultTrue;
}

void Vst2EditorWrapper::close()
{
    if (mView)
    {
        // The frame goes first, so that the view no longer has it to ask for a resize while it is
        // being removed.
        mView->setFrame(nullptr);
        mView->removed();
        mView = nullptr;
    }
    AEffEditor::close();
}

bool Vst2EditorWrapper::onKeyDown(VstKeyCode& keyCode)
{
    return mView && mView->onKeyDown(static_cast<char16>(keyCode.character), static_cast<int16>(keyCode.virt),
                                     static_cast<int16>(keyCode.modifier)) == kResultTrue;
}

bool Vst2EditorWrapper::onKeyUp(VstKeyCode& keyCode)
{
    if (!mView)
        return false;
    // The host gives no character with a key release: derive one from the virtual key.
    char16 character = 0;
    // Key 128 gives 48, the character '0', and 129 gives '1'.
    if (keyCode.virt >= 128)
        character = static_cast<char16>(keyCode.virt - 80);
    else if (keyCode.virt == 7)
        character = ' ';
    return mView->onKeyUp(character, static_cast<int16>(keyCode.virt), static_cast<int16>(keyCode.modifier)) ==
           kResultTrue;
}

bool Vst2EditorWrapper::onWheel(float distance)
{
    return mView && mView->onWheel(distance) == kResultTrue;
}

tresult PLUGIN_API Vst2EditorWrapper::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!mView || view != mView || newSize == nullptr)
        return kResultFalse;
    if (mOwner == nullptr || !mOwner->sizeWindow(newSize->getWidth(), newSize->getHeight()))
        return kResultFalse;
    const tresult result = mView->onSize(newSize);
    // The stored rectangle follows only a size the view accepted.
    if (result == kResultTrue)
        mViewRect = *newSize;
    return result;
}

tresult PLUGIN_API Vst2EditorWrapper::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
    *obj = nullptr;
    return kNoInterface;
}
}
