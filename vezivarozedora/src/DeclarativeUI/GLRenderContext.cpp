#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"

#include "vezivarozedora/src/DeclarativeUI/ShaderPrograms.h"

#include <iostream>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
using namespace juce::gl;

GLRenderContext::GLRenderContext() = default;

GLRenderContext::~GLRenderContext() = default;

void GLRenderContext::PushClip(juce::Rectangle<int> area)
{
    const juce::Rectangle<int> scaled = (area.toFloat() * mEffectiveScale).getSmallestIntegerContainer();
    mOriginStack.push_back(scaled);
    // Rectangles that do not overlap leave nothing to draw: the empty box at the origin.
    juce::Rectangle<int> clip = scaled;
    if (!mClipStack.empty())
    {
        clip = mClipStack.back().getIntersection(scaled);
        if (clip.isEmpty())
            clip = {};
    }
    mClipStack.push_back(clip);
    if (mContext != nullptr)
    {
        glEnable(GL_SCISSOR_TEST);
        ApplyClip(mClipStack.back(), scaled);
    }
}

void GLRenderContext::PopClip()
{
    if (!mClipStack.empty())
        mClipStack.pop_back();
    if (!mOriginStack.empty())
        mOriginStack.pop_back();
    if (mContext == nullptr)
        return;
    if (!mClipStack.empty() && !mOriginStack.empty())
    {
        glEnable(GL_SCISSOR_TEST);
        ApplyClip(mClipStack.back(), mOriginStack.back());
    }
    else if (mRoot != nullptr)
    {
        const juce::Rectangle<int> root =
            (mRoot->getLocalBounds().toFloat() * mEffectiveScale).getSmallestIntegerContainer();
        glEnable(GL_SCISSOR_TEST);
        ApplyClip(root, root);
    }
}

void GLRenderContext::ApplyClip(juce::Rectangle<int> clip, juce::Rectangle<int> area) const
{
    glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    glViewport(area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void GLRenderContext::PrepareProgram(int index)
{
    if (index >= kNoProgram || index < 0)
        return;
    if (mContext == nullptr)
        return;
    if (index == 0)
    {
        glUseProgram(0);
        mCurrentProgram = 0;
        return;
    }
    auto& program = mPrograms[static_cast<size_t>(index)];
    if (program == nullptr)
    {
        // The sources are written for the compatibility language the contexts here offer.
        const ShaderProgramSource& source = GetShaderPrograms()[static_cast<size_t>(index)];
        program = std::make_unique<juce::OpenGLShaderProgram>(*mContext);
        program->addVertexShader(source.mVertex);
        program->addFragmentShader(source.mFragment);
        program->link();
        if (program->getLastError().isNotEmpty())
            std::cout << program->getLastError() << std::endl;
    }
    program->use();
    mCurrentProgram = index;
}

juce::OpenGLShaderProgram* GLRenderContext::GetProgram(int index) const
{
    if (index < 0 || index >= kProgramCount)
        return nullptr;
    return mPrograms[static_cast<size_t>(index)].get();
}

void GLRenderContext::DeletePrograms()
{
    for (auto& program : mPrograms)
        program.reset();
    mCurrentProgram = kNoProgram;
}

bool GLRenderContext::TakeBackdropArea(juce::Rectangle<int> area, juce::Colour backdrop)
{
    for (const auto& [drawn, colour] : mOverlayAreas)
        if (colour == backdrop && drawn.contains(area))
            return false;
    mOverlayAreas.emplace_back(area, backdrop);
    return true;
}

void GLRenderContext::RenderFrame()
{
    if (!mFrameImageWanted)
    {
        mFrameImage = {};
        mFramePixels = nullptr;
        return;
    }
    if (mRoot == nullptr || mRoot->getWidth() <= 0 || mRoot->getHeight() <= 0)
        return;
    const juce::Rectangle<int> size =
        (mRoot->getLocalBounds().toFloat() * mEffectiveScale).getSmallestIntegerContainer();
    if (mFrameImage.isNull() || mFrameImage.getWidth() < size.getWidth() || mFrameImage.getHeight() < size.getHeight())
        mFrameImage = juce::Image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels(mFrameImage, juce::Image::BitmapData::readWrite);
    mFramePixels = pixels.data;
}
}
