// SPDX-FileCopyrightText: 2026 The Chengling client developers
// SPDX-License-Identifier: GPL-3.0-or-later

// chengling-testserver: a small test server for trying the client without the teacher's server.
// See README.md for the options and the script format.

#include "core/Version.h"
#include "server/ClassConsole.h"
#include "server/ConsoleFormat.h"
#include "server/History.h"
#include "server/QuitSignals.h"
#include "server/Reports.h"
#include "server/TestServer.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <QTime>

#include <iostream>
#include <string>
#include <thread>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void print(int id, const QString &text)
{
    out() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) << ' ';
    if (id > 0)
        out() << '#' << id << ' ';
    out() << text << Qt::endl;
}

QString describeReply(const QString &code)
{
    if (code == u"1009")
        return QStringLiteral("start pressed");
    if (code == u"1011")
        return QStringLiteral("text loaded");
    if (code == u"1008")
        return QStringLiteral("input methods applied");
    if (code == u"1010")
        return QStringLiteral("timing applied");
    if (code == u"1100")
        return QStringLiteral("duplicate-login notice handled");
    return {};
}

// The setting options, in the order they are applied after the script.
const QStringList &settingKeywords()
{
    static const QStringList keywords = {
        QStringLiteral("file-encoding"), QStringLiteral("roots"),      QStringLiteral("hints"),
        QStringLiteral("forbid"),        QStringLiteral("ime"),        QStringLiteral("time-limit"),
        QStringLiteral("hint-delay"),    QStringLiteral("text"),       QStringLiteral("text-file"),
        QStringLiteral("words"),         QStringLiteral("words-file"), QStringLiteral("message")};
    return keywords;
}

// "@3 0099..." goes to client 3 only; any other line goes to every client.
void sendRawLine(TestServer &server, const QString &line)
{
    static const QRegularExpression target(QStringLiteral("^@(\\d+) (.*)$"));
    const QRegularExpressionMatch match = target.match(line);
    if (!match.hasMatch()) {
        if (server.clientCount() == 0)
            print(0, QStringLiteral("!! no client connected"));
        server.sendToAll(line);
        return;
    }
    const int id = match.captured(1).toInt();
    if (!server.sendTo(id, match.captured(2)))
        print(0, QStringLiteral("!! no client #%1").arg(id));
}

// The class console's commands, the same as the buttons of the teacher's window:
//   /settings              send "0100", "0009", "0008" to everyone again
//   /start [name]          start a test: the changed settings to everyone, the text to those
//                          who press start (and at once to those waiting)
//   /end                   end the test (results written)
//   /message <text>        "0099" to everyone
//   /message-to <n,n> <text>  "0099" to the students of these numbers
//   /save                  write the results file of the running or last test now
//   /summary               the class summary
//   /status                countdown, connections, who has not started
//   /list                  the class list
//   /roster <file>         import a class roster (CSV, UTF-8 or GBK)
//   /keep-first <number>   a duplicate login: keep the row first logged in
//   /keep-second <number>  ... keep the second connection's row instead
//   /merge <number>        ... the two rows are one student: merge them
//   /class <name>          the class of the tests started from now on
//   /pass <speed> <acc>    the pass mark of the tests started from now on
//   /setups                the saved setups
//   /setup-save <name>     save the current setup under a name
//   /setup-load <name>     take a saved setup as the current one
//   /setup-delete <name>   remove a saved setup
//   /setup-import <file> <name>  a text file (UTF-8 or GBK) as a saved setup
//   /tests                 the most recent tests with their ids
//   /history [class]       a class's tests over the term
//   /student <number>      a student's results across tests
//   /export-test <id> <file>, /export-term <class|*> <file>, /export-student <n> <file>
//                          a report as .csv, .xlsx or .pdf
//   /school                the school's database: reached or not, rows copied
void printSetup(const SavedSetup &saved)
{
    const TestSetup &s = saved.setup;
    print(0, QStringLiteral("setup \"%1\": %2 characters, %3, pass mark %4")
                 .arg(saved.name)
                 .arg(s.text.size())
                 .arg(s.timeLimit > 0 ? QStringLiteral("%1 min").arg(s.timeLimit)
                                      : QStringLiteral("no limit"),
                      grades::passMarkText(s.passSpeed, s.passAccuracy)));
}

void printHistory(const history::Class &term)
{
    for (const history::TestEntry &entry : term.tests)
        print(0, QStringLiteral("test %1 | %2 | %3 | passed %4 of %5 | %6")
                     .arg(entry.test.id)
                     .arg(reports::testLabel(entry.test),
                          entry.test.banji.isEmpty() ? QStringLiteral("-") : entry.test.banji)
                     .arg(entry.passed)
                     .arg(entry.graded)
                     .arg(entry.summary.text()));
    for (const history::Progress &p : term.improved.mid(0, 5))
        print(0, QStringLiteral("improved: %1 %2 %3 -> %4 (%5%6)")
                     .arg(p.xuehao, consoleformat::printable(p.name, 40))
                     .arg(p.first, 0, 'f', 1)
                     .arg(p.last, 0, 'f', 1)
                     .arg(p.change() >= 0 ? QStringLiteral("+") : QString())
                     .arg(p.change(), 0, 'f', 1));
}

void printStudent(const history::Student &student)
{
    print(0, QStringLiteral("%1 %2 %3: %4 tests, passed %5 of %6")
                 .arg(student.xuehao, consoleformat::printable(student.name, 40), student.banji)
                 .arg(student.results.size())
                 .arg(student.passed)
                 .arg(student.graded));
    for (const history::Result &r : student.results)
        print(0,
              QStringLiteral("  %1 | %2 字/分 | %3% | %4")
                  .arg(reports::testLabel(r.test),
                       r.speed() ? QString::number(*r.speed(), 'f', 1) : QStringLiteral("-"),
                       r.accuracy() ? QString::number(*r.accuracy(), 'f', 0) : QStringLiteral("-"),
                       grades::text(r.grade)));
    QStringList mistyped;
    for (const auto &[character, count] : student.mistyped.mid(0, 15))
        mistyped << QStringLiteral("%1×%2").arg(character).arg(count);
    if (!mistyped.isEmpty())
        print(0, QStringLiteral("  mistyped: ") + mistyped.join(u' '));
}

void runCommand(ClassConsole &console, const QString &line)
{
    const QString command = line.section(u' ', 0, 0);
    const QString argument = line.section(u' ', 1);
    const auto report = [](const Status &status) {
        if (!status.ok())
            print(0, QStringLiteral("!! ") + status.error);
    };
    const auto duplicateRow = [&console](const QString &number) {
        for (int row : console.rowsOfNumbers({number.trimmed()}))
            if (console.roster().at(row).duplicate())
                return row;
        return -1;
    };
    if (command == u"/settings") {
        console.sendSettings();
    } else if (command == u"/start") {
        report(console.startTest(argument));
    } else if (command == u"/end") {
        report(console.endTest());
    } else if (command == u"/message") {
        report(console.sendMessage(argument, {}));
    } else if (command == u"/message-to") {
        const QStringList numbers = argument.section(u' ', 0, 0).split(u',', Qt::SkipEmptyParts);
        const QList<int> rows = console.rowsOfNumbers(numbers);
        if (rows.isEmpty())
            print(0, QStringLiteral("!! no student with these numbers"));
        else
            report(console.sendMessage(argument.section(u' ', 1), rows));
    } else if (command == u"/save") {
        report(console.saveResults());
    } else if (command == u"/summary") {
        print(0, console.summary().text());
    } else if (command == u"/status") {
        print(0, (console.testRunning() ? console.countdownText() : QStringLiteral("no test")) +
                     QStringLiteral(" | ") + console.classLine());
    } else if (command == u"/list") {
        const ClassRoster &roster = console.roster();
        for (int row = 0; row < roster.size(); ++row) {
            QStringList cells;
            for (int column = 0; column < ClassRoster::ColumnCount; ++column)
                cells << ClassRoster::cellText(roster.at(row), column, roster.testRunning(),
                                               roster.passSpeed(), roster.passAccuracy());
            print(roster.at(row).connection, cells.join(QStringLiteral(" | ")));
        }
    } else if (command == u"/roster") {
        QStringList skipped;
        report(console.importRoster(argument.trimmed(), &skipped));
        for (const QString &line : std::as_const(skipped))
            print(0, QStringLiteral("!! roster: ") + line);
    } else if (command == u"/keep-first" || command == u"/keep-second" || command == u"/merge") {
        const int row = duplicateRow(argument);
        if (row < 0) {
            print(0, QStringLiteral("!! no duplicate login of number %1").arg(argument.trimmed()));
            return;
        }
        report(console.decideDuplicate(row, command == u"/keep-first"
                                                ? ClassConsole::Decision::KeepFirst
                                                : (command == u"/keep-second"
                                                       ? ClassConsole::Decision::KeepSecond
                                                       : ClassConsole::Decision::Merge)));
    } else if (command == u"/class") {
        console.setClassName(argument);
        print(0, QStringLiteral("class: %1").arg(console.className()));
    } else if (command == u"/pass") {
        const QStringList values = argument.split(u' ', Qt::SkipEmptyParts);
        bool speedOk = false;
        bool accuracyOk = false;
        const int speed = values.value(0).toInt(&speedOk);
        const int accuracy = values.value(1).toInt(&accuracyOk);
        if (!speedOk || !accuracyOk)
            print(0, QStringLiteral("!! /pass <speed> <accuracy>, e.g. /pass 40 95"));
        else
            report(console.setPassMark(speed, accuracy));
    } else if (command == u"/setups") {
        for (const SavedSetup &saved : console.store().setups())
            printSetup(saved);
    } else if (command == u"/setup-save") {
        report(console.store().saveSetup(argument, console.setup()));
    } else if (command == u"/setup-load") {
        if (const auto saved = console.store().savedSetup(argument)) {
            report(console.applySetup(saved->setup));
            printSetup(*saved);
        } else {
            print(0, QStringLiteral("!! no setup named %1").arg(argument.trimmed()));
        }
    } else if (command == u"/setup-delete") {
        report(console.store().removeSetup(argument));
    } else if (command == u"/setup-import") {
        TestSetup setup = console.setup();
        const QString file = argument.section(u' ', 0, 0);
        Status status = TestSetup::readTextFile(file, TestSetup::FileEncoding::Auto,
                                                TestSetup::Kind::Plain, setup.text);
        if (status.ok())
            status = console.store().saveSetup(argument.section(u' ', 1), setup);
        report(status);
    } else if (command == u"/tests") {
        history::History history(console.store().database());
        for (const StoredTest &test : history.recentTests(20))
            print(0, QStringLiteral("test %1 | %2 | %3")
                         .arg(test.id)
                         .arg(reports::testLabel(test), test.banji));
    } else if (command == u"/history") {
        history::History history(console.store().database());
        printHistory(history.classHistory(argument.trimmed()));
    } else if (command == u"/student") {
        history::History history(console.store().database());
        printStudent(history.student(argument.trimmed()));
    } else if (command == u"/export-test" || command == u"/export-term" ||
               command == u"/export-student") {
        history::History history(console.store().database());
        QString key = argument.section(u' ', 0, 0);
        if (command == u"/export-term" && key == u"*")
            key.clear();
        const QString file = argument.section(u' ', 1).trimmed();
        const reports::Subject subject =
            command == u"/export-test"
                ? reports::Subject::Test
                : (command == u"/export-term" ? reports::Subject::Term : reports::Subject::Student);
        const Status status = reports::exportReport(history, subject, key, file);
        report(status);
        if (status.ok())
            print(0, QStringLiteral("report written: %1").arg(file));
    } else if (command == u"/school") {
        if (SchoolCopy *copy = console.schoolCopy())
            print(0, QStringLiteral("school database %1: %2, %3 rows copied")
                         .arg(copy->school().shown(), copy->reachable()
                                                          ? QStringLiteral("reached")
                                                          : QStringLiteral("not reached"))
                         .arg(copy->copiedRows()));
        else
            print(0, QStringLiteral("no school database"));
    } else {
        print(0, QStringLiteral("!! unknown command %1 (/settings /start /end /message "
                                "/message-to /save /summary /status /list /roster /keep-first "
                                "/keep-second /merge /class /pass /setups /setup-save "
                                "/setup-load /setup-delete /setup-import /tests /history "
                                "/student /export-test /export-term /export-student /school)")
                     .arg(command));
    }
}

// Lines typed on standard input go to every client as they are. A plain thread reads them
// because waiting on a console is not portable through the event loop.
void readRawLines(TestServer &server, ClassConsole &console)
{
    std::thread([&server, &console] {
        std::string line;
        while (std::getline(std::cin, line)) {
            QString message = QString::fromLocal8Bit(line);
            if (message.endsWith(u'\r'))
                message.chop(1);
            if (message.isEmpty())
                continue;
            QMetaObject::invokeMethod(
                &server,
                [&server, &console, message] {
                    if (message.startsWith(u'/'))
                        runCommand(console, message);
                    else
                        sendRawLine(server, message);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

} // namespace

// The one-time commands: reports and the setups library, then the program ends.
// 0 done, 1 failed, -1 none was asked for.
int runOnce(const QCommandLineParser &parser, ClassConsole &console)
{
    const auto fail = [](const QString &text) {
        print(0, QStringLiteral("error: ") + text);
        return 1;
    };
    const auto day = [&parser](const QString &option, int add, qint64 &ms) {
        if (!parser.isSet(option))
            return true;
        const QDate date = QDate::fromString(parser.value(option), Qt::ISODate);
        if (!date.isValid())
            return false;
        ms = date.addDays(add).startOfDay().toMSecsSinceEpoch();
        return true;
    };
    qint64 from = 0;
    qint64 to = 0;
    if (!day(QStringLiteral("from"), 0, from) || !day(QStringLiteral("to"), 1, to))
        return fail(QStringLiteral("--from and --to take dates as 2026-03-01"));
    const bool school = parser.isSet(QStringLiteral("from-school"));
    const auto history = [&]() -> std::optional<history::History> {
        QString error;
        QSqlDatabase db = console.historyDatabase(school, &error);
        if (!db.isValid()) {
            print(0, QStringLiteral("error: ") + error);
            return std::nullopt;
        }
        return history::History(db);
    };
    if (parser.isSet(QStringLiteral("copy-to-school"))) {
        if (!console.schoolCopy())
            return fail(QStringLiteral("--copy-to-school needs --store FILE and --school-db URL"));
        if (const Status status = console.schoolCopy()->copyNow(); !status.ok())
            return fail(status.error);
        print(0, QStringLiteral("copied to %1: %2 rows")
                     .arg(console.schoolCopy()->school().shown())
                     .arg(console.schoolCopy()->copiedRows()));
        return 0;
    }
    if (parser.isSet(QStringLiteral("list-setups"))) {
        for (const SavedSetup &saved : console.store().setups())
            printSetup(saved);
        return 0;
    }
    if (parser.isSet(QStringLiteral("delete-setup"))) {
        const Status status =
            console.store().removeSetup(parser.value(QStringLiteral("delete-setup")));
        return status.ok() ? 0 : fail(status.error);
    }
    if (parser.isSet(QStringLiteral("save-setup"))) {
        TestSetup setup = console.setup();
        if (parser.isSet(QStringLiteral("import-text"))) {
            if (const Status status = TestSetup::readTextFile(
                    parser.value(QStringLiteral("import-text")), TestSetup::FileEncoding::Auto,
                    setup.kind == TestSetup::Kind::Words ? TestSetup::Kind::Words
                                                         : TestSetup::Kind::Plain,
                    setup.text);
                !status.ok())
                return fail(status.error);
        }
        if (setup.text.isEmpty() && setup.kind != TestSetup::Kind::RootPractice)
            return fail(QStringLiteral("the setup has no text (--text, --text-file or "
                                       "--import-text)"));
        const QString name = parser.value(QStringLiteral("save-setup"));
        if (const Status status = console.store().saveSetup(name, setup); !status.ok())
            return fail(status.error);
        printSetup(*console.store().savedSetup(name));
        return 0;
    }
    if (parser.isSet(QStringLiteral("list-tests"))) {
        auto h = history();
        if (!h)
            return 1;
        for (const StoredTest &test : h->recentTests(1000))
            print(0, QStringLiteral("test %1 | %2 | %3")
                         .arg(test.id)
                         .arg(reports::testLabel(test), test.banji));
        return 0;
    }
    if (parser.isSet(QStringLiteral("history"))) {
        auto h = history();
        if (!h)
            return 1;
        printHistory(h->classHistory(parser.value(QStringLiteral("history")), from, to));
        return h->lastError().isEmpty() ? 0 : fail(h->lastError());
    }
    if (parser.isSet(QStringLiteral("student"))) {
        auto h = history();
        if (!h)
            return 1;
        printStudent(h->student(parser.value(QStringLiteral("student")), from, to));
        return h->lastError().isEmpty() ? 0 : fail(h->lastError());
    }
    const std::pair<const char16_t *, reports::Subject> exports[] = {
        {u"export-test", reports::Subject::Test},
        {u"export-term", reports::Subject::Term},
        {u"export-student", reports::Subject::Student}};
    for (const auto &[option, subject] : exports) {
        const QString name = QString::fromUtf16(option);
        if (!parser.isSet(name))
            continue;
        if (!parser.isSet(QStringLiteral("out")))
            return fail(QStringLiteral("--%1 needs --out FILE (.csv, .xlsx or .pdf)").arg(name));
        auto h = history();
        if (!h)
            return 1;
        const QString out = parser.value(QStringLiteral("out"));
        if (const Status status =
                reports::exportReport(*h, subject, parser.value(name), out, from, to);
            !status.ok())
            return fail(status.error);
        print(0, QStringLiteral("report written: %1").arg(out));
        return 0;
    }
    return -1;
}

int main(int argc, char *argv[])
{
    // The reports are painted (PDF pages, fonts): a display-less GUI application, without a
    // window system unless one is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chengling-testserver"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::kText));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Test server for the Chengling text-entry client. Runs the test of a script file and/or "
        "of the setting options below (options override the script)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("Script file (UTF-8)."),
                                 QStringLiteral("[script]"));
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port to listen on (default 10000)."),
         QStringLiteral("port"), QStringLiteral("10000")},
        {QStringLiteral("listen-all"),
         QStringLiteral("Listen on every network interface, not only on this computer.")},
        {QStringLiteral("raw"),
         QStringLiteral("Send every line typed on standard input to all clients as it is.")},
        {QStringLiteral("join"),
         QStringLiteral("Send messages of the same moment in one write (settings on connect).")},
        {QStringLiteral("split"),
         QStringLiteral("Send every message in two writes with a pause between them.")},
        {QStringLiteral("split-pause"), QStringLiteral("Pause of --split in ms (default 300)."),
         QStringLiteral("ms"), QStringLiteral("300")},
        {QStringLiteral("reply-timeout"),
         QStringLiteral("How long to wait for 1008/1010 in ms (default 5000)."),
         QStringLiteral("ms"), QStringLiteral("5000")},
        {QStringLiteral("quiet"), QStringLiteral("Do not print the messages sent.")},
        {QStringLiteral("hostile"),
         QStringLiteral("Hostile mode: for this many seconds from the first connection, send "
                        "every client random and broken messages, then run the test normally."),
         QStringLiteral("seconds")},
        {QStringLiteral("results"),
         QStringLiteral("Write each test's results from the store as a CSV file in this folder."),
         QStringLiteral("folder")},
        {QStringLiteral("store"),
         QStringLiteral("Results store (SQLite) to keep every report and result in, and to go on "
                        "with the test it holds running (default: in memory only; \"default\" "
                        "for the teacher's console's store in the data folder)."),
         QStringLiteral("file")},
        {QStringLiteral("roster"),
         QStringLiteral("Class roster to import (CSV: number, name, class, computer; UTF-8 or "
                        "GBK)."),
         QStringLiteral("file")},
        {QStringLiteral("no-duplicate-notice"),
         QStringLiteral("Do not send 0011 to a second connection with a number already "
                        "connected.")},
        {QStringLiteral("seed"),
         QStringLiteral("Seed of the hostile mode (default: taken from the clock and printed)."),
         QStringLiteral("number")},
        {QStringLiteral("class"),
         QStringLiteral("The class the tests are for (default: the roster's class)."),
         QStringLiteral("name")},
        {QStringLiteral("pass-speed"),
         QStringLiteral("Pass mark: right characters a minute (default 40)."),
         QStringLiteral("number")},
        {QStringLiteral("pass-accuracy"),
         QStringLiteral("Pass mark: accuracy in percent (default 95)."), QStringLiteral("number")},
        {QStringLiteral("setup"),
         QStringLiteral("Start with a saved setup of the store (setting options override it)."),
         QStringLiteral("name")},
        {QStringLiteral("school-db"),
         QStringLiteral("Copy the store into the school's PostgreSQL database, "
                        "postgresql://user[:password]@host[:port]/database."),
         QStringLiteral("url")},
        {QStringLiteral("copy-to-school"),
         QStringLiteral("Copy what the store holds into the school's database now, then end.")},
        {QStringLiteral("save-setup"),
         QStringLiteral("Save the setup of the script and options (or of --import-text) under "
                        "this name in the store's library, then end."),
         QStringLiteral("name")},
        {QStringLiteral("import-text"),
         QStringLiteral("With --save-setup: the text from this file (UTF-8 or GBK, found "
                        "out)."),
         QStringLiteral("file")},
        {QStringLiteral("list-setups"), QStringLiteral("List the saved setups, then end.")},
        {QStringLiteral("delete-setup"), QStringLiteral("Remove a saved setup, then end."),
         QStringLiteral("name")},
        {QStringLiteral("list-tests"), QStringLiteral("List the stored tests, then end.")},
        {QStringLiteral("history"),
         QStringLiteral("Print a class's tests over the term (\"\" for every class), then end."),
         QStringLiteral("class")},
        {QStringLiteral("student"),
         QStringLiteral("Print a student's results across tests, then end."),
         QStringLiteral("number")},
        {QStringLiteral("export-test"),
         QStringLiteral("Write the report of the test of this id to --out, then end."),
         QStringLiteral("id")},
        {QStringLiteral("export-term"),
         QStringLiteral("Write the term report of this class (\"\" for every class) to --out, "
                        "then end."),
         QStringLiteral("class")},
        {QStringLiteral("export-student"),
         QStringLiteral("Write the report of this student number to --out, then end."),
         QStringLiteral("number")},
        {QStringLiteral("out"), QStringLiteral("The report's file: .csv (UTF-8), .xlsx or .pdf."),
         QStringLiteral("file")},
        {QStringLiteral("from"), QStringLiteral("Reports and history from this day on."),
         QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("to"), QStringLiteral("Reports and history up to this day."),
         QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("from-school"),
         QStringLiteral("Read reports and history from the school's database (every "
                        "console's tests).")},
    });
    for (const QString &keyword : settingKeywords()) {
        parser.addOption({keyword,
                          QStringLiteral("Same as the script line \"%1 <value>\".").arg(keyword),
                          QStringLiteral("value")});
    }
    parser.process(app);

    TestServer server;
    ClassConsole console(server);
    ServerSettings &settings = server.settings();
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        print(0, QStringLiteral("error: give at most one script file"));
        return 2;
    }
    if (!positional.isEmpty()) {
        if (Status status = settings.script.load(positional.first()); !status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 2;
        }
    }
    for (const QString &keyword : settingKeywords()) {
        for (const QString &value : parser.values(keyword)) {
            Status status = settings.script.apply(keyword + u' ' + value, QDir::current());
            if (!status.ok()) {
                print(0, QStringLiteral("error: --%1: %2").arg(keyword, status.error));
                return 2;
            }
        }
    }
    if (Status status = settings.script.checkEncodable(); !status.ok()) {
        print(0, QStringLiteral("error: ") + status.error);
        return 2;
    }
    if (parser.isSet(QStringLiteral("join")) && parser.isSet(QStringLiteral("split"))) {
        print(0, QStringLiteral("error: --join and --split exclude each other"));
        return 2;
    }
    if (parser.isSet(QStringLiteral("join")))
        settings.writeMode = WriteMode::Join;
    if (parser.isSet(QStringLiteral("split")))
        settings.writeMode = WriteMode::Split;
    bool ok = false;
    settings.splitPauseMs = parser.value(QStringLiteral("split-pause")).toInt(&ok);
    const bool pauseOk = ok && settings.splitPauseMs >= 0;
    settings.replyTimeoutMs = parser.value(QStringLiteral("reply-timeout")).toInt(&ok);
    const uint port = parser.value(QStringLiteral("port")).toUInt();
    if (!pauseOk || !ok || settings.replyTimeoutMs < 0 || port == 0 || port > 65535) {
        print(0, QStringLiteral("error: --port, --split-pause and --reply-timeout take numbers"));
        return 2;
    }

    int hostileSeconds = 0;
    quint32 hostileSeed = 0;
    if (parser.isSet(QStringLiteral("hostile"))) {
        hostileSeconds = parser.value(QStringLiteral("hostile")).toInt(&ok);
        if (!ok || hostileSeconds < 1 || hostileSeconds > 3600) {
            print(0, QStringLiteral("error: --hostile takes seconds from 1 to 3600"));
            return 2;
        }
        if (parser.isSet(QStringLiteral("listen-all"))) {
            print(0, QStringLiteral("error: --hostile runs on this computer only, not with "
                                    "--listen-all"));
            return 2;
        }
        hostileSeed = parser.isSet(QStringLiteral("seed"))
                          ? parser.value(QStringLiteral("seed")).toUInt(&ok)
                          : quint32(QDateTime::currentMSecsSinceEpoch());
        if (!ok) {
            print(0, QStringLiteral("error: --seed takes a number from 0 to 4294967295"));
            return 2;
        }
    } else if (parser.isSet(QStringLiteral("seed"))) {
        print(0, QStringLiteral("error: --seed belongs to --hostile"));
        return 2;
    }

    QObject::connect(&console, &ClassConsole::logged, [](int, const QString &line, bool ownEvent) {
        if (ownEvent)
            print(0, QStringLiteral("** ") + consoleformat::printable(line.section(u' ', 1), 400));
    });
    // The store first: a test it holds running goes on, with its own settings.
    QString storePath = parser.value(QStringLiteral("store"));
    if (storePath == u"default")
        storePath = ResultsStore::defaultPath();
    if (!storePath.isEmpty()) {
        if (Status status = console.openStore(storePath); !status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 1;
        }
    }
    if (parser.isSet(QStringLiteral("school-db"))) {
        if (Status status = console.setSchoolDatabase(parser.value(QStringLiteral("school-db")));
            !status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("setup"))) {
        const auto saved = console.store().savedSetup(parser.value(QStringLiteral("setup")));
        if (!saved) {
            print(0, QStringLiteral("error: no saved setup named %1")
                         .arg(parser.value(QStringLiteral("setup"))));
            return 2;
        }
        if (Status status = console.applySetup(saved->setup); !status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 2;
        }
        // The setting options still override the saved setup.
        for (const QString &keyword : settingKeywords())
            for (const QString &value : parser.values(keyword))
                (void)settings.script.apply(keyword + u' ' + value, QDir::current());
    }
    if (parser.isSet(QStringLiteral("class")))
        console.setClassName(parser.value(QStringLiteral("class")));
    if (parser.isSet(QStringLiteral("pass-speed")) ||
        parser.isSet(QStringLiteral("pass-accuracy"))) {
        const TestSetup current = console.setup();
        bool speedOk = true;
        bool accuracyOk = true;
        const int speed = parser.isSet(QStringLiteral("pass-speed"))
                              ? parser.value(QStringLiteral("pass-speed")).toInt(&speedOk)
                              : current.passSpeed;
        const int accuracy = parser.isSet(QStringLiteral("pass-accuracy"))
                                 ? parser.value(QStringLiteral("pass-accuracy")).toInt(&accuracyOk)
                                 : current.passAccuracy;
        const Status status = speedOk && accuracyOk
                                  ? console.setPassMark(speed, accuracy)
                                  : Status::failure(QStringLiteral("--pass-speed and "
                                                                   "--pass-accuracy take numbers"));
        if (!status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 2;
        }
    }
    if (const int done = runOnce(parser, console); done >= 0)
        return done;
    if (parser.isSet(QStringLiteral("roster"))) {
        QStringList skipped;
        if (Status status = console.importRoster(parser.value(QStringLiteral("roster")), &skipped);
            !status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 2;
        }
        for (const QString &line : std::as_const(skipped))
            print(0, QStringLiteral("!! roster: ") + line);
    }
    if (parser.isSet(QStringLiteral("results")))
        console.setResultsFolder(parser.value(QStringLiteral("results")));
    console.setDuplicateNotice(!parser.isSet(QStringLiteral("no-duplicate-notice")));
    // Without a teacher at the keyboard the first student to press start opens the test.
    console.setAutoStart(true);
    // Stopped by the system, Ctrl+C or a closed terminal: the results are written first. A
    // test still running stays so in the store, to go on with after a restart.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, [&console](int signal) {
        console.flush();
        print(0, QStringLiteral("signal %1: results written, stopping").arg(signal));
        QCoreApplication::quit();
    });

    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    QObject::connect(&server, &TestServer::clientConnected, [&server](int id, const QString &peer) {
        print(
            id,
            QStringLiteral("connected from %1 (%2 connected)").arg(peer).arg(server.clientCount()));
    });
    QObject::connect(&server, &TestServer::clientDisconnected, [&server](int id) {
        print(id, QStringLiteral("disconnected (%1 connected)").arg(server.clientCount()));
    });
    QObject::connect(&server, &TestServer::messageSent, [quiet](int id, const QString &message) {
        if (!quiet)
            print(id, QStringLiteral("<- ") + consoleformat::printable(message));
    });
    QObject::connect(&server, &TestServer::replyReceived, [](int id, const QString &code) {
        print(id, QStringLiteral("-> %1 %2").arg(code, describeReply(code)));
    });
    QObject::connect(&server, &TestServer::progressReported,
                     [](int id, const protocol::Report &report) {
                         print(id, QStringLiteral("-> ") + consoleformat::report(report, false));
                     });
    QObject::connect(&server, &TestServer::endReported, [](int id, const protocol::Report &report) {
        print(id, QStringLiteral("-> ") + consoleformat::report(report, true));
    });
    QObject::connect(&server, &TestServer::unrecognised, [](int id, const QString &text) {
        print(id, QStringLiteral("-> not a client message: ") + consoleformat::printable(text));
    });
    QObject::connect(&server, &TestServer::warning,
                     [](int id, const QString &text) { print(id, QStringLiteral("!! ") + text); });
    QObject::connect(&server, &TestServer::hostileStarted, [hostileSeconds] {
        print(0, QStringLiteral("hostile period of %1 s begins").arg(hostileSeconds));
    });
    QObject::connect(&server, &TestServer::hostileSummary,
                     [](int id, const QString &text) { print(id, text); });
    QObject::connect(&server, &TestServer::hostileEnded, [] {
        print(0, QStringLiteral("hostile period over: the settings go out again, the test "
                                "runs normally from now on"));
    });

    const QHostAddress address = parser.isSet(QStringLiteral("listen-all"))
                                     ? QHostAddress(QHostAddress::Any)
                                     : QHostAddress(QHostAddress::LocalHost);
    if (Status status = server.listen(quint16(port), address); !status.ok()) {
        print(0, QStringLiteral("error: ") + status.error);
        return 1;
    }
    print(0, QStringLiteral("listening on %1 port %2%3")
                 .arg(address.toString())
                 .arg(server.port())
                 .arg(settings.script.text ? QString()
                                           : QStringLiteral(" (no text: 1009 gets no answer)")));
    if (hostileSeconds > 0) {
        if (Status status = server.startHostile(hostileSeconds, hostileSeed); !status.ok()) {
            print(0, QStringLiteral("error: ") + status.error);
            return 1;
        }
        print(0, QStringLiteral("hostile mode: %1 s from the first connection, seed %2 "
                                "(--hostile %1 --seed %2 repeats it)")
                     .arg(hostileSeconds)
                     .arg(hostileSeed));
    }
    if (parser.isSet(QStringLiteral("raw"))) {
        print(0, QStringLiteral("raw mode: each line typed here is sent to every client; a line "
                                "starting with / is a console command (/list, /summary, ...)"));
        readRawLines(server, console);
    }
    const int result = app.exec();
    console.flush();
    if (console.testRunning() &&
        console.store().path() != QString::fromUtf16(ResultsStore::kMemory))
        print(0, QStringLiteral("the test goes on in the store %1 when the server starts on it "
                                "again (/end ends it)")
                     .arg(console.store().path()));
    return result;
}
