// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A bus call that would make the toolkit's accessibility bridge end the program gets an error
// reply instead, whenever the bridge comes on. Needs the toolkit started.
void guardAccessibilityBridge();
