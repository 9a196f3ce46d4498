// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The window in a language whose every word is bracketed: what a user hears comes out
// translated, word for word, and what the window must show exactly stays as it is. Then in German
// and French, from the files the build makes: in the window, and from the built program.

#include "WindowFixture.h"

#include "tests/support/ErrorBoxes.h"
#include "tests/support/Refusal.h"

#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QProcess>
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

// What the window last told a screen reader, in a status line or not; empty before its first
// message.
QString lastSaid(TFrmHueloop *Form, bool InStatusLine = false)
{
    for (QObject *Child : Form->findChildren<QObject *>()) {
        QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Child);
        if (Interface && Interface->role() == QAccessible::Notification
            && (Interface->parent()->role() == QAccessible::StatusBar) == InStatusLine)
            return Interface->text(QAccessible::Name);
    }
    return QString();
}

// Every strip's words, as a screen reader reads them.
QStringList stripsRead(TFrmHueloop *Form)
{
    QAccessibleInterface *List = QAccessible::queryAccessibleInterface(Form->ListBoxShowEvents);
    QStringList Read;
    for (int I = 0; I < List->childCount(); ++I)
        Read << List->child(I)->text(QAccessible::Name);
    return Read;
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
    void languages_data();
    void languages();
    void startLine_data();
    void startLine();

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
                             << "[Yellow, recorded as event 2]"
                             << QStringList{"[Green, event 1 of 2, current]",
                                            "[Yellow, event 2 of 2]"};
    QTest::addRow("playback's end")
        << "G play"
        << "[Playback finished]" << QStringList{"[Green, event 1 of 1]"};
    QTest::addRow("a deletion") << "GYR strip1 delete"
                                << "[Yellow deleted, current is Red, event 2 of 2]"
                                << QStringList{"[Green, event 1 of 2]",
                                               "[Red, event 2 of 2, current]"};
    QTest::addRow("the last deletion") << "R strip0 delete"
                                       << "[Red deleted, no events left]" << QStringList{};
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
    QCOMPARE(stripsRead(W.Form), strips);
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
    // A colour is named by its button's caption, which is not translated; so is each step of
    // playback, which says its colour alone.
    QCOMPARE(Panel->text(QAccessible::Description), "Yellow");
    QVERIFY(W.act("start tick"));
    QCOMPARE(lastSaid(Form, true), "Yellow");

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

void tst_Translation::languages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("strips");
    QTest::addColumn<QStringList>("names"); // the panel's, the list's, the panel's colour at start
    QTest::addColumn<QString>("outOfMemory");
    QTest::addColumn<QString>("cancel"); // the toolkit's own word, as its boxes' buttons say it

    const QStringList German{"Farbe", "Aufgezeichnete Ereignisse", "Schaltflächenfarbe"};
    const QStringList French{"Couleur", "Événements enregistrés", "Couleur des boutons"};
    QTest::addRow("de, a press") << "de_DE"
                                 << "GY"
                                 << "Yellow, als Ereignis 2 aufgezeichnet"
                                 << QStringList{"Green, Ereignis 1 von 2, aktuell",
                                                "Yellow, Ereignis 2 von 2"}
                                 << German << "Nicht genügend Speicher."
                                 << "Abbrechen";
    QTest::addRow("de, a deletion")
        << "de_AT"
        << "GYR strip1 delete"
        << "Yellow gelöscht, aktuell ist Red, Ereignis 2 von 2"
        << QStringList{"Green, Ereignis 1 von 2", "Red, Ereignis 2 von 2, aktuell"} << German
        << "Nicht genügend Speicher."
        << "Abbrechen";
    QTest::addRow("fr, playback's end")
        << "fr_FR"
        << "GR play"
        << "Lecture terminée" << QStringList{"Green, événement 1 sur 2", "Red, événement 2 sur 2"}
        << French << "Mémoire insuffisante."
        << "Annuler";
    QTest::addRow("fr, the last deletion") << "fr_CA"
                                           << "R strip0 delete"
                                           << "Red supprimé, plus aucun événement" << QStringList{}
                                           << French << "Mémoire insuffisante."
                                           << "Annuler";
    QTest::addRow("en, as written")
        << "en_GB"
        << "GY clear"
        << "All events cleared" << QStringList{}
        << QStringList{"Colour", "Recorded events", "Button face"} << "Out of memory."
        << "Cancel";
}

// The files the build makes, loaded as the program loads them for its user's locale.
void tst_Translation::languages()
{
    QFETCH(QString, language);
    QFETCH(QString, steps);
    QFETCH(QString, said);
    QFETCH(QStringList, strips);
    QFETCH(QStringList, names);
    QFETCH(QString, outOfMemory);
    QFETCH(QString, cancel);
    // Here the bracketed language steps aside; the next test finds it again.
    QCoreApplication::removeTranslator(&Brackets);
    const auto Restore = qScopeGuard([this] {
        loadTranslations(QLocale::c(), QString());
        QCoreApplication::installTranslator(&Brackets);
    });
    QCOMPARE(loadTranslations(QLocale(language), QStringLiteral(HUELOOP_TRANSLATIONS)),
             !language.startsWith(u"en"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);

    WindowFixture W;
    QVERIFY(W.act(steps));
    QCOMPARE(lastSaid(W.Form), said);
    QCOMPARE(stripsRead(W.Form), strips);
    QCOMPARE((QStringList{WindowFixture::accessibleName(W.Form->PanelPaint),
                          WindowFixture::accessibleName(W.Form->ListBoxShowEvents)}),
             names.mid(0, 2));
    QCOMPARE(W.Form->BtnGreen->text(), "Green");
    QVERIFY(W.Log.Messages.isEmpty());

    // A press refused for lack of memory, reported in the error box as a user sees it.
    WindowFixture Fresh;
    QCOMPARE(
        QAccessible::queryAccessibleInterface(Fresh.Form->PanelPaint)->text(QAccessible::Value),
        names[2]);
    Application->OnException = TExceptionEvent();
    ErrorBoxes Boxes;
    Refusal::refuse(1);
    Fresh.press("G");
    Refusal::stop();
    QCOMPARE(Boxes.Messages, QStringList{outOfMemory});
}

void tst_Translation::startLine_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language"); // LANGUAGE, the languages asked for in order
    QTest::addColumn<QString>("line");
    QTest::addRow("de") << "de_DE.UTF-8"
                        << ""
                        << "hueloop: keine Anzeige gefunden (DISPLAY ist nicht gesetzt); ohne "
                           "Bildschirm starten mit: xvfb-run -a hueloop\n";
    QTest::addRow("fr, asked for first") << "de_DE.UTF-8"
                                         << "fr:de"
                                         << "hueloop: aucun affichage trouvé (DISPLAY n’est pas "
                                            "défini) ; pour lancer sans écran : xvfb-run -a "
                                            "hueloop\n";
    QTest::addRow("C") << "C"
                       << ""
                       << "hueloop: no display found (DISPLAY is not set); to run it without a "
                          "screen use: xvfb-run -a hueloop\n";
}

// The built program, run from the build tree, finds its translations beside it, before the
// toolkit's application is made.
void tst_Translation::startLine()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, line);
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    for (const char *Name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        Env.remove(QString::fromLatin1(Name));
    Env.insert("LANG", lang);
    if (!language.isEmpty())
        Env.insert("LANGUAGE", language);
    QProcess Program;
    Program.setProcessEnvironment(Env);
    Program.start(QStringLiteral(HUELOOP_BINARY), {});
    QVERIFY(Program.waitForFinished(30000));
    QCOMPARE(Program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(Program.readAllStandardError()), line);
}

QTEST_MAIN(tst_Translation)
#include "tst_translation.moc"
