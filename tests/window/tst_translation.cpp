// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The window in a language whose every word is bracketed: what a user hears comes out
// translated, word for word, and what the window must show exactly stays as it is.

#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTranslator>

namespace {

// Translates every text of the program into itself in brackets; the toolkit's own (contexts
// beginning with Q) it leaves alone.
class TBrackets : public QTranslator
{
public:
    QString translate(const char *Context, const char *Source, const char *, int) const override
    {
        if (!Source || (Context && Context[0] == 'Q'))
            return QString();
        return u'[' + QString::fromUtf8(Source) + u']';
    }
    bool isEmpty() const override { return false; }
};

// What the window last told a screen reader; empty before its first message.
QString lastSaid(TFrmHueloop *Form)
{
    for (QObject *Child : Form->children()) {
        QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Child);
        if (Interface && Interface->role() == QAccessible::Notification)
            return Interface->text(QAccessible::Name);
    }
    return QString();
}

} // namespace

class tst_Translation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QCoreApplication::installTranslator(&Brackets)); }
    void spokenWords_data();
    void spokenWords();
    void namesAndCaptions();

private:
    TApplication App;
    TBrackets Brackets;
};

void tst_Translation::spokenWords_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("strips");
    QTest::addRow("a press") << "GY"
                             << "[[Yellow], recorded as event 2]"
                             << QStringList{"[[Green], event 1 of 2, current]",
                                            "[[Yellow], event 2 of 2]"};
    QTest::addRow("a replay") << "GR start tick tick"
                              << "[[Red], event 2 of 2]"
                              << QStringList{"[[Green], event 1 of 2]", "[[Red], event 2 of 2]"};
    QTest::addRow("playback's end")
        << "G play"
        << "[Playback finished]" << QStringList{"[[Green], event 1 of 1]"};
    QTest::addRow("a deletion") << "GYR strip1 delete"
                                << "[[Yellow] deleted, current is [Red], event 2 of 2]"
                                << QStringList{"[[Green], event 1 of 2]",
                                               "[[Red], event 2 of 2, current]"};
    QTest::addRow("the last deletion") << "R strip0 delete"
                                       << "[[Red] deleted, no events left]" << QStringList{};
    QTest::addRow("clearing") << "GY clear"
                              << "[All events cleared]" << QStringList{};
}

void tst_Translation::spokenWords()
{
    QFETCH(QString, steps);
    QFETCH(QString, said);
    QFETCH(QStringList, strips);
    WindowFixture W;
    QVERIFY(W.act(steps));
    QCOMPARE(lastSaid(W.Form), said);
    QAccessibleInterface *List = QAccessible::queryAccessibleInterface(W.Form->ListBoxShowEvents);
    QStringList Read;
    for (int I = 0; I < List->childCount(); ++I)
        Read << List->child(I)->text(QAccessible::Name);
    QCOMPARE(Read, strips);
    QVERIFY(W.Log.Messages.isEmpty());
}

void tst_Translation::namesAndCaptions()
{
    WindowFixture W;
    TFrmHueloop *Form = W.Form;
    // What screen readers call the controls, and the panel's colour, are translated.
    QCOMPARE(WindowFixture::accessibleName(Form->PanelPaint), "[Colour]");
    QCOMPARE(WindowFixture::accessibleName(Form->ListBoxShowEvents), "[Recorded events]");
    QAccessibleInterface *Panel = QAccessible::queryAccessibleInterface(Form->PanelPaint);
    QCOMPARE(Panel->text(QAccessible::Value), "[Button face]");
    W.press("Y");
    QCOMPARE(Panel->text(QAccessible::Description), "[Yellow]");

    // The captions, the title and the error's message are shown exactly as they are.
    QCOMPARE(Form->windowTitle(), "Hueloop");
    const std::pair<TButton *, const char *> Captions[] = {
        {Form->BtnGreen, "Green"},
        {Form->BtnYellow, "Yellow"},
        {Form->BtnRed, "Red"},
        {Form->BtnPlayEvents, "Play Events"},
        {Form->BtnClearEvents, "Clear Events"},
    };
    for (const auto &[Button, Caption] : Captions) {
        QCOMPARE(Button->text(), Caption);
        QCOMPARE(WindowFixture::accessibleName(Button), Caption);
    }
    QVERIFY(W.act("play delete"));
    QCOMPARE(W.Log.Messages, QStringList{"EventList Error."});
}

QTEST_MAIN(tst_Translation)
#include "tst_translation.moc"
