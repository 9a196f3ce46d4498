#include "Application.h"

#include "Form.h"
#include "Memory.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>

#include <cstdio>
#include <new>

TApplication *Application = nullptr;

namespace {
char ProgramName[] = "hueloop";
} // namespace

TApplication::TApplication()
{
    if (!QCoreApplication::instance()) {
        FArgv[0] = ProgramName;
        FOwnApplication = std::make_unique<QApplication>(FArgc, FArgv);
    }
    Application = this;
    MemoryReserve::install();
}

TApplication::~TApplication()
{
    if (FMainForm)
        FMainForm->Free();
    if (Application == this) {
        Application = nullptr;
        MemoryReserve::uninstall();
    }
}

void TApplication::adoptMainForm(TForm *Form)
{
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::creationFailed(TForm *Form) noexcept
{
    // The failure has been reported once; a half-made window is freed unseen and the program
    // ends instead of running without what the window needs.
    FTerminated = true;
    FExitCode = 1;
    if (Form)
        Form->Free();
}

void TApplication::Run()
{
    if (FTerminated || !FMainForm)
        return;
    FMainForm->show();
    QApplication::exec();
    TForm *Form = FMainForm;
    FMainForm = nullptr;
    Form->Free();
}

QString TApplication::Title() const
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void TApplication::HandleException(TObject *Sender, const Exception &E)
{
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const Exception &E)
{
    // The box is made from the memory kept back for it, which is kept back again once the box
    // is gone.
    if (isKind<EOutOfMemory>(&E))
        MemoryReserve::release();
    const auto Refill = qScopeGuard([] { MemoryReserve::take(); });
    QMessageBox Box(QMessageBox::Critical, Title(),
                    messageWithFullStop(QString::fromStdString(E.Message())), QMessageBox::Ok,
                    QApplication::activeWindow());
    Box.exec();
}

QString messageWithFullStop(const QString &Message)
{
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        return Message + u'.';
    return Message;
}

void reportException(TObject *Sender, const Exception &E) noexcept
{
    try {
        if (Application)
            Application->HandleException(Sender, E);
        else
            std::fprintf(stderr, "%s\n", E.Message().c_str());
    } catch (...) {
        // The report itself failed (no memory for the box): the message on stderr is all that
        // is left, and the loop must still go on.
        std::fprintf(stderr, "%s\n", E.Message().c_str());
    }
}
