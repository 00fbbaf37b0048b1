/*
 * Reports how often the program is used. track_usage reads the stream settings and asks
 * should_send_event about the daily, weekly and monthly frequencies; for each one due, it sends an
 * event with send_usage_event and then stamps it with update_last_event_time. The state file holds
 * the stamps and user_id: read_state parses it and save_user_config replaces it atomically. Every
 * time value comes from now(), which a clock given to set_analytics_clock can replace.
 */
#include "analytics.h"

#include "analytics_http.h"
#include "base_path.h"
#include "console.h"
#include "json_text.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTime>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// A function-local static built on first use. While it holds no function, now() falls back to the
// system clock, so setting an empty function restores that clock.
AnalyticsClock& stored_clock()
{
    static AnalyticsClock clock;
    return clock;
}

// One reading of the clock: local and UTC date and time to the second, and
// the microseconds, which QDateTime cannot hold.
struct Moment
{
    QDateTime local;
    QDateTime utc;
    int microseconds = 0;
};

Moment now()
{
    const AnalyticsClock& clock = stored_clock();
    const auto point = clock ? clock() : std::chrono::system_clock::now();
    const auto since_epoch = std::chrono::duration_cast<std::chrono::microseconds>(point.time_since_epoch()).count();
    // Floor division, so that a moment before 1970 still gets 0..999999.
    qint64 seconds = since_epoch / 1000000;
    // Example: since_epoch -1 gives seconds 0 and rest -1 under C++ truncation; the correction
    // yields second -1 and 999999 microseconds.
    qint64 rest = since_epoch % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --seconds;
    }
    return Moment{QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime),
                  QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), static_cast<int>(rest)};
}

// 2024-12-05T09:30:15.250000, or 2024-12-05T09:30:15 when the microseconds
// are zero.
QString stamp_text(const QDateTime& moment, int microseconds)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Every field is zero-padded to a fixed width, which is the form parse_stamp's pattern
    // requires when the stamp is read back.
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(),
                                     time.hour(), time.minute(), time.second());
    if (microseconds != 0)
        text += QString::asprintf(".%06d", microseconds);
    return text;
}

// A value of the state file as it may appear in an error description: JSON
// text, ASCII only, cut short.
QString quoted_value(const ordered_json& value)
{
    QString text = QString::fromStdString(value.dump(-1, ' ', true, ordered_json::error_handler_t::replace));
    // A 70-character text becomes its first 57 characters plus "...", 60 in all; a text of 60 or
    // fewer is kept whole.
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return text;
}

// The stamp's date. Only the two forms this program writes are accepted.
QDate parse_stamp(const QString& key, const ordered_json& value)
{
    // A number, object or any other non-string stamp is reported as an AnalyticsError rather than
    // treated as due.
    if (!value.is_string())
        throw AnalyticsError(QStringLiteral("'%1' não é um texto: %2").arg(key, quoted_value(value)).toStdString());
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]{6})?$"));
    const QRegularExpressionMatch match = form.match(QString::fromStdString(value.get_ref<const std::string&>()));
    if (match.hasMatch()) {
        // The pattern checks only digit counts. The constructors then leave an invalid QDate or
        // QTime for values such as 2024-02-30 or hour 24, which fall through to the error.
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        // The time is built only to be validated: the result keeps just the date, and the fraction
        // is never read.
        if (date.isValid() && time.isValid())
            return date;
    }
    throw AnalyticsError(
        QStringLiteral("'%1' não é uma data e hora válida: %2").arg(key, quoted_value(value)).toStdString());
}

// The state file's object, or no value when the file does not exist.
std::optional<ordered_json> read_state()
{
    const QString path = CONFIG_PATH();
    // A missing file is the one case with no error. should_send_event then reports due,
    // update_last_event_time starts from an empty object, and get_user_id creates the file.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AnalyticsError(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AnalyticsError(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()).toStdString());
    std::string error;
    ordered_json state = parse_json_text(bytes, &error);
    // The text that parse_json_text places in error is carried into the message.
    if (state.is_discarded())
        throw AnalyticsError(QStringLiteral("%1 não é um JSON válido: %2").arg(path, QString::fromStdString(error)).toStdString());
    if (!state.is_object())
        throw AnalyticsError(QStringLiteral("%1 não contém um objeto JSON").arg(path).toStdString());
    return state;
}

// One line, ", " between members and ": " after keys, ASCII with \u escapes.
std::string compact_json(const ordered_json& value)
{
    // With indent 0, dump still breaks lines and puts ": " after keys, and by default it throws on
    // invalid UTF-8. Example: {"a":1,"b":[2,3]} dumps as {\n"a": 1,\n"b": [\n2,\n3\n]\n} and
    // leaves this loop as {"a": 1, "b": [2, 3]}.
    const std::string text = value.dump(0, ' ', true);
    std::string compact;
    compact.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A line break inside a string is always escaped: every one here
        // comes from the layout.
        if (text[i] == '\n')
            continue;
        compact.push_back(text[i]);
        // A comma inside a string never gains a space, because a raw line break can never follow
        // it.
        if (text[i] == ',' && i + 1 < text.size() && text[i + 1] == '\n')
            compact.push_back(' ');
    }
    return compact;
}

struct Frequency
{
    const char* name;
    const char* event;
};

// Each frequency name maps to the event sent when it is due, and the array order sets the order in
// which track_usage checks and sends.
constexpr std::array<Frequency, 3> FREQUENCIES{{
    {"daily", "daily_user"},
    {"weekly", "weekly_user"},
    {"monthly", "monthly_user"},
}};

std::string stamp_key(const QString& frequency)
{
    // "daily" becomes "last_daily_event". Any name other than these three throws
    // std::invalid_argument, not AnalyticsError.
    for (const Frequency& known : FREQUENCIES) {
        if (frequency == QLatin1String(known.name))
            return "last_" + frequency.toStdString() + "_event";
    }
    throw std::invalid_argument("frequência desconhecida: " + frequency.toStdString());
}

// The four facts about the system sent with each event.
struct SystemFacts
{
    QString os;
    QString os_version;
    QString platform;
    QString architecture;
};

QString or_unknown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

SystemFacts system_facts()
{
    const QString kernel = QSysInfo::kernelType();
    QString os;
    if (kernel == QLatin1String("winnt"))
        os = QStringLiteral("Windows");
    else if (kernel == QLatin1String("darwin"))
        os = QStringLiteral("macOS");
    else if (!kernel.isEmpty())
        os = kernel.left(1).toUpper() + kernel.mid(1); // "linux" -> "Linux", "freebsd" -> "Freebsd"
    // Windows and macOS are known by their product version ("10", "14.2");
    // elsewhere the distribution's version says little and the kernel's
    // release is what is asked for.
    const QString version = (os == QLatin1String("Windows") || os == QLatin1String("macOS"))
        ? QSysInfo::productVersion()
        : QSysInfo::kernelVersion();
    // "Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64",
    // "Windows 10 Version 22H2; Windows 10.0.19045".
    const QString platform = QSysInfo::prettyProductName() + QStringLiteral("; ") + or_unknown(os)
        + QLatin1Char(' ') + QSysInfo::kernelVersion();
    // os, version and architecture fall back to "Unknown" when empty. platform always carries the
    // "; " separator and the kernel version, so it is never empty.
    return SystemFacts{or_unknown(os), or_unknown(version), platform, or_unknown(QSysInfo::currentCpuArchitecture())};
}

HttpOptions http_options(const AnalyticsSettings& settings)
{
    HttpOptions options;
    options.ca_file = settings.ca_file;
    options.connect_timeout_ms = settings.connect_timeout_ms;
    options.timeout_ms = settings.timeout_ms;
    return options;
}

// The caller's country from the lookup service; "Unknown" on any failure.
ordered_json lookup_country(const AnalyticsSettings& settings)
{
    try {
        // The status is not looked at: a body with the member is enough.
        const HttpAnswer answer = http_get(settings.geo_url.toUtf8(), http_options(settings));
        const ordered_json body = parse_json_text(answer.body);
        if (body.is_object()) {
            const auto country = body.find("country_name");
            // The member is returned whatever its JSON type, string or not, and is sent unchanged
            // as the event's country.
            if (country != body.end())
                return *country;
        }
    } catch (...) {
        // A lookup failure never stops the event.
    }
    return "Unknown";
}

QString standard_reason(long status)
{
    switch (status) {
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 402: return QStringLiteral("Payment Required");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 406: return QStringLiteral("Not Acceptable");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Timeout");
    case 409: return QStringLiteral("Conflict");
    case 410: return QStringLiteral("Gone");
    case 411: return QStringLiteral("Length Required");
    case 412: return QStringLiteral("Precondition Failed");
    case 413: return QStringLiteral("Content Too Large");
    case 414: return QStringLiteral("URI Too Long");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 416: return QStringLiteral("Range Not Satisfiable");
    case 417: return QStringLiteral("Expectation Failed");
    case 421: return QStringLiteral("Misdirected Request");
    case 422: return QStringLiteral("Unprocessable Content");
    case 425: return QStringLiteral("Too Early");
    case 426: return QStringLiteral("Upgrade Required");
    case 428: return QStringLiteral("Precondition Required");
    case 429: return QStringLiteral("Too Many Requests");
    case 431: return QStringLiteral("Request Header Fields Too Large");
    case 451: return QStringLiteral("Unavailable For Legal Reasons");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    case 505: return QStringLiteral("HTTP Version Not Supported");
    case 507: return QStringLiteral("Insufficient Storage");
    case 508: return QStringLiteral("Loop Detected");
    case 511: return QStringLiteral("Network Authentication Required");
    // A status outside this table, such as 418 or any 2xx, gives an empty reason, and the
    // description then shows the number alone.
    default: return {};
    }
}

// "HTTP 500 Internal Server Error": the status and the server's reason, or
// the standard one when the server gave none (HTTP/2 never does).
QString status_description(const HttpAnswer& answer, const AnalyticsSettings& settings)
{
    QString reason = answer.reason;
    // The collector has seen the query; it must not get the secret into the log.
    if (reason.contains(settings.api_secret) || reason.contains(settings.measurement_id))
        reason.clear();
    // Example: status 503 with no usable reason gives "HTTP 503 Service Unavailable", while status
    // 499 gives just "HTTP 499".
    if (reason.isEmpty())
        reason = standard_reason(answer.status);
    QString text = QStringLiteral("HTTP %1").arg(answer.status);
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    return text;
}

bool is_loopback_host(const QString& host)
{
    // QUrl::host() gives an IPv6 address without brackets, so "::1" is compared bare.
    if (host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return true;
    static const QRegularExpression ipv4(
        QStringLiteral("^127\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = ipv4.match(host);
    if (!match.hasMatch())
        return false;
    for (int part = 1; part <= 3; ++part) {
        if (match.captured(part).toInt() > 255)
            return false;
    }
    return true;
}

// The URL to hand to libcurl, or no value when the address is refused.
std::optional<QString> checked_url(const ordered_json& value, bool query_allowed)
{
    if (!value.is_string())
        return std::nullopt;
    const QUrl url(QString::fromStdString(value.get_ref<const std::string&>()), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || url.hasFragment())
        return std::nullopt;
    // The collect URL may not carry a query because send_usage_event appends its own
    // "?measurement_id=..."; the geo URL may carry one.
    if (!query_allowed && url.hasQuery())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Plain HTTP only where nothing leaves the machine.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && is_loopback_host(url.host())))
        return std::nullopt;
    return QString::fromLatin1(url.toEncoded());
}

// A missing, non-string or non-matching member all give no value, and read_analytics_settings
// treats each case alike.
std::optional<QString> checked_text(const ordered_json& object, const char* key, const QRegularExpression& form)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(member->get_ref<const std::string&>());
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return text;
}

// An optional member: absent and null mean "use the default".
const ordered_json* optional_member(const ordered_json& object, const char* key)
{
    const auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return nullptr;
    return &*member;
}

} // namespace

QString CONFIG_PATH()
{
    // The state file lives under writable_data_path, while the settings file is found through
    // join_base_path, so the two may sit in different folders.
    return QDir(writable_data_path()).filePath(QStringLiteral("dock_config.json"));
}

QString ANALYTICS_SETTINGS_PATH()
{
    return join_base_path(QStringLiteral("analytics.json"));
}

void set_analytics_clock(AnalyticsClock clock)
{
    stored_clock() = std::move(clock);
}

std::optional<AnalyticsSettings> read_analytics_settings()
{
    // Every fault gives no value: an absent file, bad JSON, a bad member or a thrown exception.
    // track_usage then does nothing, and send_usage_event raises AnalyticsError.
    try {
        QFile file(ANALYTICS_SETTINGS_PATH());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        const ordered_json object = parse_json_text(bytes);
        if (!object.is_object())
            return std::nullopt;

        static const QRegularExpression measurement_form(QStringLiteral("^G-[A-Z0-9]{10}$"));
        static const QRegularExpression secret_form(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
        AnalyticsSettings settings;
        const std::optional<QString> measurement_id = checked_text(object, "measurement_id", measurement_form);
        const std::optional<QString> api_secret = checked_text(object, "api_secret", secret_form);
        if (!measurement_id || !api_secret)
            return std::nullopt;
        settings.measurement_id = *measurement_id;
        settings.api_secret = *api_secret;

        settings.geo_url = DEFAULT_GEO_URL;
        // An absent or null URL keeps the default. A URL that is present but refused rejects the
        // whole settings file instead of falling back.
        if (const ordered_json* value = optional_member(object, "geo_url")) {
            const std::optional<QString> url = checked_url(*value, true);
            if (!url)
                return std::nullopt;
            settings.geo_url = *url;
        }
        settings.collect_url = DEFAULT_COLLECT_URL;
        if (const ordered_json* value = optional_member(object, "collect_url")) {
            const std::optional<QString> url = checked_url(*value, false);
            if (!url)
                return std::nullopt;
            settings.collect_url = *url;
        }
        if (const ordered_json* value = optional_member(object, "ca_file")) {
            // An empty or non-string ca_file rejects the whole settings file; a valid one is
            // passed through join_base_path.
            if (!value->is_string() || value->get_ref<const std::string&>().empty())
                return std::nullopt;
            settings.ca_file = join_base_path(QString::fromStdString(value->get_ref<const std::string&>()));
        }
        settings.connect_timeout_ms = DEFAULT_CONNECT_TIMEOUT_MS;
        settings.timeout_ms = DEFAULT_TIMEOUT_MS;
        if (const ordered_json* value = optional_member(object, "timeout_seconds")) {
            if (!value->is_number())
                return std::nullopt;
            const double seconds = value->get<double>();
            if (!(seconds > 0 && seconds <= 60))
                return std::nullopt;
            // Example: 2.5 gives 2500 ms, and 0.0001 rounds to 0 and is raised to 1 ms. The
            // connect timeout can only be lowered to the total timeout, never raised.
            settings.timeout_ms = std::max(1L, std::lround(seconds * 1000));
            settings.connect_timeout_ms = std::min(settings.connect_timeout_ms, settings.timeout_ms);
        }
        return settings;
    } catch (...) {
        return std::nullopt;
    }
}

void track_usage()
{
    try {
        // Without the stream's identifiers there is nothing to report to.
        if (!read_analytics_settings())
            return;
        // The event is sent before the stamp is written, so a send that throws leaves the
        // frequency due for the next run and also ends the loop, skipping later frequencies. A 4xx
        // or 5xx answer does not throw, so that frequency is stamped anyway.
        for (const Frequency& frequency : FREQUENCIES) {
            if (should_send_event(QLatin1String(frequency.name))) {
                send_usage_event(QLatin1String(frequency.event));
                update_last_event_time(QLatin1String(frequency.name));
            }
        }
    } catch (const std::exception& error) {
        // An exception derived from std::exception prints its text, and anything else prints a
        // fixed message, so nothing escapes to the caller.
        print_line(QStringLiteral("Erro ao rastrear uso: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        print_line(QStringLiteral("Erro ao rastrear uso: erro desconhecido"));
    }
}

bool should_send_event(const QString& frequency)
{
    // The key is built first, so an unknown frequency throws before the file is touched.
    const std::string key = stamp_key(frequency);
    const std::optional<ordered_json> state = read_state();
    if (!state)
        return true;
    const auto member = state->find(key);
    // An absent stamp, a null one or "" counts as never sent and is due; any other value must
    // parse, or the test throws.
    if (member == state->end() || member->is_null() || (member->is_string() && member->get_ref<const std::string&>().empty()))
        return true;
    const QDate last = parse_stamp(QString::fromStdString(key), *member);
    const QDate today = now().local.date();
    // Example: a stamp of 2024-11-30 checked on 2024-12-05 is due for all three frequencies,
    // because the days differ, the ISO weeks are 48 and 49, and the months are 11 and 12.
    if (frequency == QLatin1String("daily"))
        return last != today;
    if (frequency == QLatin1String("weekly"))
        return last.weekNumber() != today.weekNumber(); // ISO weeks; the years are not compared
    return last.month() != today.month(); // the years are not compared
}

void send_usage_event(const QString& event_name)
{
    const std::optional<AnalyticsSettings> settings = read_analytics_settings();
    if (!settings)
        throw AnalyticsError("as configurações de análise estão ausentes ou inválidas");

    // When no state file exists, get_user_id creates one with a fresh id before anything is sent.
    const std::optional<QString> user_id = get_user_id();
    const SystemFacts facts = system_facts();
    const ordered_json country = lookup_country(*settings);

    // Both identifiers need no escaping: their forms were checked.
    const QByteArray url = (settings->collect_url + QStringLiteral("?measurement_id=") + settings->measurement_id
                            + QStringLiteral("&api_secret=") + settings->api_secret)
                               .toUtf8();
    // The event timestamp is UTC with a trailing Z, unlike the local-time stamps kept in the state
    // file.
    const Moment moment = now();
    ordered_json payload;
    payload["client_id"] = user_id ? ordered_json(user_id->toStdString()) : ordered_json(nullptr);
    payload["events"] = ordered_json::array({ordered_json{
        {"name", event_name.toStdString()},
        {"params",
         ordered_json{
             {"engagement_time_msec", "1000"},
             {"os", facts.os.toStdString()},
             {"os_version", facts.os_version.toStdString()},
             {"platform", facts.platform.toStdString()},
             {"architecture", facts.architecture.toStdString()},
             {"country", country},
             {"timestamp", (stamp_text(moment.utc, moment.microseconds) + QLatin1Char('Z')).toStdString()},
         }},
    }});

    const HttpAnswer answer = http_post_json(url, QByteArray::fromStdString(compact_json(payload)), http_options(*settings));
    // Only a status from 400 to 599 counts as a failure, and it is printed, not thrown; any other
    // status, 3xx included, prints success.
    if (answer.status >= 400 && answer.status <= 599) {
        print_line(QStringLiteral("Erro ao enviar evento '") + event_name + QStringLiteral("': ")
                   + status_description(answer, *settings));
        return;
    }
    print_line(QStringLiteral("Evento '") + event_name + QStringLiteral("' enviado com sucesso!"));
}

void update_last_event_time(const QString& frequency)
{
    const std::string key = stamp_key(frequency);
    // A missing file starts from an empty object. ordered_json keeps every other member in place,
    // an existing key keeps its position, and a new key is appended last.
    ordered_json state = read_state().value_or(ordered_json::object());
    const Moment moment = now();
    // The stamp is in local time, such as 2024-12-05T09:30:15.250000, which matches
    // should_send_event comparing local dates.
    state[key] = stamp_text(moment.local, moment.microseconds).toStdString();
    save_user_config(state);
}

std::optional<QString> get_user_id()
{
    // An existing file is only read. An absent or null user_id yields no value and is not filled
    // in, and a non-string one throws.
    if (const std::optional<ordered_json> state = read_state()) {
        const auto member = state->find("user_id");
        if (member == state->end() || member->is_null())
            return std::nullopt;
        if (!member->is_string())
            throw AnalyticsError(QStringLiteral("'user_id' não é um texto: %1").arg(quoted_value(*member)).toStdString());
        return QString::fromStdString(member->get_ref<const std::string&>());
    }
    // An id is created only when no file exists: a random UUID without braces, saved as the sole
    // member of a new file.
    const QString user_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    save_user_config(ordered_json{{"user_id", user_id.toStdString()}});
    return user_id;
}

void save_user_config(const ordered_json& object)
{
    const QString path = CONFIG_PATH();
    // compact_json runs before any file is opened, so a dump that throws leaves the old file
    // untouched.
    const QByteArray bytes = QByteArray::fromStdString(compact_json(object));
    // Temporary file and rename in the same folder: a crash never leaves a
    // half-written file. QSaveFile refuses an existing file that is not
    // writable, so such a file is never replaced behind its owner's back.
    // The per-user data folder of an installed program may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // If any step below fails, the error is thrown before the rename takes place, and the existing
    // file stays as it was.
    QSaveFile file(path);
    // commit() ignores a failed flush of the write buffer (a full disk) and
    // would rename the cut-off file over the good one: flush first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw AnalyticsError(
            QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()).toStdString());
}
