// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Control.h"

#include <QWidget>

class QAccessibleInterface;
class TAnnouncer;

// A top-level window. Forms are made through TApplication::CreateForm (or createForm) and
// freed through Free, which runs OnDestroy while the form's components still exist.
class TForm : public QWidget, public TWinControl
{
    Q_OBJECT

public:
    TForm();

    void SetCaption(const QString &Caption) { setWindowTitle(Caption); }
    // Places the window's frame at Left, Top with a client area of ClientWidth x ClientHeight.
    void SetClientBounds(int Left, int Top, int ClientWidth, int ClientHeight);

    // Says Text to a screen reader, politely: the focus stays where it is and nothing is drawn.
    void Announce(const QString &Text);

    // Runs OnCreate; false when it failed (the failure has been reported).
    bool DoCreate();
    // Hides the form, runs OnDestroy, then deletes the form and its components.
    void Free();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

protected:
    bool event(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    TAnnouncer *FAnnouncer = nullptr; // made at the first message
};

// Teaches the toolkit what screen readers see of the platform's own controls: the panel, the
// list box and the announcer. The application object does it when it starts; whoever uses the
// controls without one calls it before any control is asked about. Later calls change nothing.
void installAccessibleFactories();

// For forms that are not the application's main window (and for tests).
template <class Form>
Form *createForm()
{
    auto *Created = new Form;
    Created->DoCreate();
    return Created;
}
