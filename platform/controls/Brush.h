// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Color.h"

#include "platform/core/Object.h"

// A colour to fill with.
class TBrush : public TObject
{
public:
    TColor Color = clWhite;
};
