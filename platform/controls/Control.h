// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Graphics.h"

#include "platform/core/Object.h"

#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

class QAccessibleInterface;
class QPainter;

// Every handler the platform calls goes through here, so that no exception reaches the loop.
// The report goes to the reporter installed, or with none to stderr.
void reportException(TObject *Sender, const Exception &E) noexcept;

// Where reports go: the application installs its own, so that no control needs to know it.
using TExceptionReporter = void (*)(TObject *Sender, const Exception &E);
// Installs Value (null for none) and returns the reporter it replaces.
TExceptionReporter setExceptionReporter(TExceptionReporter Value) noexcept;

// Runs Call; whatever escapes it is handed to Report as an Exception. Running out of memory
// becomes EOutOfMemory, any other exception an Exception with the same message.
template <class Handler, class Reporter>
bool catchExceptions(Handler &&Call, Reporter &&Report) noexcept
{
    try {
        Call();
        return true;
    } catch (const Exception &E) {
        Report(E);
    } catch (const std::bad_alloc &) {
        Report(EOutOfMemory());
    } catch (const std::exception &E) {
        Report(Exception(E.what()));
    } catch (...) {
        Report(Exception("Unknown exception"));
    }
    return false;
}

// How many handler calls have begun so far; the toolkit calls handlers on its main thread only.
inline std::uint64_t HandlerCalls = 0;

// Calls a handler on behalf of Sender; false when it failed and the failure was reported.
template <class Handler>
bool dispatchNotification(TObject *Sender, Handler &&Call) noexcept
{
    ++HandlerCalls;
    return catchExceptions(std::forward<Handler>(Call),
                           [Sender](const Exception &E) { reportException(Sender, E); });
}

// Where the toolkit calls into a control: runs Call, letting nothing escape. A failure is
// reported as a handler's is, unless a handler ran meanwhile: then its work is done, or its own
// failure was reported, and what failed after it in the toolkit's part is not reported, so that
// finished work is never reported as failed and a failure never twice.
template <class Call>
bool guardBoundary(TObject *Sender, Call &&C) noexcept
{
    const std::uint64_t Before = HandlerCalls;
    return catchExceptions(std::forward<Call>(C), [&](const Exception &E) {
        if (HandlerCalls == Before)
            reportException(Sender, E);
    });
}

enum TAlign { alNone, alBottom, alLeft, alClient };

// What every windowed control of the platform offers, over the toolkit widget it is.
class TWinControl : public TObject
{
public:
    explicit TWinControl(QWidget *Widget) : FWidget(Widget) {}

    QWidget *widget() const { return FWidget; }

    void SetBounds(int Left, int Top, int Width, int Height);

    void SetAlign(TAlign Value);

    // Invalidates the whole control and paints it before returning. A paint that fails throws
    // here, once the toolkit is done with it.
    virtual void RepaintNow();

    // Docks Parent's aligned children: the bottom edge first, then the left, and what remains to
    // alClient; each group in the order the children were made.
    static void alignChildren(QWidget *Parent);

    // Reports Failure once the loop is back, for what fails where no box may open: in a paint,
    // or while a screen reader asks. While one such report waits or shows, more are dropped, so
    // the same failure on every repaint is reported once.
    void reportLater(std::exception_ptr Failure) noexcept;

protected:
    // Paints through Paint, letting no exception into the toolkit. A failure is thrown again by
    // the RepaintNow or PaintPendingNow that asked for this paint. A paint the toolkit started on
    // its own that found no memory is dropped: nothing the user did failed, and the area shows what
    // it showed until it is next painted. Any other failure is reported once the loop is back.
    template <class Paint>
    void paintGuarded(Paint &&P) noexcept
    {
        try {
            P();
        } catch (const std::bad_alloc &) {
            if (FRepainting > 0 && !FPaintFailure)
                FPaintFailure = std::current_exception();
        } catch (...) {
            if (FRepainting == 0)
                reportLater(std::current_exception());
            else if (!FPaintFailure)
                FPaintFailure = std::current_exception();
        }
    }
    // Lets the toolkit's own handling of Event (Handle) run without letting anything escape
    // from it: a paint as in paintGuarded, anything else reported as a handler's failure is.
    template <class Handle>
    bool eventGuarded(QEvent *Event, Handle &&H) noexcept
    {
        bool Handled = false;
        const QEvent::Type Type = Event->type();
        if (Type == QEvent::Paint || Type == QEvent::UpdateRequest || Type == QEvent::UpdateLater) {
            if (Type == QEvent::UpdateRequest)
                askForImageAgain();
            paintGuarded([&] { Handled = H(Event); });
        } else {
            Handled = !guardBoundary(this, [&] { Handled = H(Event); }) || Handled;
        }
        return Handled;
    }
    // Whether Painter, just made on this control, can paint. It cannot when the toolkit has no
    // image of the window to paint into: it could not get the memory for one (on a resize, say),
    // and it does not ask again until the window's size changes. A paint the program asked for
    // then fails with out of memory, as any of its paints can; one the toolkit started is
    // reported as out of memory, once for the window until a paint there begins again.
    bool paintCanBegin(const QPainter &Painter) noexcept;
    // Runs Paint, which has the toolkit paint the control at once, and throws what that paint
    // failed with.
    template <class Paint>
    void paintAndThrow(Paint &&R)
    {
        ++FRepainting;
        try {
            R();
        } catch (...) {
            --FRepainting;
            FPaintFailure = nullptr;
            throw;
        }
        if (--FRepainting == 0 && FPaintFailure)
            std::rethrow_exception(std::exchange(FPaintFailure, nullptr));
    }

private:
    // Where a window's painting state is kept: in the window, when it is a control.
    TWinControl &windowState() const noexcept;
    // Before a window's update: has the toolkit ask for the window's image again, and paint all
    // of the window, if a paint there could not begin: memory may have come back since.
    void askForImageAgain() noexcept;

    QWidget *FWidget;
    TAlign FAlign = alNone;
    int FRepainting = 0; // repaints asked for by the program, under way
    std::exception_ptr FPaintFailure; // what a paint they asked for failed with
    bool FReportWaiting = false;
    // For a window: a paint in it could not begin, and it has not yet asked for its image again.
    bool FImageLost = false;
    // For a window: a paint in it could not begin and was reported, and none has begun since.
    bool FImageLossReported = false;
};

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

// What a factory of the toolkit's accessibility answers for Object: a new Interface over it when
// it is a Kind, and nothing otherwise. Without memory for one, the toolkit's own interface
// stands in, as for any object, and a control reports the failure.
template <class Kind, class Interface>
QAccessibleInterface *accessibleFor(QObject *Object) noexcept
{
    auto *Found = qobject_cast<Kind *>(Object);
    if (!Found)
        return nullptr;
    TWinControl *Reporter = nullptr;
    if constexpr (std::is_convertible_v<Kind *, TWinControl *>)
        Reporter = Found;
    return answerOrReport<QAccessibleInterface *>(Reporter, nullptr, [&] {
        return new Interface(Found); // NOLINT(bugprone-unhandled-exception-at-new)
    });
}

// A push button that calls OnClick, with itself as Sender, when it is pressed.
class TButton : public QPushButton, public TWinControl
{
    Q_OBJECT

public:
    explicit TButton(QWidget *Parent);

    // Readable and assignable: what it holds when pressed is what is called.
    TNotifyEvent OnClick;

protected:
    bool event(QEvent *Event) override;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain surface in its own colour, framed by an outer and an inner bevel one pixel wide.
class TPanel : public QWidget, public TWinControl
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *Parent);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;

protected:
    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    TColor FColor = clBtnFace;
};

// What screen readers see of Object if it is a panel (its colour), else null; installed by
// installAccessibleFactories.
QAccessibleInterface *panelAccessibleFactory(const QString &Key, QObject *Object) noexcept;
