// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

// The window's icon: the picture drawn for each size, from the folders the build puts in the
// resources, one per size and named after it.
QIcon appIcon();
