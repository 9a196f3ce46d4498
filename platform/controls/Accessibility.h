// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Teaches the toolkit what screen readers see of the platform's own controls: the panel, the
// list box and the announcer, each through the factory beside its interface. The application
// object does it when it starts; whoever uses the controls without one calls it before any
// control is asked about. Later calls change nothing.
void installAccessibleFactories();
