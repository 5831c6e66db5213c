// SPDX-FileCopyrightText: 2026 The Chengling client developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Status.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

// The school's database: a PostgreSQL server named by the teacher's settings as
// postgresql://user[:password]@host[:port]/database (Qt SQL's QPSQL driver,
// libqt6sql6-psql).
struct SchoolDatabase
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name;
    QString user;
    QString password;

    // Reads a URL; a clear message for one that is not of that form.
    static std::optional<SchoolDatabase> parse(const QString &url, QString *error = nullptr);
    // The URL without the password, for showing.
    QString shown() const;
    // Opens a connection of the given name and brings the tables to this program's version
    // (the store's own versions and steps). Remove it with QSqlDatabase::removeDatabase.
    Status open(const QString &connectionName, QSqlDatabase &db) const;
};

// Copies a console's results store (SQLite) into the school's database, so that several
// rooms' consoles write into one database and a school sees every class, while each console
// keeps working on its own store whatever the network does.
//
// The console writes its own store first, always; the copy follows it change by change: the
// tests and results by their change numbers, the reports by their ids. One round is one
// PostgreSQL transaction holding the rows and, in the table copied_marks, how far this store
// has been copied, so a round is in the school's database whole or not at all; every row also
// carries its key (the store's key and the row's id), and a row sent again replaces itself. A
// server that goes away loses nothing: the store keeps the results, and the next round after
// the server is back copies what is missing, once. Rounds run on a thread of their own every
// intervalMs (the window never waits for the network) or, with copyNow(), on the caller's.
class SchoolCopy : public QObject
{
    Q_OBJECT
public:
    SchoolCopy(const QString &storePath, const QString &storeUid, const SchoolDatabase &school,
               QObject *parent = nullptr);
    ~SchoolCopy() override;

    // Copies in the background every intervalMs from now on.
    void start(int intervalMs = 1000);
    void stop();
    // Copies everything the store holds now, on this thread, until nothing is left.
    Status copyNow();

    const SchoolDatabase &school() const { return m_school; }
    // The last round's outcome: reached and up to date, or the error.
    bool reachable() const { return m_reachable; }
    // Rows copied since the start (tests, results and reports).
    qint64 copiedRows() const { return m_copied; }

    // Rows one round takes at most.
    static constexpr int kRoundTests = 200;
    static constexpr int kRoundResults = 1000;
    static constexpr int kRoundReports = 5000;

signals:
    // After each background round: how many rows went, or the error (once per distinct error).
    void copied(int rows);
    void failed(const QString &error);
    // The school's database became reachable again or was lost.
    void reachableChanged(bool reachable);

private:
    class Worker;
    Worker *m_worker = nullptr;
    QThread m_thread;
    SchoolDatabase m_school;
    QString m_storePath;
    QString m_storeUid;
    std::atomic<bool> m_reachable{false};
    std::atomic<qint64> m_copied{0};
};
