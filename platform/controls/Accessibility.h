// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Control.h"

#include <exception>

// Teaches the toolkit what screen readers see of the platform's own controls: the panel, the
// list box and the announcer. The application object does it when it starts; whoever uses the
// controls without one calls it before any control is asked about. Later calls change nothing.
void installAccessibleFactories();

// Answers a screen reader's question through Call, letting no exception into the toolkit: a
// question that fails gets Fallback, and the failure is reported by Control once the loop is
// back, never in the middle of the question.
template <class Answer, class Call>
Answer answerOrReport(TWinControl *Control, Answer Fallback, Call &&C) noexcept
{
    try {
        return C();
    } catch (...) {
        if (Control)
            Control->reportLater(std::current_exception());
        return Fallback;
    }
}
