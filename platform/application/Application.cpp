// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Application.h"

#include "BridgeGuard.h"

#include "platform/controls/Form.h"
#include "platform/memory/Memory.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QTranslator>
#include <QWindow>

#include <xcb/xproto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <utility>

TApplication *Application = nullptr;

namespace {
char ProgramName[] = "hueloop";

// What the toolkit said about its display while it started, held back: when no display can be
// reached it would say it in six lines and abort, and one line that names the problem serves
// the user better.
struct HeldMessage
{
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
// Made on first use, not at load time, as the toolkit's own statics are.
QList<HeldMessage> &startMessages()
{
    static QList<HeldMessage> Messages;
    return Messages;
}
QtMessageHandler PassOn = nullptr;

// The program's own translation and the toolkit's (the error box's button), for the user's
// language. Loaded before the toolkit's application exists, since the start-up lines may be said
// while it is made.
QTranslator &programTranslator()
{
    static QTranslator Translator;
    return Translator;
}
QTranslator &toolkitTranslator()
{
    static QTranslator Translator;
    return Translator;
}

// The start-up lines are said before translate() has an application to ask: they ask the
// program's translation directly. Source is marked where it is written (QT_TRANSLATE_NOOP).
QString programText(const char *Source)
{
    const QString Text = programTranslator().translate("TApplication", Source);
    return Text.isEmpty() ? QString::fromUtf8(Source) : Text;
}

// The out-of-memory report, translated while memory is plenty: when it is shown, looking up a
// translation could not get the memory it needs.
QString &outOfMemoryText()
{
    static QString Text;
    return Text;
}
void prepareOutOfMemoryText()
{
    //: The error box's message when memory has run out; a full stop is added after it.
    outOfMemoryText() =
        messageWithFullStop(programText(QT_TRANSLATE_NOOP("TApplication", "Out of memory")));
}

void installTranslations()
{
    for (QTranslator *Translator : {&programTranslator(), &toolkitTranslator()}) {
        QCoreApplication::removeTranslator(Translator);
        if (!Translator->isEmpty())
            QCoreApplication::installTranslator(Translator);
    }
}

QString envValue(const char *Name)
{
    return qEnvironmentVariable(Name);
}

QString startFailure(const QString &Fatal)
{
    QString Platform;
    bool Missing = false;
    static const QRegularExpression PluginName(
        QStringLiteral("Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    for (const HeldMessage &M : startMessages()) {
        const QRegularExpressionMatch Match = PluginName.match(M.Text);
        if (Match.hasMatch()) {
            Missing = Match.captured(1) == u"find";
            Platform = Match.captured(2);
        }
    }
    auto said = [](const char *Text) {
        for (const HeldMessage &M : startMessages())
            if (M.Text.contains(QLatin1String(Text)))
                return true;
        return false;
    };
    if (Missing) {
        static const QRegularExpression Available(QStringLiteral("platform plugins are: ([^\n]*)"));
        QString Known = Available.match(Fatal).captured(1).trimmed();
        if (Known.endsWith(u'.'))
            Known.chop(1);
        return programText(QT_TRANSLATE_NOOP("TApplication",
                                             "no display platform \"%1\" (QT_QPA_PLATFORM); this "
                                             "system has: %2"))
            .arg(Platform, Known);
    }
    const bool NoX = said("could not connect to display");
    const QString XDisplay = envValue("DISPLAY");
    const QString WaylandDisplay = envValue("WAYLAND_DISPLAY");
    if (NoX && !XDisplay.isEmpty())
        return programText(QT_TRANSLATE_NOOP("TApplication",
                                             "cannot connect to the X display \"%1\" "
                                             "(DISPLAY): no X server answers there"))
            .arg(XDisplay);
    // X was tried with no display named, and Wayland, if at all, only by the session's type.
    if (NoX && WaylandDisplay.isEmpty())
        return programText(QT_TRANSLATE_NOOP("TApplication",
                                             "no display found (DISPLAY is not set); to run "
                                             "it without a screen use: xvfb-run -a hueloop"));
    if (said("wl_display"))
        return programText(QT_TRANSLATE_NOOP("TApplication",
                                             "cannot connect to the Wayland compositor \"%1\" "
                                             "(WAYLAND_DISPLAY): none listens there"))
            .arg(WaylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : WaylandDisplay);
    QString Said = startMessages().isEmpty() ? Fatal : startMessages().front().Text;
    Said = Said.section(u'\n', 0, 0);
    return Platform.isEmpty()
        ? programText(QT_TRANSLATE_NOOP("TApplication", "no display could be opened: %1")).arg(Said)
        : programText(
              QT_TRANSLATE_NOOP("TApplication", "the display platform \"%1\" could not start: %2"))
              .arg(Platform, Said);
}

void holdStartMessage(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (Type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, qPrintable(startFailure(Text)));
        std::fflush(stderr);
        // Not exit(): the toolkit is half made, and nothing of the program's exists yet.
        std::_Exit(1);
    }
    // A message of no category is said as one of the default category, which names none.
    startMessages().append(
        {Type, QByteArray(Context.category ? Context.category : "default"), Text});
}

// Starting went on: what was held back is said after all, as it would have been.
void releaseStartMessages()
{
    qInstallMessageHandler(PassOn);
    for (const HeldMessage &M : std::exchange(startMessages(), {})) {
        const QMessageLogContext Context(nullptr, 0, nullptr, M.Category.constData());
        if (PassOn)
            PassOn(M.Type, Context, M.Text);
        else
            qt_message_output(M.Type, Context, M.Text);
    }
}

// The largest side a window can have on X11, whose protocol carries coordinates in 16 signed
// bits; Qt's X11 platform cuts every window down to it. Past this factor the window's 294 x 207
// pixels of client area cannot be made, and what would be made instead fills the screen or
// runs out of memory.
constexpr double LargestScale = 32767.0 / 294;

bool usableScale(double Factor)
{
    return Factor > 0 && Factor <= LargestScale; // false for nan
}

// What of the toolkit's scale factors cannot give a usable window, as NAME=VALUE, or nothing.
// Each is read as the toolkit reads it: text that is no number is ignored, and so is a screen's
// factor that is not above 0; a screen's factor multiplies the global one.
QString unusableScale()
{
    const QString GlobalValue = envValue("QT_SCALE_FACTOR");
    QString Global = QStringLiteral("QT_SCALE_FACTOR=") + GlobalValue;
    bool GlobalSet = false;
    const double Factor = GlobalValue.toDouble(&GlobalSet);
    if (GlobalSet && !usableScale(Factor))
        return Global;
    const QString Screens = envValue("QT_SCREEN_SCALE_FACTORS");
    for (const QString &Entry : Screens.split(u';')) {
        bool Number = false;
        const double Screen = Entry.section(u'=', -1).toDouble(&Number);
        const bool Taken = Number && Screen > 0; // false for nan
        if (!Taken || usableScale(Screen * (GlobalSet ? Factor : 1)))
            continue;
        const QString Named = QStringLiteral("QT_SCREEN_SCALE_FACTORS=") + Screens;
        return usableScale(Screen)
            //: Two settings that together make the scale, as NAME=VALUE each.
            ? programText(QT_TRANSLATE_NOOP("TApplication", "%1 with %2")).arg(Global, Named)
            : Named;
    }
    return {};
}

// A message box leaves its title the room of a window manager's title bar. On Wayland, Qt draws
// the title bar itself: it centres the title over the whole width, in 14-pixel type, and cuts it
// off where its three buttons begin, 77 pixels from the right edge; so the box leaves that room
// on both sides of its title.
class ErrorBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *Event) override
    {
        QMessageBox::showEvent(Event); // fixes the box's size for its text
        if (!QGuiApplication::platformName().startsWith(u"wayland"))
            return;
        constexpr int TitleTypeSize = 14;
        constexpr int ButtonsRoom = 80;
        QFont TitleFont = QGuiApplication::font();
        TitleFont.setPixelSize(TitleTypeSize);
        const int Needed =
            QFontMetrics(TitleFont).horizontalAdvance(windowTitle()) + 2 * ButtonsRoom;
        if (width() < Needed)
            setFixedWidth(Needed);
    }
};

// Runs Call once Window is first exposed, after what that exposure's paint queued (the paint
// itself is done as the exposure is handled): what Call costs is not waited for on screen.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWindow *Window, std::function<void()> Call)
        : QObject(Window), FCall(std::move(Call))
    {
        if (Window->isExposed())
            queue();
        else
            Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Expose && static_cast<QWindow *>(Watched)->isExposed()) {
            Watched->removeEventFilter(this);
            queue();
        }
        return false;
    }

    bool event(QEvent *Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        FCall();
        return true;
    }

private:
    void queue()
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

    std::function<void()> FCall;
};

// The raster engine splits a large fill into parts for the global thread pool and waits for
// every part. A part whose thread the pool cannot start (under a memory cap, a thread's stack
// is refused) is never run, and the window then waits for good. So every thread the pool may
// use is started here, while memory is plenty, and none is let go when idle.
void keepPaintThreads()
{
    QThreadPool *Pool = QThreadPool::globalInstance();
    // The window's fills are some hundreds of rows, in parts of 64: a few threads are all they
    // can use, and each one kept holds a stack and a heap arena of address space.
    Pool->setMaxThreadCount(std::min(Pool->maxThreadCount(), 4));
    Pool->setExpiryTimeout(-1);
    // Each part holds its thread until all are started, so that every start makes a thread of
    // its own rather than reusing one that is already done.
    const auto Gate = std::make_shared<QSemaphore>();
    const int Count = Pool->maxThreadCount();
    for (int Part = 0; Part < Count; ++Part)
        Pool->start([Gate] { Gate->acquire(); });
    Gate->release(Count);
}

// A window manager that fails may destroy the main window under the program. With no window
// left to close, the program ends as a close would have ended it, boxes up or not.
class MainWindowDestroyed : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override
    {
        if (Type != "xcb_generic_event_t" || Window == 0)
            return false;
        const auto *Event = static_cast<const xcb_destroy_notify_event_t *>(Message);
        if ((Event->response_type & ~0x80) == XCB_DESTROY_NOTIFY && Event->window == Window)
            QCoreApplication::exit(0);
        return false;
    }

    // The main window's X11 window while the loop runs, 0 otherwise.
    WId Window = 0;
};
MainWindowDestroyed *mainWindowWatch()
{
    static MainWindowDestroyed Watch;
    return &Watch;
}

// Reports go to whichever application object is the program's at the time.
void reportToApplication(TObject *Sender, const Exception &E)
{
    if (Application)
        Application->HandleException(Sender, E);
    else
        std::fprintf(stderr, "%s\n", E.Message().c_str());
}

} // namespace

TApplication::TApplication()
{
    if (!QCoreApplication::instance()) {
        loadTranslations(QLocale(), programTranslationsFolder());
        if (const QString Scale = unusableScale(); !Scale.isEmpty()) {
            const QString Message = programText(QT_TRANSLATE_NOOP(
                "TApplication",
                //: %1 names the setting as NAME=VALUE; %2 is the largest factor.
                "%1 cannot give a usable window: a scale factor must be above 0 and at most %2"));
            std::fprintf(stderr, "%s: %s\n", ProgramName,
                         qPrintable(Message.arg(Scale, QString::number(LargestScale, 'f', 2))));
            std::exit(1);
        }
        FArgv[0] = ProgramName;
        PassOn = qInstallMessageHandler(holdStartMessage);
        FOwnApplication = std::make_unique<QApplication>(FArgc, FArgv);
        releaseStartMessages();
        installTranslations();
    }
    prepareOutOfMemoryText();
    Application = this;
    FPreviousReporter = setExceptionReporter(reportToApplication);
    installAccessibleFactories();
    guardAccessibilityBridge();
    QCoreApplication::instance()->installNativeEventFilter(mainWindowWatch());
    keepPaintThreads();
    MemoryReserve::install();
}

TApplication::~TApplication()
{
    if (FMainForm)
        FMainForm->Free();
    delete FErrorBox.data();
    QCoreApplication::instance()->removeNativeEventFilter(mainWindowWatch());
    if (Application == this) {
        Application = nullptr;
        MemoryReserve::uninstall();
    }
    setExceptionReporter(FPreviousReporter);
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
    mainWindowWatch()->Window = FMainForm->internalWinId();
    if (QWindow *Window = FMainForm->windowHandle())
        new AfterFirstPaint(Window, [this] { prepareErrorBox(); });
    // Handlers and paints catch their own failures; whatever still gets out of the toolkit's
    // own code is reported as theirs are, and the loop goes on while the window is open.
    for (;;) {
        std::exception_ptr Failure;
        try {
            QApplication::exec();
        } catch (...) {
            Failure = std::current_exception();
        }
        if (!Failure)
            break;
        dispatchNotification(FMainForm, [&] { std::rethrow_exception(Failure); });
        if (!FMainForm->isVisible())
            break;
    }
    mainWindowWatch()->Window = 0;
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
    // The box is shown with all the memory kept back given back for it; once it is gone, what
    // is missing of the reserve is taken back, as far as memory allows.
    if (isKind<EOutOfMemory>(&E))
        MemoryReserve::releaseForReport();
    const auto Refill = qScopeGuard([] { MemoryReserve::take(); });
    const QString Text = isKind<EOutOfMemory>(&E)
        ? outOfMemoryText()
        : messageWithFullStop(QString::fromStdString(E.Message()));
    // A box just closed can still be the active window: the report goes over what that was over.
    QWidget *Over = QApplication::activeWindow();
    while (Over && !Over->isVisible())
        Over = Over->parentWidget();
    // Whether the box is free is whether its exec() has returned: a box just closed is hidden
    // already while its loop has not yet ended, and a second exec() on it would be refused.
    prepareErrorBox();
    if (!FErrorBoxInUse) {
        FErrorBoxInUse = true;
        const auto Free = qScopeGuard([this] { FErrorBoxInUse = false; });
        if (FErrorBox->parentWidget() != Over)
            placeErrorBoxOver(Over);
        FErrorBox->setText(Text);
        FErrorBox->exec();
        return;
    }
    // A report while the box shows or closes on another gets a box of its own, at once and over
    // it: waiting for the first to be dismissed would let the failed handler's caller go on
    // before this report is seen, and every report shows as the first one does.
    ErrorBox Box(QMessageBox::Critical, Title(), Text, QMessageBox::Ok, Over);
    Box.exec();
}

void TApplication::prepareErrorBox()
{
    if (FErrorBox)
        return;
    FErrorBox = new ErrorBox(QMessageBox::Critical, Title(), QString(), QMessageBox::Ok);
    FErrorBox->ensurePolished();
}

void TApplication::placeErrorBoxOver(QWidget *Over)
{
    QObject::disconnect(FErrorBoxOwnerGone);
    FErrorBox->setParent(Over, FErrorBox->windowFlags());
    // The box outlives the window it was shown over: it is made once to be at hand for every
    // report, and a window deletes its children.
    if (Over)
        FErrorBoxOwnerGone = QObject::connect(Over, &QObject::destroyed, FErrorBox, [this] {
            FErrorBox->setParent(nullptr, FErrorBox->windowFlags());
        });
}

QString programTranslationsFolder()
{
    // The program's own folder, asked of the system: the toolkit's application, which would say
    // it, is not made yet.
    const QString Program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString Beside = QFileInfo(Program).absolutePath();
    const QString Installed = Beside + QStringLiteral("/" HUELOOP_TRANSLATIONS_FROM_BINARY);
    return QFileInfo::exists(Installed) ? Installed : Beside + QStringLiteral("/translations");
}

bool loadTranslations(const QLocale &Locale, const QString &Folder)
{
    const bool Found =
        programTranslator().load(Locale, QStringLiteral("hueloop"), QStringLiteral("_"), Folder);
    // Without the toolkit's own (Debian's qt6-translations-l10n), the box's button stays "OK".
    const bool ToolkitFound =
        toolkitTranslator().load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Q_UNUSED(ToolkitFound);
    if (QCoreApplication::instance())
        installTranslations();
    prepareOutOfMemoryText();
    return Found;
}

QString messageWithFullStop(const QString &Message)
{
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        return Message + u'.';
    return Message;
}
