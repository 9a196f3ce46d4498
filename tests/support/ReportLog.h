// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/application/Application.h"

#include <QStringList>

// Takes the application's exception reports instead of the error box, and keeps their messages
// as the box would show them.
class ReportLog : public TObject
{
public:
    ReportLog() { Application->OnException = TExceptionEvent(this, &ReportLog::Report); }
    ~ReportLog() override { Application->OnException = TExceptionEvent(); }

    void Report(TObject *Sender, const Exception &E)
    {
        Senders << Sender;
        Messages << messageWithFullStop(QString::fromStdString(E.Message()));
    }

    QList<TObject *> Senders;
    QStringList Messages;
};
