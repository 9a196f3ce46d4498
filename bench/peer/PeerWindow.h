// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

class QFrame;
class QListWidget;
class QPushButton;

// The same window written with stock Qt widgets and nothing of our own platform: the yardstick
// the benchmarks hold hueloop against. It is built beside the benchmarks and never shipped.
class PeerWindow : public QWidget
{
    Q_OBJECT

public:
    PeerWindow();

    QPushButton *greenButton() const { return m_green; }
    QPushButton *yellowButton() const { return m_yellow; }
    QPushButton *redButton() const { return m_red; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *clearButton() const { return m_clear; }
    QListWidget *eventList() const { return m_list; }
    QFrame *colourPanel() const { return m_paint; }
    int current() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(QPushButton *button);
    void record(QPushButton *button);
    void replay(int index);
    void deleteCurrent();
    void clearEvents();
    void playEvents();
    void playNext();

    QPushButton *m_green;
    QPushButton *m_yellow;
    QPushButton *m_red;
    QPushButton *m_play;
    QPushButton *m_clear;
    QFrame *m_paint;
    QListWidget *m_list;
    QTimer m_timer;
    // The recording: which button each press was, oldest first, beside the list's items.
    QList<QPushButton *> m_events;
    int m_current = 0;
};
