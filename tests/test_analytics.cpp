/*
 * Tests the usage tracker (track_usage) and the settings reader against a local HTTPS server,
 * started for each case from a Python script with a short-lived certificate that initTestCase
 * makes with openssl. A case builds an Installation (a temporary base path holding the settings
 * and state files), starts a LocalServer whose log also records the state file as each request
 * found it, fixes the tracker's clock, runs track_usage with standard output captured, then
 * compares the printed lines, the logged requests and the exact bytes of the state file. cleanup
 * resets the clock and the base path, and checks that no printed line contains the secret, the
 * measurement id, the collector path or the loopback address. main fixes local time three hours
 * behind UTC and also serves as the child process for the unprivileged-user case.
 */
#include "analytics.h"
#include "base_path.h"
#include "curl_library.h"
#include "json_text.h"
#include "support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>

#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

// A well-formed id: the invalid-settings rows change it by one character (case, length, prefix,
// '&') to show that each change is refused.
const QString MEASUREMENT_ID = QStringLiteral("G-ZR4TEST123");
// 22 characters; the rows with 21 and 23 characters show that the length must be exact.
const QString API_SECRET = QStringLiteral("s3cr3t_Zorvane-Test_42");
// Has the version-4 form that UUID4_FORM checks.
const QString USER_ID = QStringLiteral("3f2b8c1e-9a4d-4e6f-8b2a-1c5d7e9f0a3b");
// The script is found through a source-directory path fixed at build time.
const QString SERVER_SCRIPT = QStringLiteral(ZORVANE_SOURCE_DIR "/tests/support/analytics_server.py");

// The exact line the tracker prints for each event it sent.
QString success_line(const QString& event)
{
    return QStringLiteral("Evento '%1' enviado com sucesso!").arg(event);
}

// A moment given as local time (the tests run three hours behind UTC).
system_clock::time_point local_moment(const QString& text, int micro = 0)
{
    // An ISO text without an offset parses as local time; the assert rejects texts carrying a
    // zone. QDateTime holds only milliseconds, so microseconds are added afterwards. Example:
    // "2024-12-05T09:30:15" local is 12:30:15 UTC.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    Q_ASSERT(moment.isValid() && moment.timeSpec() == Qt::LocalTime);
    return system_clock::time_point(milliseconds(moment.toMSecsSinceEpoch())) + std::chrono::microseconds(micro);
}

void set_clock(const QString& local_text, int micro = 0)
{
    const system_clock::time_point moment = local_moment(local_text, micro);
    // Every clock read during a run returns this same instant, so stamps and payload timestamps
    // are exact.
    set_analytics_clock([moment] { return moment; });
}

ordered_json parse(const QByteArray& bytes)
{
    // With no callback and exceptions off, bad input gives a discarded value instead of throwing.
    // It is not an object or a string, so keys() and text() give empty results for it.
    return ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

// ordered_json keeps members in insertion order, so this list also shows the order in which the
// tracker wrote them.
QStringList keys(const ordered_json& object)
{
    QStringList names;
    if (object.is_object()) {
        for (const auto& member : object.items())
            names << QString::fromStdString(member.key());
    }
    return names;
}

QString text(const ordered_json& value)
{
    // Null, numbers, objects and discarded values all give an empty string.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The state file as {"user_id": USER_ID, <the three stamps>, "theme": "dark"}:
// the last member is one this unit does not know.
QByteArray stamps(const char* daily, const char* weekly, const char* monthly)
{
    // The arguments are raw JSON: callers pass quoted text or null. Example: stamps("null", …)
    // writes "last_daily_event": null.
    return QStringLiteral(R"({"user_id": "%1", "last_daily_event": %2, "last_weekly_event": %3, )"
                          R"("last_monthly_event": %4, "theme": "dark"})")
        .arg(USER_ID, QString::fromUtf8(daily), QString::fromUtf8(weekly), QString::fromUtf8(monthly))
        .toUtf8();
}

// What identifies one version of a file: a rewrite, even of the same bytes,
// changes the inode (atomic replacement) or the modification time.
struct FileIdentity
{
    QByteArray bytes;
    ino_t inode = 0;
    timespec modified{};

    // When stat fails (no file), inode and time stay zero, so a missing file still compares equal
    // to another missing file with the same bytes.
    static FileIdentity of(const QString& path)
    {
        FileIdentity identity;
        identity.bytes = TempHome::read_file(path);
        struct stat status{};
        if (stat(QFile::encodeName(path).constData(), &status) == 0) {
            identity.inode = status.st_ino;
            identity.modified = status.st_mtim;
        }
        return identity;
    }

    // Equal bytes are not enough: a rename-based rewrite changes the inode, and an in-place
    // rewrite changes the time.
    bool operator==(const FileIdentity& other) const
    {
        return bytes == other.bytes && inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Moves a file's modification time into the past, so that a rewrite within
// the same clock tick still shows.
void age_file(const QString& path)
{
    // Both access and modification times are set to one fixed past moment; the return value is not
    // checked.
    const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

struct Request
{
    QString method;
    QString path;
    QString query;
    QString content_type;
    QByteArray body;
    // Empty when the log entry has no state string.
    std::optional<QByteArray> state; // the state file when the request came in

    // "GET /json/" or "POST /mp/collect daily_user".
    QString summary() const
    {
        QString line = method + QLatin1Char(' ') + path;
        if (method == QLatin1String("POST")) {
            const ordered_json payload = parse(body);
            // Each step is guarded, so a malformed body gives just the method and the path.
            if (payload.is_object() && payload.contains("events") && payload["events"].is_array()
                && !payload["events"].empty() && payload["events"][0].is_object())
                line += QLatin1Char(' ') + text(payload["events"][0].value("name", ordered_json()));
        }
        return line;
    }
};

QStringList summaries(const QList<Request>& requests)
{
    QStringList lines;
    for (const Request& request : requests)
        lines << request.summary();
    return lines;
}

// The requests that a run sending `events` makes, in order.
QStringList exchanges_for(const QStringList& events)
{
    // Each sent event costs one country lookup followed by one POST. Example: {"daily_user"} gives
    // ["GET /json/", "POST /mp/collect daily_user"].
    QStringList lines;
    for (const QString& event : events)
        lines << QStringLiteral("GET /json/") << QStringLiteral("POST /mp/collect ") + event;
    return lines;
}

// The system's interpreter first: a version manager's shim costs a third of
// a second per start, and a server is started for every case.
QString python()
{
    // Looks in /usr/bin first, then along PATH.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// The country lookup and the collector, as a local HTTPS server.
class LocalServer
{
public:
    // The server runs until killed; waiting up to 5 s keeps a running process from outliving its
    // QProcess.
    ~LocalServer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Starts the server and waits until it listens; false when it did not.
    bool start(const QString& state_file, const QString& cert, const QString& key, const QStringList& options = {})
    {
        // The script writes its port into the port file once it listens, and logs each request as
        // one JSON line.
        QStringList arguments{SERVER_SCRIPT, QStringLiteral("--port-file"), port_file(), QStringLiteral("--log"),
                              log_file(), QStringLiteral("--state"), state_file};
        // With --plain the server speaks HTTP and gets no certificate. The options are also passed
        // on as they are, so the script sees --plain itself.
        plain = options.contains(QStringLiteral("--plain"));
        if (!plain)
            arguments << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
        arguments << options;
        // The server's errors appear in the test output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(python(), arguments);
        if (!process.waitForStarted(10000))
            return false;
        // Bounded poll: the port file appears once the server listens.
        for (int attempt = 0; attempt < 300 && port == 0; ++attempt) {
            if (process.state() == QProcess::NotRunning)
                return false;
            // A missing or half-written file reads as 0, so the loop tries again.
            port = TempHome::read_file(port_file()).toInt();
            if (port == 0)
                QTest::qWait(50);
        }
        return port != 0;
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(plain ? "http" : "https").arg(port).arg(path);
    }

    QList<Request> requests() const
    {
        QList<Request> list;
        // One JSON object per line; blank lines, such as the one after the final newline, are
        // skipped.
        for (const QByteArray& line : TempHome::read_file(log_file()).split('\n')) {
            if (line.isEmpty())
                continue;
            const ordered_json entry = parse(line);
            Request request;
            request.method = text(entry["method"]);
            request.path = text(entry["path"]);
            request.query = text(entry["query"]);
            request.content_type = text(entry["content_type"]);
            // The log holds the body as a string.
            request.body = text(entry["body"]).toUtf8();
            if (entry["state"].is_string())
                request.state = text(entry["state"]).toUtf8();
            list << request;
        }
        return list;
    }

    // Stays 0 until start() has read the port.
    int port = 0;

private:
    QString port_file() const { return dir.filePath(QStringLiteral("port")); }
    QString log_file() const { return dir.filePath(QStringLiteral("requests.jsonl")); }

    QTemporaryDir dir;
    QProcess process;
    bool plain = false;
};

// A program folder (base_path) with its settings and usage state file.
class Installation
{
public:
    // The tracker and the settings reader find their files through the base path. The destructor
    // clears it, so one case's folder never leaks into the next.
    Installation() { set_base_path(dir.path()); }
    ~Installation() { set_base_path(QString()); }

    QString path() const { return dir.path(); }
    // The state file, which CONFIG_PATH() must name (settings_defaults_and_limits checks this).
    QString state_file() const { return dir.filePath(QStringLiteral("dock_config.json")); }
    QString settings_file() const { return dir.filePath(QStringLiteral("analytics.json")); }

    // Settings pointing both exchanges at `server`, trusting `ca_file`;
    // `extra` members are added or replace the defaults; "<remove>" drops one.
    void write_settings(const LocalServer& server, const QString& ca_file, const ordered_json& extra = ordered_json::object()) const
    {
        // Both exchanges go to the local server, and ca_file makes the self-signed certificate
        // trusted.
        ordered_json settings{
            {"measurement_id", MEASUREMENT_ID.toStdString()},
            {"api_secret", API_SECRET.toStdString()},
            {"geo_url", server.url(QStringLiteral("/json/")).toStdString()},
            {"collect_url", server.url(QStringLiteral("/mp/collect")).toStdString()},
            {"ca_file", ca_file.toStdString()},
        };
        // A "<remove>" value deletes the member; any other value, null included, is set. Example:
        // {"ca_file": nullptr} keeps ca_file as null, while {"ca_file": "<remove>"} drops it.
        for (const auto& member : extra.items()) {
            if (member.value() == ordered_json("<remove>"))
                settings.erase(member.key());
            else
                settings[member.key()] = member.value();
        }
        // Indented, so the reader is shown to accept any layout.
        TempHome::write_file(settings_file(), QByteArray::fromStdString(settings.dump(4)));
    }

    void write_state(const QByteArray& bytes) const { TempHome::write_file(state_file(), bytes); }
    QByteArray state() const { return TempHome::read_file(state_file()); }
    // Tells whether a run created the state file.
    bool has_state() const { return QFileInfo::exists(state_file()); }

private:
    QTemporaryDir dir;
};

// An address where nothing listens: the port stays bound, never listening,
// so a connection is refused and no other program can take the port.
class RefusingPort
{
public:
    RefusingPort()
    {
        // Binding port 0 lets the kernel choose a free port, and getsockname reads which one.
        // There is no listen(), so connections get refused. port stays 0 if any step fails, and
        // callers check for that.
        socket_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), size) == 0
            && getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~RefusingPort() { close(socket_fd); }

    int socket_fd = -1;
    int port = 0;
};

// Lowercase hex, version digit 4, variant digit 8 to b.
const QRegularExpression UUID4_FORM(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

} // namespace

class TestAnalytics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // First: it needs a process that has sent nothing yet.
    void libcurl_is_loaded_only_by_a_run_that_sends();
    void first_start_sends_three_events_in_order();
    void second_start_the_same_day_makes_no_request_and_no_write();
    void due_events_data();
    void due_events();
    void stamp_and_timestamp_forms_data();
    void stamp_and_timestamp_forms();
    void state_is_rewritten_whole_in_ascii();
    void country_lookup_data();
    void country_lookup();
    void geolocation_time_out_gives_unknown();
    void collector_answers_data();
    void collector_answers();
    void connection_refused_ends_the_run_unstamped();
    void untrusted_server_ends_the_run_unstamped_data();
    void untrusted_server_ends_the_run_unstamped();
    void state_file_that_is_not_json_data();
    void state_file_that_is_not_json();
    void bad_weekly_stamp_ends_the_run_after_daily_data();
    void bad_weekly_stamp_ends_the_run_after_daily();
    void missing_user_id_data();
    void missing_user_id();
    void unusable_state_path_data();
    void unusable_state_path();
    void unwritable_state_as_unprivileged_user_data();
    void unwritable_state_as_unprivileged_user();
    void invalid_settings_make_no_request_data();
    void invalid_settings_make_no_request();
    void settings_defaults_and_limits();
    void plain_http_to_loopback_is_allowed();
    void proxy_variables_are_ignored();

private:
    // Runs track_usage once and returns what it printed, appending it to printed for cleanup's
    // checks.
    QStringList run_usage();
    bool start_server(LocalServer& server, const Installation& installation, const QStringList& options = {});

    // The certificate and key are made once and shared by every case.
    QTemporaryDir certificates;
    QString cert;
    QString key;
    QStringList printed; // every line of the runs of the current test
};

void TestAnalytics::initTestCase()
{
    // Both come with the Makefile's dependencies.
    QVERIFY2(!python().isEmpty(), "python3 is needed for the local server");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "openssl is needed for the certificate");
    // Checks that the TZ setting made in main took effect, using one fixed December date.
    QVERIFY2(QDateTime(QDate(2024, 12, 5), QTime(9, 30)).offsetFromUtc() == -3 * 3600,
             "the tests expect local time three hours behind UTC");

    cert = certificates.filePath(QStringLiteral("cert.pem"));
    key = certificates.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    QVERIFY(openssl.waitForFinished(30000));
    QVERIFY2(openssl.exitCode() == 0, openssl.readAll().constData());
}

void TestAnalytics::cleanup()
{
    // Emptied first, so a failing check below, which returns early, does not leave these lines for
    // the next test.
    const QStringList lines = std::exchange(printed, {});
    // An empty function puts the tracker back on its own clock.
    set_analytics_clock({});
    set_base_path(QString());
    // Neither the secret nor the identifiers nor the collector's address
    // ever reach the log.
    for (const QString& line : lines) {
        QVERIFY2(!line.contains(API_SECRET), qPrintable(line));
        QVERIFY2(!line.contains(MEASUREMENT_ID), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("mp/collect")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("127.0.0.1")), qPrintable(line));
    }
}

QStringList TestAnalytics::run_usage()
{
    // StdoutCapture collects what track_usage writes to standard output; finish() returns it as
    // lines.
    StdoutCapture output;
    track_usage();
    const QStringList lines = output.finish();
    printed << lines;
    return lines;
}

bool TestAnalytics::start_server(LocalServer& server, const Installation& installation, const QStringList& options)
{
    return server.start(installation.state_file(), cert, key, options);
}

// The libraries mapped into this process, as the kernel lists them.
static QByteArray mapped_files()
{
    // The kernel's list of every file mapped into this process, shared libraries included.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

void TestAnalytics::libcurl_is_loaded_only_by_a_run_that_sends()
{
    // A readable list makes the absence checks below mean something.
    QVERIFY(!mapped_files().isEmpty());
    QVERIFY2(!mapped_files().contains("libcurl"), "libcurl is mapped before any exchange");
    {
        // Without a settings file the run prints nothing and must not load libcurl.
        Installation installation; // no analytics.json: nothing to send
        QCOMPARE(run_usage(), QStringList());
        QVERIFY(!curl_library_loaded());
        QVERIFY2(!mapped_files().contains("libcurl"), "a run without settings loaded libcurl");
    }
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    set_clock(QStringLiteral("2024-12-05T09:30:15"));
    QCOMPARE(run_usage(),
             QStringList({success_line("daily_user"), success_line("weekly_user"), success_line("monthly_user")}));
    // Three events, each a GET and a POST.
    QCOMPARE(server.requests().size(), 6);
    QVERIFY(curl_library_loaded());
    QVERIFY(mapped_files().contains("libcurl.so.4"));
}

void TestAnalytics::first_start_sends_three_events_in_order()
{
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    // 250123 µs gives the fraction ".250123" in both the stamp and the timestamp.
    set_clock(QStringLiteral("2024-12-05T09:30:15"), 250123);

    QCOMPARE(run_usage(), QStringList({success_line("daily_user"), success_line("weekly_user"), success_line("monthly_user")}));

    const QList<Request> requests = server.requests();
    QCOMPARE(summaries(requests), exchanges_for({"daily_user", "weekly_user", "monthly_user"}));

    const QByteArray final_state = installation.state();
    // The id was generated on this first start.
    const QString user_id = text(parse(final_state)["user_id"]);
    QVERIFY2(UUID4_FORM.match(user_id).hasMatch(), qPrintable(user_id));
    // The stamp is local time; the payload's timestamp below is the same instant in UTC,
    // 12:30:15.250123Z.
    const QString stamp = QStringLiteral("2024-12-05T09:30:15.250123");
    // Exact bytes: one line, ", " and ": " separators, the id first, then the stamps in the order
    // the events went out.
    QCOMPARE(final_state, QStringLiteral(R"({"user_id": "%1", "last_daily_event": "%2", "last_weekly_event": "%2", )"
                                         R"("last_monthly_event": "%2"})")
                              .arg(user_id, stamp)
                              .toUtf8());

    // The file as each request found it: the id first, each stamp only after
    // its event went out.
    const QByteArray only_id = QStringLiteral(R"({"user_id": "%1"})").arg(user_id).toUtf8();
    const QByteArray with_daily = QStringLiteral(R"({"user_id": "%1", "last_daily_event": "%2"})").arg(user_id, stamp).toUtf8();
    const QByteArray with_weekly =
        QStringLiteral(R"({"user_id": "%1", "last_daily_event": "%2", "last_weekly_event": "%2"})").arg(user_id, stamp).toUtf8();
    // A GET and its POST see the same file. The id is written before the first request, and each
    // stamp only after its POST.
    const QList<QByteArray> seen{only_id, only_id, with_daily, with_daily, with_weekly, with_weekly};
    for (int i = 0; i < requests.size(); ++i) {
        QVERIFY2(requests[i].state.has_value(), qPrintable(requests[i].summary()));
        QCOMPARE(*requests[i].state, seen[i]);
    }

    for (const Request& request : requests) {
        if (request.method == QLatin1String("GET")) {
            // The lookup sends no query and no body.
            QCOMPARE(request.query, QString());
            QCOMPARE(request.body, QByteArray());
            continue;
        }
        // The id and the secret travel in the query.
        QCOMPARE(request.query, QStringLiteral("measurement_id=%1&api_secret=%2").arg(MEASUREMENT_ID, API_SECRET));
        QCOMPARE(request.content_type, QStringLiteral("application/json"));
        const ordered_json payload = parse(request.body);
        QCOMPARE(keys(payload), QStringList({"client_id", "events"}));
        QCOMPARE(text(payload["client_id"]), user_id);
        QVERIFY(payload["events"].is_array());
        QCOMPARE(payload["events"].size(), size_t(1));
        const ordered_json& event = payload["events"][0];
        QCOMPARE(keys(event), QStringList({"name", "params"}));
        const ordered_json& params = event["params"];
        QCOMPARE(keys(params), QStringList({"engagement_time_msec", "os", "os_version", "platform", "architecture",
                                            "country", "timestamp"}));
        // The engagement time is sent as text.
        QCOMPARE(params["engagement_time_msec"], ordered_json("1000"));
        // "Brasil" is what the local server answers by default (see country_lookup's first row).
        QCOMPARE(params["country"], ordered_json("Brasil"));
        QCOMPARE(params["timestamp"], ordered_json("2024-12-05T12:30:15.250123Z"));
        for (const char* fact : {"os", "os_version", "platform", "architecture"}) {
            QVERIFY2(params[fact].is_string() && !text(params[fact]).isEmpty(), fact);
        }
        // The platform facts come from the running system, so they are checked against QSysInfo
        // rather than fixed texts.
        QCOMPARE(text(params["architecture"]), QSysInfo::currentCpuArchitecture());
        QVERIFY(text(params["platform"]).contains(QSysInfo::kernelVersion()));
#ifdef Q_OS_LINUX
        QCOMPARE(text(params["os"]), QStringLiteral("Linux"));
        QCOMPARE(text(params["os_version"]), QSysInfo::kernelVersion());
#endif
    }
}

void TestAnalytics::second_start_the_same_day_makes_no_request_and_no_write()
{
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    set_clock(QStringLiteral("2024-12-05T09:30:15"));
    QCOMPARE(run_usage(),
             QStringList({success_line("daily_user"), success_line("weekly_user"), success_line("monthly_user")}));
    QCOMPARE(server.requests().size(), 6);
    // Aged first, so a rewrite within the same clock tick still changes the identity.
    age_file(installation.state_file());
    const FileIdentity before = FileIdentity::of(installation.state_file());

    // The last microsecond of the same local day: nothing is due.
    set_clock(QStringLiteral("2024-12-05T23:59:59"), 999999);
    QCOMPARE(run_usage(), QStringList());
    QCOMPARE(server.requests().size(), 6);
    // A run with nothing due does not even rewrite the file.
    QVERIFY(FileIdentity::of(installation.state_file()) == before);
}

void TestAnalytics::due_events_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("same day")
        << stamps(R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")")
        << "2024-12-05T23:59:59" << QStringList();
    QTest::newRow("same day, stamps with microseconds")
        << stamps(R"("2024-12-05T00:00:00.000001")", R"("2024-12-04T08:00:00.500000")", R"("2024-12-01T08:00:00")")
        << "2024-12-05T10:00:00" << QStringList();
    // 22:30 local is 01:30 UTC the next day; days are counted in local time, so nothing is due.
    QTest::newRow("late evening, already the next day in UTC")
        << stamps(R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")")
        << "2024-12-05T22:30:00" << QStringList();
    // 2024-12-02 is a Monday and 12-03 the Tuesday after, so only the daily event is due.
    QTest::newRow("next day, same week")
        << stamps(R"("2024-12-02T10:00:00")", R"("2024-12-02T10:00:00")", R"("2024-12-02T10:00:00")")
        << "2024-12-03T09:00:00" << QStringList({"daily_user"});
    QTest::newRow("new ISO week, same month")
        << stamps(R"("2024-12-05T10:00:00")", R"("2024-12-05T10:00:00")", R"("2024-12-05T10:00:00")")
        << "2024-12-09T09:00:00" << QStringList({"daily_user", "weekly_user"});
    // Friday 29 November and Sunday 1 December share an ISO week, but not a month.
    QTest::newRow("new month, same ISO week")
        << stamps(R"("2024-11-29T10:00:00")", R"("2024-11-29T10:00:00")", R"("2024-11-29T10:00:00")")
        << "2024-12-01T09:00:00" << QStringList({"daily_user", "monthly_user"});
    // 2023-12-07 and 2024-12-05 are both in ISO week 49; this row expects the weekly event not to
    // be due. The next two rows expect the same for the month and for the whole date: only
    // daily_user goes.
    QTest::newRow("same ISO week number a year earlier")
        << stamps(R"("2024-12-04T10:00:00")", R"("2023-12-07T10:00:00")", R"("2024-12-01T10:00:00")")
        << "2024-12-05T09:00:00" << QStringList({"daily_user"});
    QTest::newRow("same month a year earlier")
        << stamps(R"("2024-12-04T10:00:00")", R"("2024-12-03T10:00:00")", R"("2023-12-20T10:00:00")")
        << "2024-12-05T09:00:00" << QStringList({"daily_user"});
    QTest::newRow("same date a year earlier")
        << stamps(R"("2023-12-05T10:00:00")", R"("2023-12-05T10:00:00")", R"("2023-12-05T10:00:00")")
        << "2024-12-05T09:00:00" << QStringList({"daily_user"});
    // 2024-12-30 is in ISO week 1 of 2025.
    QTest::newRow("ISO week that spans the new year")
        << stamps(R"("2024-12-30T10:00:00")", R"("2024-12-30T10:00:00")", R"("2024-12-30T10:00:00")")
        << "2025-01-02T09:00:00" << QStringList({"daily_user", "monthly_user"});
    // A later stamp than now still makes the daily event due; the week and the month are the same.
    QTest::newRow("clock set back a day")
        << stamps(R"("2024-12-06T10:00:00")", R"("2024-12-06T10:00:00")", R"("2024-12-06T10:00:00")")
        << "2024-12-05T09:00:00" << QStringList({"daily_user"});
    // Empty text and null both count as never sent.
    QTest::newRow("empty and null stamps")
        << stamps(R"("")", "null", R"("")") << "2024-12-05T09:00:00"
        << QStringList({"daily_user", "weekly_user", "monthly_user"});
    // The member order is not fixed: "theme" comes first here, and the stamps that are added go
    // after the existing members.
    QTest::newRow("missing stamps are added at the end")
        << QStringLiteral(R"({"theme": "dark", "user_id": "%1", "last_weekly_event": "2024-12-05T08:00:00"})")
               .arg(USER_ID)
               .toUtf8()
        << "2024-12-05T09:00:00" << QStringList({"daily_user", "monthly_user"});
}

void TestAnalytics::due_events()
{
    QFETCH(QByteArray, state);
    QFETCH(QString, now);
    QFETCH(QStringList, events);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    installation.write_state(state);
    age_file(installation.state_file());
    const FileIdentity before = FileIdentity::of(installation.state_file());
    set_clock(now);

    QStringList expected_lines;
    for (const QString& event : events)
        expected_lines << success_line(event);
    QCOMPARE(run_usage(), expected_lines);
    QCOMPARE(summaries(server.requests()), exchanges_for(events));

    if (events.isEmpty()) {
        QVERIFY(FileIdentity::of(installation.state_file()) == before);
        return;
    }
    // Only the sent events are stamped; every other member stays, in place.
    ordered_json expected = parse(state);
    for (const QString& event : events)
        expected["last_" + event.section(QLatin1Char('_'), 0, 0).toStdString() + "_event"] = now.toStdString();
    const ordered_json written = parse(installation.state());
    QCOMPARE(keys(written), keys(expected));
    // Comparing the dumps checks the values and their order together.
    QCOMPARE(QString::fromStdString(written.dump()), QString::fromStdString(expected.dump()));
}

void TestAnalytics::stamp_and_timestamp_forms_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("microseconds");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("timestamp");

    // A zero fraction is left out; otherwise it has six digits. Example: 22:00:00.999999 local on
    // 31 December is 01:00:00.999999Z on 1 January in UTC.
    QTest::newRow("whole second") << "2024-12-05T09:30:15" << 0 << "2024-12-05T09:30:15" << "2024-12-05T12:30:15Z";
    QTest::newRow("quarter second") << "2024-12-05T09:30:15" << 250000 << "2024-12-05T09:30:15.250000"
                                    << "2024-12-05T12:30:15.250000Z";
    QTest::newRow("one microsecond") << "2024-03-07T01:02:03" << 1 << "2024-03-07T01:02:03.000001"
                                     << "2024-03-07T04:02:03.000001Z";
    QTest::newRow("new year already begun in UTC") << "2024-12-31T22:00:00" << 999999 << "2024-12-31T22:00:00.999999"
                                                   << "2025-01-01T01:00:00.999999Z";
}

void TestAnalytics::stamp_and_timestamp_forms()
{
    QFETCH(QString, now);
    QFETCH(int, microseconds);
    QFETCH(QString, stamp);
    QFETCH(QString, timestamp);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    // The weekly and monthly stamps are midnight of the same day, so only the daily event is due.
    const QString date = now.left(10);
    installation.write_state(QStringLiteral(R"({"user_id": "%1", "last_weekly_event": "%2T00:00:00", )"
                                            R"("last_monthly_event": "%2T00:00:00"})")
                                 .arg(USER_ID, date)
                                 .toUtf8());
    set_clock(now, microseconds);

    QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
    // The daily stamp goes after the existing members.
    QCOMPARE(installation.state(), QStringLiteral(R"({"user_id": "%1", "last_weekly_event": "%2T00:00:00", )"
                                                  R"("last_monthly_event": "%2T00:00:00", "last_daily_event": "%3"})")
                                       .arg(USER_ID, date, stamp)
                                       .toUtf8());
    const QList<Request> requests = server.requests();
    QCOMPARE(summaries(requests), exchanges_for({"daily_user"}));
    // requests[1] is the POST.
    QCOMPARE(text(parse(requests[1].body)["events"][0]["params"]["timestamp"]), timestamp);
}

void TestAnalytics::state_is_rewritten_whole_in_ascii()
{
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    // Members written by hand, in UTF-8 and spread over lines.
    installation.write_state(QStringLiteral("{\n  \"nome\": \"Olá ☾ 😀\",\n  \"user_id\": \"%1\",\n"
                                            "  \"extra\": {\"list\": [1, 2.5, true, null], \"empty\": {}, \"none\": []},\n"
                                            "  \"last_weekly_event\": \"2024-12-05T08:00:00\",\n"
                                            "  \"last_monthly_event\": \"2024-12-05T08:00:00\"\n}\n")
                                 .arg(USER_ID)
                                 .toUtf8());
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
    QCOMPARE(installation.state(),
             QStringLiteral(R"({"nome": "Ol\u00e1 \u263e \ud83d\ude00", "user_id": "%1", )"
                            R"("extra": {"list": [1, 2.5, true, null], "empty": {}, "none": []}, )"
                            R"("last_weekly_event": "2024-12-05T08:00:00", "last_monthly_event": "2024-12-05T08:00:00", )"
                            R"("last_daily_event": "2024-12-05T09:00:00"})")
                 .arg(USER_ID)
                 .toUtf8());
}

void TestAnalytics::country_lookup_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("country");

    // The lookup's country_name is passed on as it is, whatever its JSON type. A missing member, a
    // body that is not JSON, a non-object or an empty body give "Unknown". So does nesting past
    // the depth limit, which rejects the body instead of failing the run. An error status with a
    // usable body still counts.
    QTest::newRow("country name") << QStringList() << QByteArray(R"("Brasil")");
    QTest::newRow("non-ASCII name")
        << QStringList({"--geo-body", R"({"country_name": "Österreich"})"}) << QByteArray(R"("Österreich")");
    QTest::newRow("null name is kept") << QStringList({"--geo-body", R"({"country_name": null})"}) << QByteArray("null");
    QTest::newRow("number is passed unchanged") << QStringList({"--geo-body", R"({"country_name": 76})"}) << QByteArray("76");
    QTest::newRow("member missing") << QStringList({"--geo-body", R"({"country": "BR"})"}) << QByteArray(R"("Unknown")");
    QTest::newRow("not JSON") << QStringList({"--geo-body", "<html>rate limited</html>"}) << QByteArray(R"("Unknown")");
    QTest::newRow("not an object") << QStringList({"--geo-body", R"(["Brasil"])"}) << QByteArray(R"("Unknown")");
    QTest::newRow("empty body") << QStringList({"--geo-body", ""}) << QByteArray(R"("Unknown")");
    // 200 KB, far within the size limit: it would end every start at once.
    QTest::newRow("name nested 100 000 levels deep")
        << QStringList({"--geo-body-depth", "100000"}) << QByteArray(R"("Unknown")");
    QTest::newRow("error status with a usable body")
        << QStringList({"--geo-status", "404", "--geo-body", R"({"country_name": "Chile"})"}) << QByteArray(R"("Chile")");
}

void TestAnalytics::country_lookup()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, country);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation, options));
    installation.write_settings(server, cert);
    // Only the daily event is due, so there is a single lookup.
    installation.write_state(stamps("null", R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")"));
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
    const QList<Request> requests = server.requests();
    QCOMPARE(summaries(requests), exchanges_for({"daily_user"}));
    const ordered_json params = parse(requests[1].body)["events"][0]["params"];
    // Comparing dumps keeps types apart: null differs from "null", and 76 from "76".
    QCOMPARE(QString::fromStdString(params["country"].dump()), QString::fromStdString(parse(country).dump()));
    QCOMPARE(text(parse(installation.state())["last_daily_event"]), QStringLiteral("2024-12-05T09:00:00"));
}

void TestAnalytics::geolocation_time_out_gives_unknown()
{
    Installation installation;
    LocalServer server;
    // The answer comes after 4 s, but the timeout is 1 s. The lookup gives up, and the run still
    // sends the event with "Unknown".
    QVERIFY(start_server(server, installation, {"--geo-delay", "4"}));
    installation.write_settings(server, cert, {{"timeout_seconds", 1}});
    installation.write_state(stamps("null", R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")"));
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
    const QList<Request> requests = server.requests();
    QCOMPARE(summaries(requests), exchanges_for({"daily_user"}));
    QCOMPARE(parse(requests[1].body)["events"][0]["params"]["country"], ordered_json("Unknown"));
    QCOMPARE(text(parse(installation.state())["last_daily_event"]), QStringLiteral("2024-12-05T09:00:00"));
}

void TestAnalytics::collector_answers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("description"); // empty: accepted

    // The description is the status code plus the standard phrase for it, whatever phrase the
    // server sent. That is how the row with the secret in its phrase keeps it out of the output. A
    // code with no standard phrase gives just "HTTP 599". 204 counts as success, and so does a
    // 302, which is not followed.
    QTest::newRow("500") << QStringList({"--collect-status", "500"}) << "HTTP 500 Internal Server Error";
    QTest::newRow("400") << QStringList({"--collect-status", "400"}) << "HTTP 400 Bad Request";
    QTest::newRow("503 without a reason phrase")
        << QStringList({"--collect-status", "503", "--collect-reason", ""}) << "HTTP 503 Service Unavailable";
    QTest::newRow("599 unknown to everyone") << QStringList({"--collect-status", "599"}) << "HTTP 599";
    QTest::newRow("reason phrase quoting the secret")
        << QStringList({"--collect-status", "403", "--collect-reason", "Bad secret " + API_SECRET})
        << "HTTP 403 Forbidden";
    QTest::newRow("204 accepted") << QStringList({"--collect-status", "204"}) << "";
    QTest::newRow("redirect is not followed")
        << QStringList({"--collect-status", "302", "--collect-location", "/elsewhere"}) << "";
}

void TestAnalytics::collector_answers()
{
    QFETCH(QStringList, options);
    QFETCH(QString, description);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation, options));
    installation.write_settings(server, cert);
    installation.write_state(QStringLiteral(R"({"user_id": "%1"})").arg(USER_ID).toUtf8());
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    QStringList expected_lines;
    for (const char* event : {"daily_user", "weekly_user", "monthly_user"}) {
        // A failed answer prints an error line for its event, and the run goes on to the next
        // event.
        expected_lines << (description.isEmpty()
                               ? success_line(event)
                               : QStringLiteral("Erro ao enviar evento '%1': %2").arg(event, description));
    }
    QCOMPARE(run_usage(), expected_lines);
    QCOMPARE(summaries(server.requests()), exchanges_for({"daily_user", "weekly_user", "monthly_user"}));
    // An error status counts as sent: every frequency is stamped.
    QCOMPARE(installation.state(),
             QStringLiteral(R"({"user_id": "%1", "last_daily_event": "2024-12-05T09:00:00", )"
                            R"("last_weekly_event": "2024-12-05T09:00:00", "last_monthly_event": "2024-12-05T09:00:00"})")
                 .arg(USER_ID)
                 .toUtf8());
}

void TestAnalytics::connection_refused_ends_the_run_unstamped()
{
    Installation installation;
    // Both URLs point at a port where connections are refused.
    RefusingPort refusing;
    QVERIFY(refusing.port != 0);
    const QString address = QStringLiteral("https://127.0.0.1:%1").arg(refusing.port);
    LocalServer unused; // only for its address in write_settings
    installation.write_settings(unused, cert,
                                {{"geo_url", (address + "/json/").toStdString()},
                                 {"collect_url", (address + "/mp/collect").toStdString()}});
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    // The message comes from libcurl's error text; the whole run ends with this one line.
    QCOMPARE(run_usage(), QStringList{"Erro ao rastrear uso: Couldn't connect to server"});
    // The id was written before the first request; nothing was stamped.
    const ordered_json state = parse(installation.state());
    // Only the id; no event is stamped.
    QCOMPARE(keys(state), QStringList{"user_id"});
    QVERIFY(UUID4_FORM.match(text(state["user_id"])).hasMatch());

    // The next start begins again with the daily event.
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    QCOMPARE(run_usage(), QStringList({success_line("daily_user"), success_line("weekly_user"), success_line("monthly_user")}));
    QCOMPARE(summaries(server.requests()), exchanges_for({"daily_user", "weekly_user", "monthly_user"}));
    // The next start reuses the id the failed start wrote.
    QCOMPARE(parse(server.requests()[1].body)["client_id"], state["user_id"]);
}

void TestAnalytics::untrusted_server_ends_the_run_unstamped_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("with_ca_file");
    // Without ca_file the self-signed certificate is not trusted. With "localhost" the name is not
    // in the certificate, which lists only 127.0.0.1.
    QTest::newRow("certificate authority not trusted") << "127.0.0.1" << false;
    QTest::newRow("host name not in the certificate") << "localhost" << true;
}

void TestAnalytics::untrusted_server_ends_the_run_unstamped()
{
    QFETCH(QString, host);
    QFETCH(bool, with_ca_file);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    const QString address = QStringLiteral("https://%1:%2").arg(host).arg(server.port);
    ordered_json extra{{"geo_url", (address + "/json/").toStdString()},
                       {"collect_url", (address + "/mp/collect").toStdString()}};
    if (!with_ca_file)
        extra["ca_file"] = "<remove>";
    installation.write_settings(server, cert, extra);
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    const QStringList lines = run_usage();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Erro ao rastrear uso: SSL")), qPrintable(lines[0]));
    // The handshake fails before any request reaches the server's log.
    QCOMPARE(server.requests().size(), 0);
    QCOMPARE(keys(parse(installation.state())), QStringList{"user_id"});
}

void TestAnalytics::state_file_that_is_not_json_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("broken JSON") << QByteArray(R"({"user_id": "abc", )");
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("text") << QByteArray(R"("daily")");
    QTest::newRow("invalid UTF-8") << QByteArray("{\"user_id\": \"\xff\xfe\"}");
    // nested_arrays builds the deep value as text.
    QTest::newRow("nested 100 000 levels deep") << "{\"user_id\": " + nested_arrays(100000) + "}";
}

void TestAnalytics::state_file_that_is_not_json()
{
    QFETCH(QByteArray, state);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    installation.write_state(state);
    age_file(installation.state_file());
    const FileIdentity before = FileIdentity::of(installation.state_file());
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    // Twice: a start that meets a broken file neither repairs nor replaces it, so the next start
    // fails the same way.
    for (int start = 0; start < 2; ++start) {
        const QStringList lines = run_usage();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Erro ao rastrear uso: ")), qPrintable(lines[0]));
    }
    QCOMPARE(server.requests().size(), 0);
    // The broken file stays exactly as it was.
    QVERIFY(FileIdentity::of(installation.state_file()) == before);
}

void TestAnalytics::bad_weekly_stamp_ends_the_run_after_daily_data()
{
    // The only forms accepted are those of stamp_and_timestamp_forms: date 'T' time with whole
    // seconds or a six-digit fraction, no zone, and real calendar values. Anything else, numbers
    // and objects included, is refused.
    QTest::addColumn<QByteArray>("weekly");
    QTest::newRow("words") << QByteArray(R"("not a date")");
    QTest::newRow("month 13") << QByteArray(R"("2024-13-01T00:00:00")");
    QTest::newRow("February 30") << QByteArray(R"("2024-02-30T00:00:00")");
    QTest::newRow("hour 24") << QByteArray(R"("2024-12-05T24:00:00")");
    QTest::newRow("date only") << QByteArray(R"("2024-12-05")");
    QTest::newRow("milliseconds") << QByteArray(R"("2024-12-05T09:30:15.250")");
    QTest::newRow("with a zone") << QByteArray(R"("2024-12-05T09:30:15Z")");
    QTest::newRow("space for T") << QByteArray(R"("2024-12-05 09:30:15")");
    QTest::newRow("number") << QByteArray("20241205");
    QTest::newRow("object") << QByteArray(R"({"date": "2024-12-05"})");
}

void TestAnalytics::bad_weekly_stamp_ends_the_run_after_daily()
{
    QFETCH(QByteArray, weekly);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    // The monthly event is due too: the run must end before it.
    installation.write_state(stamps(R"("2024-12-04T10:00:00")", weekly.constData(), R"("2024-11-20T10:00:00")"));
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    const QStringList lines = run_usage();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], success_line("daily_user"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Erro ao rastrear uso: ")), qPrintable(lines[1]));
    QCOMPARE(summaries(server.requests()), exchanges_for({"daily_user"}));
    // Only the daily stamp changed; the bad weekly value and the old monthly one stay as they
    // were.
    QCOMPARE(installation.state(), stamps(R"("2024-12-05T09:00:00")", weekly.constData(), R"("2024-11-20T10:00:00")"));
}

void TestAnalytics::missing_user_id_data()
{
    QTest::addColumn<QByteArray>("user_id_member");
    // Without a text id, none is generated: the POST sends a null client_id, and the member stays
    // untouched.
    QTest::newRow("no member") << QByteArray();
    QTest::newRow("null member") << QByteArray(R"("user_id": null, )");
    // Not text: no id either, and the member stays as it is.
    QTest::newRow("number") << QByteArray(R"("user_id": 42, )");
    QTest::newRow("object") << QByteArray(R"("user_id": {"id": "5f0c7a52"}, )");
    QTest::newRow("boolean") << QByteArray(R"("user_id": true, )");
}

void TestAnalytics::missing_user_id()
{
    QFETCH(QByteArray, user_id_member);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    const QByteArray rest = R"("last_weekly_event": "2024-12-02T10:00:00", "last_monthly_event": "2024-12-02T10:00:00")";
    installation.write_state("{" + user_id_member + rest + "}");

    // Two days, two daily events, and still no id in the file.
    for (const QString day : {QStringLiteral("2024-12-03T09:00:00"), QStringLiteral("2024-12-04T09:00:00")}) {
        set_clock(day);
        QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
        // The first day appends the daily stamp at the end; the second day replaces its value in
        // place.
        QCOMPARE(installation.state(), "{" + user_id_member + rest + R"(, "last_daily_event": ")" + day.toUtf8() + "\"}");
    }
    const QList<Request> requests = server.requests();
    QCOMPARE(summaries(requests), exchanges_for({"daily_user", "daily_user"}));
    // Requests 1 and 3 are the two POSTs.
    for (int post : {1, 3}) {
        const ordered_json payload = parse(requests[post].body);
        QCOMPARE(keys(payload), QStringList({"client_id", "events"}));
        QVERIFY(payload["client_id"].is_null());
    }
}

void TestAnalytics::unusable_state_path_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cannot be created: its path runs through a regular file") << "link through a file";
    QTest::newRow("cannot be read: a folder") << "folder";
}

void TestAnalytics::unusable_state_path()
{
    QFETCH(QString, kind);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    const QString blocker = QDir(installation.path()).filePath(QStringLiteral("blocker"));
    if (kind == QLatin1String("folder")) {
        // A folder named like the state file: it exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(installation.state_file()));
    } else {
        // dock_config.json -> blocker/dock_config.json, blocker a regular
        // file: the state file does not exist and cannot be made.
        TempHome::write_file(blocker, "a regular file");
        // A relative symbolic link resolves from the link's own folder, so its target lies under
        // the regular file "blocker" and can never be created.
        QVERIFY(QFile::link(QStringLiteral("blocker/dock_config.json"), installation.state_file()));
    }
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    const QStringList lines = run_usage();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Erro ao rastrear uso: ")), qPrintable(lines[0]));
    // The failure comes before any exchange.
    QCOMPARE(server.requests().size(), 0);
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(installation.state_file()).isDir());
    else
        QCOMPARE(TempHome::read_file(blocker), QByteArray("a regular file"));
}

void TestAnalytics::unwritable_state_as_unprivileged_user_data()
{
    QTest::addColumn<bool>("state_exists");
    QTest::addColumn<QStringList>("events_per_start");
    // With an existing file that cannot be written, each start sends the daily event and then
    // fails to stamp it. With a folder that cannot be written, the run fails before any request.
    QTest::newRow("readable state file that cannot be written") << true << QStringList{"daily_user"};
    QTest::newRow("folder where the state file cannot be created") << false << QStringList();
}

void TestAnalytics::unwritable_state_as_unprivileged_user()
{
    // Root writes anywhere, so the run happens in a child process as an
    // unprivileged user.
    QFETCH(bool, state_exists);
    QFETCH(QStringList, events_per_start);
    if (geteuid() != 0)
        QSKIP("needs root: the run is made as user 65534 through setpriv");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv (util-linux) is needed to drop privileges");
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    // The certificate is copied into the install folder, because the test's certificate folder may
    // not be readable by the unprivileged user. The relative "ca.pem" is resolved against the base
    // path (see settings_defaults_and_limits).
    const QString ca_copy = QDir(installation.path()).filePath(QStringLiteral("ca.pem"));
    QVERIFY(QFile::copy(cert, ca_copy));
    installation.write_settings(server, QStringLiteral("ca.pem"));
    // Permissions: 0644 for files, 0755 for the read-only folder, 0777 for the open one.
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    const QFileDevice::Permissions folder_read_only = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup
        | QFileDevice::ExeOther;
    const QFileDevice::Permissions folder_open = folder_read_only | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QFile::setPermissions(ca_copy, readable);
    QFile::setPermissions(installation.settings_file(), readable);
    const QByteArray state = QStringLiteral(R"({"user_id": "%1", "theme": "dark"})").arg(USER_ID).toUtf8();
    if (state_exists) {
        installation.write_state(state);
        QFile::setPermissions(installation.state_file(), readable);
        age_file(installation.state_file());
        // The folder is open to everyone: only the file's own permissions
        // keep it from being replaced.
        QFile::setPermissions(installation.path(), folder_open);
    } else {
        // Writable by the owner (root) only, so the child cannot create the state file there.
        QFile::setPermissions(installation.path(), folder_read_only);
    }
    const FileIdentity before = FileIdentity::of(installation.state_file());
    // Checked again at the end, so that no new file, such as a temporary copy, is left behind.
    const QStringList files_before = QDir(installation.path()).entryList(QDir::Files | QDir::Hidden);

    QStringList expected_requests;
    for (int start = 0; start < 2; ++start) {
        QProcess child;
        // The per-user data folder, where the state goes when the install
        // folder is read-only, lies in that same folder: no way out.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), installation.path());
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        child.setProcessEnvironment(environment);
        // Runs this same test program as user and group 65534 with no extra groups; main sees
        // --run-usage and makes a single run.
        child.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                QCoreApplication::applicationFilePath(), "--run-usage", installation.path()});
        QVERIFY(child.waitForFinished(30000));
        // 77 is what run_usage_in returns when it cannot read or enter the folder.
        if (child.exitCode() == 77)
            QSKIP("the unprivileged user cannot run this test program here");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The child's lines go into printed too, so cleanup checks them.
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        printed << lines;
        QStringList expected_lines;
        for (const QString& event : events_per_start)
            expected_lines << success_line(event);
        // The events sent, then one error line.
        QCOMPARE(lines.size(), expected_lines.size() + 1);
        QCOMPARE(lines.mid(0, expected_lines.size()), expected_lines);
        QVERIFY2(lines.last().startsWith(QStringLiteral("Erro ao rastrear uso: ")), qPrintable(lines.last()));
        // Every start sends the daily event again; weekly and monthly are never tested.
        expected_requests << exchanges_for(events_per_start);
        QCOMPARE(summaries(server.requests()), expected_requests);
    }
    // The state file and the folder's file list are exactly as before both starts.
    QVERIFY(FileIdentity::of(installation.state_file()) == before);
    QCOMPARE(QDir(installation.path()).entryList(QDir::Files | QDir::Hidden), files_before);
    QFile::setPermissions(installation.path(), folder_open); // let the clean-up remove it
}

void TestAnalytics::invalid_settings_make_no_request_data()
{
    // Either the whole file ("<none>": no file), or changes to good settings
    // that point at the local server; "<remove>" drops a member.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("changes");

    // Each row breaks one rule of the reader: measurement_id and api_secret must have their exact
    // form and length; a URL must be text with a host and no query, and plain http is allowed only
    // to a loopback address; timeout_seconds must be a number above 0 and below a limit; ca_file
    // must be non-empty text; even an unknown member must stay within MAX_JSON_DEPTH.
    QTest::newRow("no settings file") << QByteArray("<none>") << QByteArray();
    QTest::newRow("not JSON") << QByteArray(R"({"measurement_id": )") << QByteArray();
    QTest::newRow("not an object") << QByteArray("[]") << QByteArray();
    QTest::newRow("measurement_id missing") << QByteArray() << QByteArray(R"({"measurement_id": "<remove>"})");
    QTest::newRow("measurement_id null") << QByteArray() << QByteArray(R"({"measurement_id": null})");
    QTest::newRow("measurement_id a number") << QByteArray() << QByteArray(R"({"measurement_id": 123456789012})");
    QTest::newRow("measurement_id lower case") << QByteArray() << QByteArray(R"({"measurement_id": "G-zr4test123"})");
    QTest::newRow("measurement_id too short") << QByteArray() << QByteArray(R"({"measurement_id": "G-ZR4TEST12"})");
    QTest::newRow("measurement_id too long") << QByteArray() << QByteArray(R"({"measurement_id": "G-ZR4TEST1234"})");
    QTest::newRow("measurement_id other prefix") << QByteArray() << QByteArray(R"({"measurement_id": "UA-R4TEST123"})");
    QTest::newRow("measurement_id with a query character")
        << QByteArray() << QByteArray(R"({"measurement_id": "G-ZR4&EST123"})");
    QTest::newRow("api_secret missing") << QByteArray() << QByteArray(R"({"api_secret": "<remove>"})");
    QTest::newRow("api_secret 21 characters") << QByteArray() << QByteArray(R"({"api_secret": "s3cr3t_Zorvane-Test_4"})");
    QTest::newRow("api_secret 23 characters") << QByteArray() << QByteArray(R"({"api_secret": "s3cr3t_Zorvane-Test_42x"})");
    QTest::newRow("api_secret with a query character")
        << QByteArray() << QByteArray(R"({"api_secret": "s3cr3t_Zorvane&Test_42"})");
    QTest::newRow("api_secret with a space") << QByteArray() << QByteArray(R"({"api_secret": "s3cr3t Zorvane-Test_42"})");
    QTest::newRow("api_secret with a non-ASCII letter")
        << QByteArray() << QByteArray(R"({"api_secret": "s3cr3t_Zorvane-Test_4é"})");
    QTest::newRow("geo_url plain http to another host")
        << QByteArray() << QByteArray(R"({"geo_url": "http://geo.invalid/json/"})");
    QTest::newRow("collect_url plain http to another host")
        << QByteArray() << QByteArray(R"({"collect_url": "http://collect.invalid/mp/collect"})");
    QTest::newRow("geo_url http to a name that starts with 127")
        << QByteArray() << QByteArray(R"({"geo_url": "http://127.0.0.1.invalid/json/"})");
    QTest::newRow("collect_url with a query")
        << QByteArray() << QByteArray(R"({"collect_url": "https://collect.invalid/mp/collect?x=1"})");
    QTest::newRow("collect_url ftp") << QByteArray() << QByteArray(R"({"collect_url": "ftp://127.0.0.1/mp/collect"})");
    QTest::newRow("geo_url without a host") << QByteArray() << QByteArray(R"({"geo_url": "https:///json/"})");
    QTest::newRow("geo_url not text") << QByteArray() << QByteArray(R"({"geo_url": 5})");
    QTest::newRow("timeout_seconds zero") << QByteArray() << QByteArray(R"({"timeout_seconds": 0})");
    QTest::newRow("timeout_seconds negative") << QByteArray() << QByteArray(R"({"timeout_seconds": -3})");
    QTest::newRow("timeout_seconds too long") << QByteArray() << QByteArray(R"({"timeout_seconds": 3600})");
    QTest::newRow("timeout_seconds text") << QByteArray() << QByteArray(R"({"timeout_seconds": "5"})");
    QTest::newRow("ca_file not text") << QByteArray() << QByteArray(R"({"ca_file": true})");
    QTest::newRow("ca_file empty") << QByteArray() << QByteArray(R"({"ca_file": ""})");
    QTest::newRow("unknown member nested past the depth limit")
        << QByteArray() << "{\"comment\": " + nested_arrays(MAX_JSON_DEPTH + 1) + "}";
}

void TestAnalytics::invalid_settings_make_no_request()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, changes);
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    if (file.isNull()) {
        const ordered_json change_set = parse(changes);
        QVERIFY(change_set.is_object());
        installation.write_settings(server, cert, change_set);
    } else if (file != "<none>") {
        TempHome::write_file(installation.settings_file(), file);
    }
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    // Invalid settings stop the run before anything else: nothing is printed, nothing is sent, and
    // no state file is created.
    QVERIFY(!read_analytics_settings().has_value());
    QCOMPARE(run_usage(), QStringList());
    QCOMPARE(server.requests().size(), 0);
    QVERIFY(!installation.has_state());
}

void TestAnalytics::settings_defaults_and_limits()
{
    Installation installation;
    TempHome::write_file(installation.settings_file(),
                         QStringLiteral(R"({"measurement_id": "%1", "api_secret": "%2", "unknown": 1})")
                             .arg(MEASUREMENT_ID, API_SECRET)
                             .toUtf8());
    // Only the id and the secret are required; the unknown member is ignored.
    std::optional<AnalyticsSettings> settings = read_analytics_settings();
    QVERIFY(settings.has_value());
    QCOMPARE(settings->measurement_id, MEASUREMENT_ID);
    QCOMPARE(settings->api_secret, API_SECRET);
    QCOMPARE(settings->geo_url, QStringLiteral("https://ipapi.co/json/"));
    QCOMPARE(settings->collect_url, QStringLiteral("https://www.google-analytics.com/mp/collect"));
    QCOMPARE(settings->ca_file, QString());
    QVERIFY(settings->timeout_ms > 0 && settings->timeout_ms <= 10000);
    // The connect timeout never exceeds the total timeout.
    QVERIFY(settings->connect_timeout_ms > 0 && settings->connect_timeout_ms <= settings->timeout_ms);

    // A null geo_url falls back to the default. Plain http to the IPv6 loopback is accepted,
    // ca_file is resolved against the base path, and 0.5 s becomes 500 ms, which also caps the
    // connect timeout at 500 ms.
    TempHome::write_file(installation.settings_file(),
                         QStringLiteral(R"({"measurement_id": "%1", "api_secret": "%2", "geo_url": null, )"
                                        R"("collect_url": "http://[::1]:8080/mp/collect", "ca_file": "certs/ca.pem", )"
                                        R"("timeout_seconds": 0.5})")
                             .arg(MEASUREMENT_ID, API_SECRET)
                             .toUtf8());
    settings = read_analytics_settings();
    QVERIFY(settings.has_value());
    QCOMPARE(settings->geo_url, QStringLiteral("https://ipapi.co/json/"));
    QCOMPARE(settings->collect_url, QStringLiteral("http://[::1]:8080/mp/collect"));
    QCOMPARE(settings->ca_file, QDir(installation.path()).filePath(QStringLiteral("certs/ca.pem")));
    QCOMPARE(settings->timeout_ms, 500L);
    QCOMPARE(settings->connect_timeout_ms, 500L);
    QCOMPARE(CONFIG_PATH(), QDir(installation.path()).filePath(QStringLiteral("dock_config.json")));
}

void TestAnalytics::plain_http_to_loopback_is_allowed()
{
    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation, {"--plain"}));
    // A null ca_file is accepted; plain http goes to 127.0.0.1.
    installation.write_settings(server, cert, {{"ca_file", nullptr}});
    installation.write_state(stamps("null", R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")"));
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
    QCOMPARE(summaries(server.requests()), exchanges_for({"daily_user"}));
}

void TestAnalytics::proxy_variables_are_ignored()
{
    // A proxy from the environment would take the events elsewhere; here it
    // points where connections are refused, so only a direct exchange works.
    RefusingPort refusing;
    QVERIFY(refusing.port != 0);
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(refusing.port);
    // The proxy variables are set in both lower and upper case, except http_proxy, which is set in
    // lower case only; the no_proxy pair is removed so that it cannot exempt the loopback address.
    const QList<QByteArray> names{"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                  "no_proxy", "NO_PROXY"};
    QList<std::optional<QByteArray>> saved;
    for (const QByteArray& name : names) {
        // The previous values are saved, unset ones as nullopt, so they can be put back exactly.
        saved << (qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData())) : std::nullopt);
        if (name.toLower() == "no_proxy")
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), proxy);
    }
    // The guard restores them even when a QCOMPARE below returns early.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < names.size(); ++i) {
            if (saved[i])
                qputenv(names[i].constData(), *saved[i]);
            else
                qunsetenv(names[i].constData());
        }
    });

    Installation installation;
    LocalServer server;
    QVERIFY(start_server(server, installation));
    installation.write_settings(server, cert);
    installation.write_state(stamps("null", R"("2024-12-05T08:00:00")", R"("2024-12-05T08:00:00")"));
    set_clock(QStringLiteral("2024-12-05T09:00:00"));

    QCOMPARE(run_usage(), QStringList{success_line("daily_user")});
    QCOMPARE(summaries(server.requests()), exchanges_for({"daily_user"}));
    // The country reached the tracker through a direct exchange.
    QCOMPARE(parse(server.requests()[1].body)["events"][0]["params"]["country"], ordered_json("Brasil"));
}

// The child of unwritable_state_as_unprivileged_user: one run in the given
// program folder, with the real clock.
static int run_usage_in(const char* folder)
{
    // The parent skips the case on 77 instead of failing it.
    if (access(folder, R_OK | X_OK) != 0)
        return 77;
    set_base_path(QString::fromLocal8Bit(folder));
    // set_analytics_clock is never called in the child, so it runs on the real clock.
    track_usage();
    return 0;
}

int main(int argc, char* argv[])
{
    // Local time three hours behind UTC all year, without daylight saving,
    // so that local and UTC stamps differ in a known way.
    qputenv("TZ", "BRT3");
    // "BRT3" is a POSIX zone three hours west of UTC with no daylight-saving rule. tzset() applies
    // it before anything reads the time, in the child run as well.
    tzset();
    // Checked before QCoreApplication is made, so the child makes one run and no test runs in it.
    if (argc == 3 && std::strcmp(argv[1], "--run-usage") == 0)
        return run_usage_in(argv[2]);
    QCoreApplication app(argc, argv);
    TestAnalytics test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_analytics.moc"
