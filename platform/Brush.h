#pragma once

#include "Color.h"
#include "Object.h"

// A colour to fill with.
class TBrush : public TObject
{
public:
    TColor Color = clWhite;
};
