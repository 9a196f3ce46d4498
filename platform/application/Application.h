// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/controls/Form.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

class QApplication;
class QLocale;
class QMessageBox;

using TExceptionEvent = TMethod<TObject *, const Exception &>;

// The application object: the toolkit's application, the main window, the message loop and the
// report of exceptions that escape a handler.
class TApplication : public TObject
{
public:
    // Starts the toolkit without the command line, so that arguments change nothing. Adopts the
    // toolkit application when one already runs (as under a test driver).
    TApplication();
    ~TApplication() override;

    // The constructor has started the toolkit already; kept so the entry reads in its order.
    void Initialize() {}

    // Creates a form of kind Form, runs its creation handler and makes the first one created the
    // main window. Reference points at the form before its creation handler runs. A form whose
    // creation fails is reported, freed and never shown, Reference is null, and the program ends:
    // Run returns at once and ExitCode is 1.
    template <class Form>
    void CreateForm(Form *&Reference);

    // Shows the main window and runs the loop until it closes; then frees the main window.
    void Run();

    // What the program returns: 0, or 1 once a form's creation has failed.
    int ExitCode() const { return FExitCode; }

    TForm *MainForm() const { return FMainForm; }

    // Derived from the program file's name.
    QString Title() const;

    // Where every exception that escapes a handler ends up: OnException if assigned, else
    // ShowException.
    void HandleException(TObject *Sender, const Exception &E);
    // A modal error box with the message (and its full stop), captioned with the title. Out of
    // memory is said in the user's language, in words translated before memory ran out.
    void ShowException(const Exception &E);

    TExceptionEvent OnException;

private:
    void adoptMainForm(TForm *Form);
    void creationFailed(TForm *Form) noexcept;
    void prepareErrorBox();
    void placeErrorBoxOver(QWidget *Over);

    int FArgc = 1;
    char *FArgv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> FOwnApplication;
    // The error box, built with its button and icon once the main window has first been painted
    // (or by a report that comes sooner), so that what its first showing would load for good
    // (image plugins, the icon) is loaded before memory can run out.
    QPointer<QMessageBox> FErrorBox;
    // FErrorBox is running its own loop, shown or just closed.
    bool FErrorBoxInUse = false;
    QMetaObject::Connection FErrorBoxOwnerGone;
    TForm *FMainForm = nullptr;
    TExceptionReporter FPreviousReporter = nullptr;
    bool FTerminated = false;
    int FExitCode = 0;
};

extern TApplication *Application;

// Where the program's translations (hueloop_<language>.qm) are: <prefix>/share/hueloop/translations
// beside an installed program (in <prefix>/bin), else translations/ in the program's own folder,
// where the build puts them.
QString programTranslationsFolder();

// Loads the program's translation for Locale from Folder, and the toolkit's own from the
// toolkit's translations, and installs both once the toolkit's application exists (TApplication
// calls it for the user's locale when it makes that application). A language with no file of its
// own, English among them, shows the texts as written. True when the program's file was found.
bool loadTranslations(const QLocale &Locale, const QString &Folder);

// The message as the error box shows it: a full stop is appended when the message is not empty
// and its last character's code is greater than that of the full stop.
QString messageWithFullStop(const QString &Message);

template <class Form>
void TApplication::CreateForm(Form *&Reference)
{
    if (FTerminated)
        return;
    Form *Created = nullptr;
    const bool Made = catchExceptions([&] { Created = new Form; },
                                      [](const Exception &E) { reportException(nullptr, E); });
    Reference = Created;
    if (!Made || !Created->DoCreate()) {
        Reference = nullptr;
        creationFailed(Created);
        return;
    }
    adoptMainForm(Created);
}
