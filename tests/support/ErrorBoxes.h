// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <functional>

// Meets every error box as it shows, from inside the box's own loop, and closes it as a person
// would: keeps its text, runs WhileShown, presses OK, then runs WhileClosing before the box's
// loop has ended. The box is met through a posted call, never a timer, so the same test does the
// same things in the same order on a quiet machine and a busy one.
class ErrorBoxes : public QObject
{
public:
    ErrorBoxes() { QApplication::instance()->installEventFilter(this); }
    ~ErrorBoxes() override { QApplication::instance()->removeEventFilter(this); }

    // Each gets the number of the box met, counted from 0 in the order they showed.
    std::function<void(int Box)> WhileShown;
    std::function<void(int Box)> WhileClosing;

    QStringList Messages;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto *Box = qobject_cast<QMessageBox *>(Watched))
                QMetaObject::invokeMethod(
                    this, [this, Shown = QPointer<QMessageBox>(Box)] { meet(Shown); },
                    Qt::QueuedConnection);
        return false;
    }

private:
    void meet(QMessageBox *Box)
    {
        if (!Box || !Box->isVisible())
            return;
        const int Number = int(Messages.size());
        Messages << Box->text();
        if (WhileShown)
            WhileShown(Number);
        Box->done(QMessageBox::Ok);
        if (WhileClosing)
            WhileClosing(Number);
    }
};
