// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// Every request for memory of one user action refused in turn: this program replaces malloc,
// realloc and operator new, counts the requests the main thread makes while an action runs,
// and refuses exactly the N-th.
//
// Every operator new is counted, wherever it comes from: refused, it throws, as it does in the
// program once the reserve is spent. A malloc is counted only when it comes, through the
// standard libraries and the toolkit's core at most, from this program's own code: the
// toolkit's GUI libraries are built without exception handling and do not check what malloc
// returns, so a malloc refused inside them crashes there (the test driver's own mouse events
// included), whatever the program does.

#include "WindowFixture.h"

#include "tests/support/NthRequest.h"

#include "platform/memory/Memory.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <unwind.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

// The replacements themselves live in a section of their own, so a walk up the stack can step
// over them. The address sanitizer's runtime allocates through them before it has set itself up,
// so they are not instrumented, and they pass requests on to its own allocator by name.
#define REPLACEMENT                                                                                \
    __attribute__((section("refusal_hooks"), noinline, no_sanitize("address", "undefined")))
// The linker names a section's bounds so.
extern "C" const char __start_refusal_hooks[]; // NOLINT(bugprone-reserved-identifier)
extern "C" const char __stop_refusal_hooks[]; // NOLINT(bugprone-reserved-identifier)

namespace {

using TMalloc = void *(*)(std::size_t);
using TRealloc = void *(*)(void *, std::size_t);
#ifdef __SANITIZE_ADDRESS__
extern "C" void *__interceptor_malloc(std::size_t);
extern "C" void *__interceptor_realloc(void *, std::size_t);
TMalloc RealMalloc = __interceptor_malloc;
TRealloc RealRealloc = __interceptor_realloc;
#else
TMalloc RealMalloc = nullptr;
TRealloc RealRealloc = nullptr;
#endif

pthread_t MainThread;
// Only the requests whose maker is this program's own code are counted.
NthRequest Counted;

// Code between a request and whoever made it: stepped over on the way up.
struct CodeRange
{
    std::uintptr_t From = 0, To = 0;
};
CodeRange Passed[16];
int PassedCount = 0;
CodeRange Own[4];
int OwnCount = 0;

int noteLibrary(dl_phdr_info *Info, std::size_t, void *)
{
    const char *Name = Info->dlpi_name;
    const bool Main = !Name || !*Name;
    const bool Through = !Main
        && (std::strstr(Name, "/libc.so") || std::strstr(Name, "libstdc++")
            || std::strstr(Name, "libgcc_s") || std::strstr(Name, "libQt6Core")
            || std::strstr(Name, "libasan") || std::strstr(Name, "libubsan"));
    if (!Main && !Through)
        return 0;
    for (int I = 0; I < Info->dlpi_phnum; ++I) {
        const ElfW(Phdr) &Segment = Info->dlpi_phdr[I];
        if (Segment.p_type != PT_LOAD || !(Segment.p_flags & PF_X))
            continue;
        const CodeRange Range{Info->dlpi_addr + Segment.p_vaddr,
                              Info->dlpi_addr + Segment.p_vaddr + Segment.p_memsz};
        if (Main && OwnCount < 4)
            Own[OwnCount++] = Range;
        else if (Through && PassedCount < 16)
            Passed[PassedCount++] = Range;
    }
    return 0;
}

bool within(const CodeRange *Ranges, int Count, std::uintptr_t At)
{
    for (int I = 0; I < Count; ++I)
        if (At >= Ranges[I].From && At < Ranges[I].To)
            return true;
    return false;
}

// Whether the first code up the stack that is neither a replacement here nor a standard or
// core library is this program's own.
_Unwind_Reason_Code findMaker(_Unwind_Context *Context, void *Verdict)
{
    const std::uintptr_t At = _Unwind_GetIP(Context);
    if (At >= reinterpret_cast<std::uintptr_t>(__start_refusal_hooks)
        && At < reinterpret_cast<std::uintptr_t>(__stop_refusal_hooks))
        return _URC_NO_REASON;
    if (within(Passed, PassedCount, At))
        return _URC_NO_REASON;
    *static_cast<bool *>(Verdict) = within(Own, OwnCount, At);
    return _URC_END_OF_STACK;
}

REPLACEMENT bool refuseThisOne(bool Anywhere)
{
    if (!Counted.Armed || !pthread_equal(pthread_self(), MainThread))
        return false;
    bool Ours = Anywhere;
    if (!Ours) {
        Counted.Armed = false; // the walk itself asks for nothing, but should it, it is not counted
        _Unwind_Backtrace(findMaker, &Ours);
        Counted.Armed = true;
    }
    return Ours && Counted.chosen();
}

void arm(long Nth)
{
    if (OwnCount == 0)
        dl_iterate_phdr(noteLibrary, nullptr);
    MainThread = pthread_self();
    Counted.arm(Nth);
}

} // namespace

extern "C" REPLACEMENT void *malloc(std::size_t Size) noexcept
{
    if (!RealMalloc)
        RealMalloc = reinterpret_cast<TMalloc>(dlsym(RTLD_NEXT, "malloc"));
    if (refuseThisOne(false)) {
        errno = ENOMEM;
        return nullptr;
    }
    return RealMalloc(Size);
}

extern "C" REPLACEMENT void *realloc(void *Block, std::size_t Size) noexcept
{
    if (!RealRealloc)
        RealRealloc = reinterpret_cast<TRealloc>(dlsym(RTLD_NEXT, "realloc"));
    if (Size != 0 && refuseThisOne(false)) {
        errno = ENOMEM;
        return nullptr;
    }
    return RealRealloc(Block, Size);
}

// As the standard library's, counted wherever it comes from.
REPLACEMENT void *operator new(std::size_t Size)
{
    if (!RealMalloc)
        RealMalloc = reinterpret_cast<TMalloc>(dlsym(RTLD_NEXT, "malloc"));
    for (;;) {
        if (!refuseThisOne(true))
            if (void *Block = RealMalloc(Size ? Size : 1))
                return Block;
        const std::new_handler Handler = std::get_new_handler();
        if (!Handler)
            throw std::bad_alloc();
        Handler();
    }
}
REPLACEMENT void *operator new[](std::size_t Size)
{
    return operator new(Size);
}
REPLACEMENT void *operator new(std::size_t Size, const std::nothrow_t &) noexcept
{
    try {
        return operator new(Size);
    } catch (...) {
        return nullptr;
    }
}
REPLACEMENT void *operator new[](std::size_t Size, const std::nothrow_t &Tag) noexcept
{
    return operator new(Size, Tag);
}
namespace {

// One action of a user's, on the window after G, Y, R were pressed.
struct Action
{
    // Makes the situation and the input the action is made of, before anything is counted, so
    // that only what the window does with the input is; returns what delivers it.
    std::function<std::function<void()>(WindowFixture &)> Ready;
    // Whether the action happened whole; Untouched: whether nothing of it happened.
    std::function<bool(WindowFixture &, bool &Untouched)> Happened;
};

// The press of the left button at At, or of a key, as the toolkit delivers it to Target: the
// list acts on the press, and what the release does is the toolkit's alone.
std::function<void()> mousePress(QWidget *Target, QPoint At)
{
    auto Press = std::make_shared<QMouseEvent>(QEvent::MouseButtonPress, QPointF(At),
                                               QPointF(Target->mapToGlobal(At)), Qt::LeftButton,
                                               Qt::LeftButton, Qt::NoModifier);
    return [Target, Press] { QCoreApplication::sendEvent(Target, Press.get()); };
}

std::function<void()> keyPress(QWidget *Target, Qt::Key Key)
{
    auto Press = std::make_shared<QKeyEvent>(QEvent::KeyPress, Key, Qt::NoModifier);
    return [Target, Press] { QCoreApplication::sendEvent(Target, Press.get()); };
}

// Runs a look at what an action left once the paints it asked for are done, with no clock: it
// goes behind whatever the loop has queued, at the lowest priority (the toolkit's own for its
// paint requests), and round again as long as the round before saw anything painted. What it
// asks for itself is not counted.
class AfterPaints : public QObject
{
public:
    explicit AfterPaints(std::function<void()> Look) : FLook(std::move(Look))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~AfterPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    // From the action's own handler, before it: the first round only goes round again, behind
    // what the action queues.
    void start()
    {
        Rounds = 0;
        FPainted = true;
        post();
    }
    int Rounds = 0;
    // Past this the window is taken to paint for ever, and is looked at all the same.
    static constexpr int MostRounds = 64;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint || Event->type() == QEvent::UpdateRequest)
            FPainted = true;
        return false;
    }
    bool event(QEvent *Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        ++Rounds;
        if (FPainted && Rounds < MostRounds) {
            FPainted = false;
            post();
        } else
            FLook();
        return true;
    }

private:
    void post()
    {
        const bool WasArmed = Counted.Armed;
        Counted.Armed = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        Counted.Armed = WasArmed;
    }

    std::function<void()> FLook;
    bool FPainted = false;
};

} // namespace

Q_DECLARE_METATYPE(Action)

class tst_Refusal : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Counted.disarm(); }
    void everyRequestOfAnActionRefused_data();
    void everyRequestOfAnActionRefused();

private:
    TApplication App;
};

void tst_Refusal::everyRequestOfAnActionRefused_data()
{
    QTest::addColumn<Action>("action");
    auto press = [](TButton *TFrmHueloop::*Button, const QString &Colour) {
        return Action{
            // The button's own mouse handling is the toolkit's: the press starts at its click.
            [Button](WindowFixture &W) {
                TButton *Target = W.Form->*Button;
                return std::function<void()>([Target] { Target->click(); });
            },
            [Colour](WindowFixture &W, bool &Untouched) {
                Untouched = W.recordedColours() == "GYR";
                return W.recordedColours() == "GYR" + Colour;
            },
        };
    };
    QTest::addRow("press Green") << press(&TFrmHueloop::BtnGreen, "G");
    QTest::addRow("press Yellow") << press(&TFrmHueloop::BtnYellow, "Y");
    QTest::addRow("press Red") << press(&TFrmHueloop::BtnRed, "R");
    // A replay changes no list: done, it is the strip's colour on the panel and the frame on
    // the strip.
    QTest::addRow("replay") << Action{
        [](WindowFixture &W) {
            return mousePress(W.Form->ListBoxShowEvents->viewport(), W.stripPoint(1, 10));
        },
        [](WindowFixture &W, bool &Untouched) {
            Untouched = W.recordedColours() == "GYR";
            return Untouched && W.Form->Current() == 1 && W.Form->PanelPaint->Color() == clYellow;
        },
    };
    QTest::addRow("delete") << Action{
        [](WindowFixture &W) {
            W.clickStrip(1);
            W.focusList();
            return keyPress(W.Form->ListBoxShowEvents, Qt::Key_Delete);
        },
        [](WindowFixture &W, bool &Untouched) {
            Untouched = W.recordedColours() == "GYR";
            return W.recordedColours() == "GR" && W.Form->Current() == 1;
        },
    };
    QTest::addRow("clear") << Action{
        [](WindowFixture &W) {
            TButton *Target = W.Form->BtnClearEvents;
            return std::function<void()>([Target] { Target->click(); });
        },
        [](WindowFixture &W, bool &Untouched) {
            Untouched = W.recordedColours() == "GYR";
            return W.recordedColours().isEmpty();
        },
    };
    // A tick replays the first event and moves on; one whose replay failed stops playback.
    QTest::addRow("playback tick") << Action{
        [](WindowFixture &W) {
            W.pressPlay();
            return std::function<void()>([&W] { W.tick(); });
        },
        [](WindowFixture &W, bool &Untouched) {
            Untouched = W.recordedColours() == "GYR";
            return Untouched && W.Form->Current() == 1 && W.Form->TimerPlayBack->Enabled()
                && W.Form->PanelPaint->Color() == clLime;
        },
    };
}

void tst_Refusal::everyRequestOfAnActionRefused()
{
    QFETCH(Action, action);
    // Each time the program's own application and loop, as the program runs them, so that what
    // the toolkit lets out meets the loop's own catch; the test's application comes back after.
    TApplication *const Saved = Application;
    const auto Restore = qScopeGuard([Saved] {
        Application = Saved;
        MemoryReserve::install();
    });
    long Nth = 1;
    for (;; ++Nth) {
        TApplication Program;
        // With no reserve to fall back on, as once it is spent: every refusal is felt.
        MemoryReserve::uninstall();
        TFrmHueloop *Form = nullptr;
        Program.CreateForm(Form);
        QVERIFY(Form);
        WindowFixture W(Form);
        QVERIFY(W.Exposed);
        W.press("GYR");
        const std::function<void()> Deliver = action.Ready(W);
        W.settle();

        // The action, and the paints and whatever else the loop does for it; then a look at
        // what came of it, and the window closes.
        bool Looked = false, Whole = false, Untouched = false;
        QString Events, Strips;
        AfterPaints Look([&] {
            Counted.disarm();
            Looked = true;
            W.settle();
            Events = W.recordedColours();
            Strips = W.stripColours();
            Whole = action.Happened(W, Untouched);
            Form->close();
        });
        QTimer Act;
        Act.setSingleShot(true);
        connect(&Act, &QTimer::timeout, &Act, [&] {
            // Started first: what the action throws past its handler leaves this handler too.
            Look.start();
            arm(Nth);
            Deliver();
        });
        Act.start(0);
        Program.Run();
        Counted.disarm();
        QVERIFY2(Looked, "the loop ended before the action was looked at");
        QVERIFY2(
            Look.Rounds < AfterPaints::MostRounds,
            qPrintable(
                QString("request %1: still painting after %2 rounds").arg(Nth).arg(Look.Rounds)));
        if (!Counted.came())
            break; // the action needed fewer requests than this

        const QString At = QString("request %1: ").arg(Nth);
        const QString Said = W.Log.Messages.join(" | ");
        QVERIFY2(Events == Strips, qPrintable(At + "events " + Events + ", strips " + Strips));
        if (Whole)
            QVERIFY2(W.Log.Messages.isEmpty(), qPrintable(At + "done, and yet reported: " + Said));
        else
            QVERIFY2(W.Log.Messages.size() == 1 && Untouched,
                     qPrintable(At + "not done, events " + Events + ", reported: " + Said));
    }
    QVERIFY2(Nth > 1, "the action asked for no memory at all");
    qInfo("%ld requests refused in turn", Nth - 1);
}

QTEST_MAIN(tst_Refusal)
#include "tst_refusal.moc"
