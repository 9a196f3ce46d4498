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

// Handlers run through here so no exception reaches the loop; with no reporter, to stderr.
void reportException(TObject *Sender, const Exception &E) noexcept;

// The application installs its own, so no control needs to know it.
using TExceptionReporter = void (*)(TObject *Sender, const Exception &E);
TExceptionReporter setExceptionReporter(TExceptionReporter Value) noexcept;

// bad_alloc becomes EOutOfMemory, any other exception an Exception with its message.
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

// Not atomic: the toolkit calls handlers on its main thread only.
inline std::uint64_t HandlerCalls = 0;

// False when the handler failed and the failure was reported.
template <class Handler>
bool dispatchNotification(TObject *Sender, Handler &&Call) noexcept
{
    ++HandlerCalls;
    return catchExceptions(std::forward<Handler>(Call),
                           [Sender](const Exception &E) { reportException(Sender, E); });
}

// Where the toolkit calls into a control. A failure after a handler ran is not reported: its
// work is done or its own failure was, so nothing is reported wrongly or twice.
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

    // A paint that fails throws here, once the toolkit is done with it.
    virtual void RepaintNow();

    // Bottom first, then left, the rest to alClient; each group in creation order.
    static void alignChildren(QWidget *Parent);

    // For failures where no box may open (a paint, a screen reader's question). More are dropped
    // while one waits or shows, so a failure on every repaint is reported once.
    void reportLater(std::exception_ptr Failure) noexcept;

protected:
    // A failure is rethrown by the RepaintNow or PaintPendingNow that asked for the paint. Out of
    // memory in a paint the toolkit started is dropped: nothing the user did failed, and the area
    // keeps what it showed. Other failures are reported later.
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
    // A paint as in paintGuarded; anything else is reported as a handler's failure is.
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
    // False when the toolkit lacked memory for the window's image (on a resize, say); it will not
    // ask again until the size changes. The program's paints then fail with out of memory; the
    // toolkit's are reported once per window until a paint there begins.
    bool paintCanBegin(const QPainter &Painter) noexcept;
    // R has the toolkit paint at once; rethrows what that paint failed with.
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
    // The painting state lives in the window, when it is a control.
    TWinControl &windowState() const noexcept;
    // After a paint could not begin: memory may have come back since.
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

// A failed question gets Fallback; Control reports the failure later, never mid-question.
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

// Without memory for Interface, the toolkit's own stands in and a control reports the failure.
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

class TButton : public QPushButton, public TWinControl
{
    Q_OBJECT

public:
    explicit TButton(QWidget *Parent);

    TNotifyEvent OnClick;

protected:
    bool event(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

// Its own colour inside one-pixel outer and inner bevels.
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

// Screen readers see a named panel's colour.
QAccessibleInterface *panelAccessibleFactory(const QString &Key, QObject *Object) noexcept;
