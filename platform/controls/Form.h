// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Control.h"

#include <QWidget>

class QAccessibleInterface;
class TAnnouncer;
class TStatusLine;

// Free runs OnDestroy while the form's components still exist.
class TForm : public QWidget, public TWinControl
{
    Q_OBJECT

public:
    TForm();

    void SetCaption(const QString &Caption) { setWindowTitle(Caption); }
    // Left, Top place the frame; the sizes are the client area's.
    void SetClientBounds(int Left, int Top, int ClientWidth, int ClientHeight);

    // Politely: the focus stays where it is and nothing is drawn.
    void Announce(const QString &Text);
    // The same, said as a status line is: a screen reader gives the words alone, without
    // naming what said them, so that a word can keep pace with changes twice a second.
    void AnnounceStatus(const QString &Text);

    // False when OnCreate failed; the failure has been reported.
    bool DoCreate();
    void Free();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

protected:
    bool event(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    TAnnouncer *FAnnouncer = nullptr; // made at the first message
    TStatusLine *FStatusLine = nullptr; // made at the first status
};

// Without an application object, call this before any control is asked about; later calls
// change nothing.
void installAccessibleFactories();

// For forms that are not the application's main window (and for tests).
template <class Form>
Form *createForm()
{
    auto *Created = new Form;
    Created->DoCreate();
    return Created;
}
