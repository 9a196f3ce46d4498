// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

// ---- a watch on operator delete, to see that closing frees each object exactly once.
// Under AddressSanitizer the sanitizer's own allocator checks this (double frees, leaks), and
// replacing operator delete would only get in its way.

#if defined(__SANITIZE_ADDRESS__)
#define HUELOOP_WATCH_DELETES 0
#else
#define HUELOOP_WATCH_DELETES 1

namespace {

// Filled before watching starts, so that nothing allocates inside operator delete.
struct DeleteWatch
{
    std::vector<const void *> Sorted;
    std::vector<unsigned char> Counts;
    std::vector<const void *> Order;
    bool On = false;

    void watch(std::vector<const void *> Pointers)
    {
        Order.clear();
        Order.reserve(Pointers.size() < 64 ? 64 : 0);
        std::sort(Pointers.begin(), Pointers.end());
        Sorted = std::move(Pointers);
        Counts.assign(Sorted.size(), 0);
        On = true;
    }
    void note(const void *Pointer) noexcept
    {
        if (!On)
            return;
        const auto It = std::lower_bound(Sorted.begin(), Sorted.end(), Pointer);
        if (It == Sorted.end() || *It != Pointer)
            return;
        ++Counts[std::size_t(It - Sorted.begin())];
        if (Order.size() < Order.capacity())
            Order.push_back(Pointer);
    }
    bool eachFreedOnce() const
    {
        return std::all_of(Counts.begin(), Counts.end(), [](unsigned char C) { return C == 1; });
    }
};

// Global, so that it is there for every delete from start-up on.
DeleteWatch Watch; // clazy:exclude=non-pod-global-static

} // namespace

void operator delete(void *Pointer) noexcept
{
    Watch.note(Pointer);
    std::free(Pointer);
}

void operator delete(void *Pointer, std::size_t) noexcept
{
    Watch.note(Pointer);
    std::free(Pointer);
}
#endif

// ----

class tst_Window : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void iconPictures_data();
    void iconPictures();
    void layout_data();
    void layout();
    void controlsTileTheWindow_data();
    void controlsTileTheWindow();
    void resizingGrowsOnlyTheList();
    void tabOrder();
    void keysClickTheFocusedButton_data();
    void keysClickTheFocusedButton();
    void colourHandler_data();
    void colourHandler();
    void pressRecordsTheBoundHandler();
    void pressesOfOneButtonShareABrush();
    void closingFreesEverythingOnce();
    void closingWithAMillionEvents();

private:
    TApplication App;
};

namespace {

QWidget *component(TFrmHueloop *Form, const QString &Name)
{
    const QHash<QString, QWidget *> Components{
        {"Panel1", Form->Panel1},
        {"Panel2", Form->Panel2},
        {"Panel3", Form->Panel3},
        {"PanelPaint", Form->PanelPaint},
        {"BtnPlayEvents", Form->BtnPlayEvents},
        {"BtnClearEvents", Form->BtnClearEvents},
        {"BtnGreen", Form->BtnGreen},
        {"BtnYellow", Form->BtnYellow},
        {"BtnRed", Form->BtnRed},
        {"ListBoxShowEvents", Form->ListBoxShowEvents},
    };
    return Components.value(Name);
}

// Where each component is now, by name, within its parent.
QHash<QString, QRect> geometries(TFrmHueloop *Form)
{
    QHash<QString, QRect> Geometries;
    for (const char *Name :
         {"Panel1", "Panel2", "Panel3", "PanelPaint", "BtnPlayEvents", "BtnClearEvents", "BtnGreen",
          "BtnYellow", "BtnRed", "ListBoxShowEvents"})
        Geometries.insert(Name, component(Form, Name)->geometry());
    return Geometries;
}

// Whether Inner sits in the middle of Outer (Inner's parent) from side to side, or from top to
// bottom, to a pixel: what an odd number of pixels left over allows.
bool centredAcross(QRect Inner, QSize Outer)
{
    return std::abs(Inner.left() - (Outer.width() - 1 - Inner.right())) <= 1;
}
bool centredDown(QRect Inner, QSize Outer)
{
    return std::abs(Inner.top() - (Outer.height() - 1 - Inner.bottom())) <= 1;
}

} // namespace

void tst_Window::startState()
{
    WindowFixture W;
    QVERIFY(W.Exposed);
    TFrmHueloop *Form = W.Form;
    QCOMPARE(Form->windowTitle(), "Hueloop");
    // The icon holds the picture drawn for each size desktops are given, none scaled from another.
    QList<QSize> IconSizes = Form->windowIcon().availableSizes();
    std::sort(IconSizes.begin(), IconSizes.end(),
              [](QSize A, QSize B) { return A.width() < B.width(); });
    QCOMPARE(IconSizes,
             (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    QCOMPARE(Form->size(), QSize(294, 207));
    QCOMPARE(Form->ListBoxShowEvents->Items.Count(), 0);
    QCOMPARE(Form->Recorder()->Count(), 0);
    QVERIFY(!Form->TimerPlayBack->Enabled());
    QCOMPARE(Form->TimerPlayBack->Interval(), 500);
    QCOMPARE(Form->Current(), 0);
    QCOMPARE(Form->PanelPaint->Color(), clBtnFace);
    QCOMPARE(Form->font().pixelSize(), 13);
    QCOMPARE(Form->BtnGreen->font().pixelSize(), 13);
    QTRY_COMPARE(QApplication::focusWidget(), Form->BtnPlayEvents);
    // The panel shows the button face until a colour is applied.
    QCOMPARE(W.pixel(Form->PanelPaint, Form->PanelPaint->rect().center()), toQColor(clBtnFace));
}

namespace {

// The icon as the installed pictures make it, each read and added at once.
QIcon drawnIcon()
{
    QIcon Icon;
    const QDir Icons(QStringLiteral(HUELOOP_ICONS));
    const QStringList Sizes = Icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &Size : Sizes)
        Icon.addPixmap(QPixmap(Icons.filePath(Size + QStringLiteral("/org.hueloop.Hueloop.png"))));
    return Icon;
}

QImage painted(const QIcon &Icon, QSize Size, qreal Ratio, QIcon::Mode Mode)
{
    QImage Canvas(Size * Ratio, QImage::Format_ARGB32_Premultiplied);
    Canvas.setDevicePixelRatio(Ratio);
    Canvas.fill(Qt::transparent);
    QPainter Painter(&Canvas);
    Icon.paint(&Painter, QRect(QPoint(0, 0), Size), Qt::AlignCenter, Mode);
    return Canvas;
}

} // namespace

void tst_Window::iconPictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addRow("16, drawn") << QSize(16, 16) << 1.0 << QIcon::Normal;
    QTest::addRow("48, drawn") << QSize(48, 48) << 1.0 << QIcon::Normal;
    QTest::addRow("256, drawn") << QSize(256, 256) << 1.0 << QIcon::Normal;
    QTest::addRow("20, from 32") << QSize(20, 20) << 1.0 << QIcon::Normal;
    QTest::addRow("100, from 128") << QSize(100, 100) << 1.0 << QIcon::Normal;
    QTest::addRow("8, below every size") << QSize(8, 8) << 1.0 << QIcon::Normal;
    QTest::addRow("512, above every size") << QSize(512, 512) << 1.0 << QIcon::Normal;
    QTest::addRow("40 x 24") << QSize(40, 24) << 1.0 << QIcon::Normal;
    QTest::addRow("32 at twice the pixels") << QSize(32, 32) << 2.0 << QIcon::Normal;
    QTest::addRow("24 at 1.5 times the pixels") << QSize(24, 24) << 1.5 << QIcon::Normal;
    QTest::addRow("64, disabled") << QSize(64, 64) << 1.0 << QIcon::Disabled;
    QTest::addRow("48, active") << QSize(48, 48) << 1.0 << QIcon::Active;
    QTest::addRow("32, selected") << QSize(32, 32) << 1.0 << QIcon::Selected;
}

void tst_Window::iconPictures()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(QIcon::Mode, mode);
    WindowFixture W;
    const QIcon Shown = W.Form->windowIcon();
    const QIcon Drawn = drawnIcon();
    // Whatever a window manager, a task bar or a style asks of the window's icon, it gets what
    // the installed pictures give.
    const QPixmap Got = Shown.pixmap(size, ratio, mode);
    const QPixmap Wanted = Drawn.pixmap(size, ratio, mode);
    QVERIFY(!Wanted.isNull());
    QCOMPARE(Got.devicePixelRatio(), Wanted.devicePixelRatio());
    QCOMPARE(Got.toImage(), Wanted.toImage());
    QCOMPARE(Shown.actualSize(size, mode), Drawn.actualSize(size, mode));
    QCOMPARE(painted(Shown, size, ratio, mode), painted(Drawn, size, ratio, mode));
    QCOMPARE(Shown.availableSizes(), Drawn.availableSizes());
}

void tst_Window::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // How a panel's outermost bevel looks on screen: "sunken" or "raised"; empty for no panel.
    QTest::addColumn<QString>("bevel");
    QTest::addRow("Panel2") << "Panel2" << QString() << "sunken";
    QTest::addRow("BtnPlayEvents") << "BtnPlayEvents"
                                   << "Play Events" << QString();
    QTest::addRow("BtnClearEvents") << "BtnClearEvents"
                                    << "Clear Events" << QString();
    QTest::addRow("Panel3") << "Panel3" << QString() << "sunken";
    QTest::addRow("BtnGreen") << "BtnGreen"
                              << "Green" << QString();
    QTest::addRow("BtnYellow") << "BtnYellow"
                               << "Yellow" << QString();
    QTest::addRow("BtnRed") << "BtnRed"
                            << "Red" << QString();
    QTest::addRow("Panel1") << "Panel1" << QString() << "sunken";
    QTest::addRow("PanelPaint") << "PanelPaint" << QString() << "raised";
}

void tst_Window::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, bevel);
    WindowFixture W;
    QWidget *Widget = component(W.Form, name);
    if (auto *Button = qobject_cast<QPushButton *>(Widget)) {
        QCOMPARE(Button->text(), caption);
        QVERIFY(!Button->isDefault() && !Button->autoDefault());
        // The whole caption shows.
        QVERIFY(Button->fontMetrics().horizontalAdvance(caption) < Button->width());
        QCOMPARE(Button->height(), W.Form->BtnGreen->height());
    }
    if (bevel.isEmpty())
        return;
    // The outermost pixels at the middle of each edge: a raised panel is lit at the top and
    // left and shaded at the bottom and right, a sunken one the other way round.
    // As the screen holds them: eight bits a channel.
    const QColor Light = Widget->palette().color(QPalette::Light).rgb();
    const QColor Dark = Widget->palette().color(QPalette::Dark).rgb();
    const QColor Lit = bevel == "raised" ? Light : Dark;
    const QColor Shaded = bevel == "raised" ? Dark : Light;
    const int Right = Widget->width() - 1, Bottom = Widget->height() - 1;
    QCOMPARE(W.pixel(Widget, QPoint(Right / 2, 0)), Lit);
    QCOMPARE(W.pixel(Widget, QPoint(0, Bottom / 2)), Lit);
    QCOMPARE(W.pixel(Widget, QPoint(Right / 2, Bottom)), Shaded);
    QCOMPARE(W.pixel(Widget, QPoint(Right, Bottom / 2)), Shaded);
}

void tst_Window::controlsTileTheWindow_data()
{
    QTest::addColumn<bool>("shrunk");
    QTest::addRow("as designed") << false;
    // Made as small as a window manager would let a user drag it: no control covers another.
    QTest::addRow("at its smallest") << true;
}

// The window as a user sees it laid out, by the relations between its parts rather than their
// coordinates (its size is in startState).
void tst_Window::controlsTileTheWindow()
{
    QFETCH(bool, shrunk);
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    if (shrunk)
        Form->resize(1, 1);
    const QRect Left = Form->Panel3->geometry(), Middle = Form->Panel1->geometry(),
                List = Form->ListBoxShowEvents->geometry(), Bottom = Form->Panel2->geometry();
    // Three columns side by side from the top, left to right, and below them the bar of Play
    // Events and Clear Events across the whole width: together they cover the window, once.
    QCOMPARE(Left.united(Middle).united(List).united(Bottom), Form->rect());
    const auto area = [](QRect R) { return R.width() * R.height(); };
    QCOMPARE(area(Left) + area(Middle) + area(List) + area(Bottom), area(Form->rect()));
    QCOMPARE(Bottom.width(), Form->width());
    QCOMPARE(Bottom.bottom(), Form->rect().bottom());
    QVERIFY(Left.right() < Middle.left() && Middle.right() < List.left());
    for (const QRect &Column : {Left, Middle, List}) {
        QCOMPARE(Column.top(), 0);
        QCOMPARE(Column.bottom() + 1, Bottom.top());
    }

    // Green, Yellow and Red one below the other, the same size, evenly spaced, in the middle of
    // the left column.
    const QRect Green = Form->BtnGreen->geometry(), Yellow = Form->BtnYellow->geometry(),
                Red = Form->BtnRed->geometry();
    for (TButton *Button : {Form->BtnGreen, Form->BtnYellow, Form->BtnRed}) {
        QCOMPARE(Button->parentWidget(), Form->Panel3);
        QVERIFY(Form->Panel3->rect().contains(Button->geometry()));
    }
    QCOMPARE(Yellow.size(), Green.size());
    QCOMPARE(Red.size(), Green.size());
    QCOMPARE(Yellow.left(), Green.left());
    QCOMPARE(Red.left(), Green.left());
    QVERIFY(Green.bottom() < Yellow.top() && Yellow.bottom() < Red.top());
    QCOMPARE(Yellow.top() - Green.bottom(), Red.top() - Yellow.bottom());
    QVERIFY(centredAcross(Green, Left.size()));
    QVERIFY(centredDown(Green.united(Red), Left.size()));

    // The colour panel, wider than tall, in the middle of the middle column.
    const QRect Paint = Form->PanelPaint->geometry();
    QCOMPARE(Form->PanelPaint->parentWidget(), Form->Panel1);
    QVERIFY(Paint.width() > Paint.height());
    QVERIFY(Form->Panel1->rect().contains(Paint));
    QVERIFY(centredAcross(Paint, Middle.size()));
    QVERIFY(centredDown(Paint, Middle.size()));

    // Play Events, then Clear Events, side by side in the bar.
    const QRect Play = Form->BtnPlayEvents->geometry(), Clear = Form->BtnClearEvents->geometry();
    for (TButton *Button : {Form->BtnPlayEvents, Form->BtnClearEvents}) {
        QCOMPARE(Button->parentWidget(), Form->Panel2);
        QVERIFY(Form->Panel2->rect().contains(Button->geometry()));
    }
    QCOMPARE(Clear.top(), Play.top());
    QCOMPARE(Clear.height(), Play.height());
    QVERIFY(Play.right() < Clear.left());
}

void tst_Window::resizingGrowsOnlyTheList()
{
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    const QHash<QString, QRect> Before = geometries(Form);
    const QSize Start = Form->size();
    for (const QSize Change : {QSize(100, 100), QSize(0, 27), QSize(14, 0)}) {
        Form->resize(Start + Change);
        const int Wider = Change.width(), Taller = Change.height();
        // The bar keeps its height at the bottom, across the whole width; the two left columns
        // keep their width; the list takes what is left. Nothing inside the panels moves.
        QCOMPARE(Form->Panel2->geometry(), Before["Panel2"].adjusted(0, Taller, Wider, Taller));
        QCOMPARE(Form->Panel3->geometry(), Before["Panel3"].adjusted(0, 0, 0, Taller));
        QCOMPARE(Form->Panel1->geometry(), Before["Panel1"].adjusted(0, 0, 0, Taller));
        QCOMPARE(Form->ListBoxShowEvents->geometry(),
                 Before["ListBoxShowEvents"].adjusted(0, 0, Wider, Taller));
        for (const char *Inside :
             {"PanelPaint", "BtnPlayEvents", "BtnClearEvents", "BtnGreen", "BtnYellow", "BtnRed"})
            QCOMPARE(component(Form, Inside)->geometry(), Before[Inside]);
    }
}

void tst_Window::tabOrder()
{
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    QTRY_COMPARE(QApplication::focusWidget(), Form->BtnPlayEvents);
    const QList<QWidget *> Expected{Form->BtnClearEvents,    Form->BtnGreen,
                                    Form->BtnYellow,         Form->BtnRed,
                                    Form->ListBoxShowEvents, Form->BtnPlayEvents};
    for (QWidget *Next : Expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Next);
    }
}

void tst_Window::keysClickTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<QString>("recorded");
    QTest::addRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 0 << "G";
    QTest::addRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 0 << "G";
    QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 0 << "G";
    // Held down, the key repeats; the button is still pressed once.
    QTest::addRow("Return held") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 3 << "G";
    QTest::addRow("Space held") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 3 << "G";
    QTest::addRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << 0 << "";
    QTest::addRow("Ctrl+Return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "";
}

// Return and keypad Enter press the focused button as Space does; no button is the default, so
// with the focus in the list Return presses none.
void tst_Window::keysClickTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(QString, recorded);
    WindowFixture W;
    W.Form->BtnGreen->setFocus();
    const auto send = [&](QEvent::Type Type, bool Repeat) {
        QKeyEvent Key(Type, key, modifiers, QString(), Repeat);
        QApplication::sendEvent(W.Form->BtnGreen, &Key);
    };
    send(QEvent::KeyPress, false);
    for (int I = 0; I < repeats; ++I) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(W.recordedColours(), recorded);
    QCOMPARE(W.stripColours(), recorded);

    W.focusList();
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Return);
    QTest::keyClick(W.Form->ListBoxShowEvents, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(W.recordedColours(), recorded);
    QVERIFY(!W.Form->TimerPlayBack->Enabled());
}

namespace {

TButton *button(TFrmHueloop *Form, const QString &Colour)
{
    return Colour == "Green" ? Form->BtnGreen : Colour == "Yellow" ? Form->BtnYellow : Form->BtnRed;
}

} // namespace

void tst_Window::colourHandler_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<uint>("painted");
    QTest::addColumn<bool>("recorded");
    const struct
    {
        const char *Colour;
        TColor Painted;
        const char *Other;
    } Rows[] = {
        {"Green", clLime, "BtnRed"}, {"Yellow", clYellow, "BtnGreen"}, {"Red", clRed, "BtnYellow"}};
    for (const auto &Row : Rows) {
        QTest::addRow("%s, a real press", Row.Colour) << Row.Colour << "own" << Row.Painted << true;
        for (const char *Sender : {"TimerPlayBack", "ListBoxShowEvents", "none", Row.Other})
            QTest::addRow("%s, sender %s", Row.Colour, Sender)
                << Row.Colour << Sender << Row.Painted << false;
    }
}

void tst_Window::colourHandler()
{
    QFETCH(QString, colour);
    QFETCH(QString, sender);
    QFETCH(uint, painted);
    QFETCH(bool, recorded);
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    // Two events already recorded, the panel in another colour, and the position past the end:
    // five events played to their end, then cleared.
    const QString Others = colour == "Green" ? "RY" : colour == "Yellow" ? "GR" : "YG";
    QVERIFY(W.act("GGGGG play clear " + Others));
    QCOMPARE(Form->Current(), 5);
    QVERIFY(Form->PanelPaint->Color() != TColor(painted));

    TObject *Sender = sender == "own" ? button(Form, colour)
        : sender == "TimerPlayBack"   ? static_cast<TObject *>(Form->TimerPlayBack)
        : sender == "none"            ? nullptr
        : sender == "ListBoxShowEvents"
        ? static_cast<TObject *>(Form->ListBoxShowEvents)
        : static_cast<TObject *>(qobject_cast<TButton *>(component(Form, sender)));
    if (sender == "own")
        QTest::mouseClick(button(Form, colour), Qt::LeftButton);
    else
        button(Form, colour)->OnClick(Sender);

    QCOMPARE(Form->PanelPaint->Color(), TColor(painted));
    // Painted at once: on screen before the loop turns again.
    QCOMPARE(W.screenPixel(Form->PanelPaint, QPoint(38, 32)), toQColor(painted));
    const int Count = recorded ? 3 : 2;
    QCOMPARE(Form->Recorder()->Count(), Count);
    QCOMPARE(Form->ListBoxShowEvents->Items.Count(), Count);
    QCOMPARE(Form->Current(), 5);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_Window::pressRecordsTheBoundHandler()
{
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    W.press("RYG");
    const TNotifyEvent Expected(Form, &TFrmHueloop::BtnGreenClick);
    TEventItem *Item = Form->Recorder()->Items(2);
    QVERIFY(isKind<TClickItem>(Item));
    QVERIFY(static_cast<TClickItem *>(Item)->FOnClick == Expected);
    QVERIFY(static_cast<TClickItem *>(Item)->FOnClick == Form->BtnGreen->OnClick);
    QCOMPARE(W.stripColours(), "RYG");
    QCOMPARE(Form->ListBoxShowEvents->Items.Strings(2), QString());
    QCOMPARE(Form->PanelPaint->Color(), clLime);
    QCOMPARE(Form->Current(), 0);
    // A press neither selects nor notifies: the panel keeps the pressed colour.
    QCOMPARE(Form->ListBoxShowEvents->ItemIndex(), -1);
}

void tst_Window::pressesOfOneButtonShareABrush()
{
    WindowFixture W;
    W.press("YYY");
    TListBox *List = W.Form->ListBoxShowEvents;
    QCOMPARE(W.stripColours(), "YYY");
    for (int I = 1; I < 3; ++I)
        QCOMPARE(List->Items.Objects(I), List->Items.Objects(0));
}

void tst_Window::closingFreesEverythingOnce()
{
#if HUELOOP_WATCH_DELETES
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    W.press("GYR");
    const TDEventRecorder *Recorder = Form->Recorder();
    // The brushes as the strips refer to them: green, yellow, red.
    const TListBoxStrings &Strips = Form->ListBoxShowEvents->Items;
    const std::vector<const void *> Events{Recorder->Items(0), Recorder->Items(1),
                                           Recorder->Items(2)};
    std::vector<const void *> Owned{Recorder, Strips.Objects(0), Strips.Objects(1),
                                    Strips.Objects(2)};
    Owned.insert(Owned.end(), Events.begin(), Events.end());
    Watch.watch(Owned);

    // Close it as the user does, then free it as the application does after its loop.
    QVERIFY(Form->close());
    QVERIFY(!Form->isVisible());
    Form->Free();
    W.Form = nullptr;
    Watch.On = false;
    QVERIFY(Watch.eachFreedOnce());
    // In what order the window frees its parts is its own affair, except for the events: the
    // newest goes first, so that forgetting a million of them moves none of the rest each time.
    std::vector<const void *> EventsFreed;
    std::copy_if(Watch.Order.begin(), Watch.Order.end(), std::back_inserter(EventsFreed),
                 [&Events](const void *P) {
                     return std::find(Events.begin(), Events.end(), P) != Events.end();
                 });
    QCOMPARE(EventsFreed, std::vector<const void *>(Events.rbegin(), Events.rend()));
#else
    QSKIP("the sanitizer watches every free");
#endif
}

void tst_Window::closingWithAMillionEvents()
{
    // Hidden: the presses need not paint, only record. Yellow and red first, so that the
    // strips refer to every brush.
    auto *Form = createForm<TFrmHueloop>();
    const int Count = 1000000;
    Form->BtnYellowClick(Form->BtnYellow);
    Form->BtnRedClick(Form->BtnRed);
    for (int I = 2; I < Count; ++I)
        Form->BtnGreenClick(Form->BtnGreen);
    const TDEventRecorder *Recorder = Form->Recorder();
    QCOMPARE(Recorder->Count(), Count);
    QCOMPARE(Form->ListBoxShowEvents->Items.Count(), Count);
#if HUELOOP_WATCH_DELETES
    const TListBoxStrings &Strips = Form->ListBoxShowEvents->Items;
    std::vector<const void *> Owned{Recorder, Strips.Objects(0), Strips.Objects(1),
                                    Strips.Objects(2)};
    for (int I = 0; I < Count; ++I)
        Owned.push_back(Recorder->Items(I));
    Watch.watch(std::move(Owned));
#endif
    Form->Free();
#if HUELOOP_WATCH_DELETES
    Watch.On = false;
    QVERIFY(Watch.eachFreedOnce());
#endif
}

QTEST_MAIN(tst_Window)
#include "tst_window.moc"
