#pragma once

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// What a widget asks of a flex parent: grow factor, size limits, margins, its own alignment,
// and whether its sizes follow the render scale. -1 means "not given".
struct FlexItemRecord
{
    int mAlignSelf = 0;
    int mFlex = -1;
    int mMinWidth = 0;
    int mMaxWidth = -1;
    int mMinHeight = 0;
    int mMaxHeight = -1;
    int mMarginLeft = -1;
    int mMarginRight = -1;
    int mMarginTop = -1;
    int mMarginBottom = -1;
    bool mForceScaleResize = true;

    bool operator==(const FlexItemRecord&) const = default;
};
}
