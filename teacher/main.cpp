// SPDX-FileCopyrightText: 2026 The Chengling client developers
// SPDX-License-Identifier: GPL-3.0-or-later

// chengling-teacher: the teacher's console. Runs the test server for a class and shows who is
// connected, how each student is doing, and the class as a whole; keeps every result in the
// results store.

#include "core/Version.h"
#include "server/ClassConsole.h"
#include "server/QuitSignals.h"
#include "server/TestServer.h"
#include "teacher/widgets/TeacherWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

namespace {

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Teacher's console of the Chengling text-entry test: runs the test server "
                       "for a class, shows the class live and keeps every result."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("script"),
                                 QStringLiteral("Test server script to start with (UTF-8)."),
                                 QStringLiteral("[script]"));
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port to listen on (default 10000)."),
         QStringLiteral("port"), QStringLiteral("10000")},
        {QStringLiteral("local"),
         QStringLiteral("Listen on this computer only (default: every network interface).")},
        {QStringLiteral("store"),
         QStringLiteral("Results store (SQLite file; default: %1). A test it holds running goes "
                        "on.")
             .arg(ResultsStore::defaultPath()),
         QStringLiteral("file")},
        {QStringLiteral("roster"),
         QStringLiteral("Class roster to import (CSV: number, name, class, computer; UTF-8 or "
                        "GBK)."),
         QStringLiteral("file")},
        {QStringLiteral("results"),
         QStringLiteral("Folder for the results files (default: chengling-results in the "
                        "documents folder)."),
         QStringLiteral("folder")},
        {QStringLiteral("school-db"),
         QStringLiteral("The school's PostgreSQL database to copy the results into, "
                        "postgresql://user[:password]@host[:port]/database (default: the "
                        "schoolDatabase setting of ~/.config/chengling/teacher.conf; none)."),
         QStringLiteral("url")},
        {QStringLiteral("class"),
         QStringLiteral("The class the tests are for (default: the roster's class)."),
         QStringLiteral("name")},
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version are answered without a window, so without a display.
    {
        QCoreApplication probe(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("chengling-teacher"));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version::kText));
        QCommandLineParser parser;
        addOptions(parser);
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
            QTextStream(stdout) << (parser.isSet(QStringLiteral("help"))
                                        ? parser.helpText()
                                        : QStringLiteral("chengling-teacher %1\n")
                                              .arg(QString::fromLatin1(version::kText)));
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chengling-teacher"));
    QApplication::setApplicationVersion(QString::fromLatin1(version::kText));
    QApplication::setDesktopFileName(QStringLiteral("cn.chengling.teacher"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("cn.chengling.teacher")));

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    TestServer server;
    ClassConsole console(server);
    const auto fail = [](const QString &text) {
        QMessageBox::critical(nullptr, QStringLiteral("教师控制台"), text);
        return 1;
    };
    if (!parser.positionalArguments().isEmpty()) {
        if (const Status status =
                server.settings().script.load(parser.positionalArguments().first());
            !status.ok())
            return fail(status.error);
    }
    // The store first: a test it holds running goes on with its own settings.
    const QString store = parser.isSet(QStringLiteral("store"))
                              ? parser.value(QStringLiteral("store"))
                              : ResultsStore::defaultPath();
    if (const Status status = console.openStore(store); !status.ok())
        return fail(status.error);
    // The school's database: the option, else the teacher's settings.
    const QString school = parser.isSet(QStringLiteral("school-db"))
                               ? parser.value(QStringLiteral("school-db"))
                               : QSettings(QStringLiteral("chengling"), QStringLiteral("teacher"))
                                     .value(QStringLiteral("schoolDatabase"))
                                     .toString();
    if (const Status status = console.setSchoolDatabase(school); !status.ok())
        return fail(status.error);
    if (parser.isSet(QStringLiteral("class")))
        console.setClassName(parser.value(QStringLiteral("class")));
    if (parser.isSet(QStringLiteral("roster"))) {
        if (const Status status = console.importRoster(parser.value(QStringLiteral("roster")));
            !status.ok())
            return fail(status.error);
    }
    console.setResultsFolder(
        parser.isSet(QStringLiteral("results"))
            ? parser.value(QStringLiteral("results"))
            : QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(QStringLiteral("chengling-results")));
    bool ok = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return fail(QStringLiteral("--port takes a number from 1 to 65535"));
    const QHostAddress address = parser.isSet(QStringLiteral("local"))
                                     ? QHostAddress(QHostAddress::LocalHost)
                                     : QHostAddress(QHostAddress::Any);
    if (const Status status = server.listen(quint16(port), address); !status.ok())
        return fail(status.error);

    TeacherWindow window(console);
    window.show();
    // Stopped by the system or a closed terminal: the results are written; a test still
    // running goes on when the console starts again.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, [&console] {
        console.flush();
        QApplication::exit(0);
    });
    const int result = app.exec();
    console.flush();
    return result;
}
