// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// From now on, whenever the toolkit's accessibility bridge comes onto the accessibility bus, a
// call there that would end the program gets an error reply instead. Needs the toolkit started.
void guardAccessibilityBridge();
