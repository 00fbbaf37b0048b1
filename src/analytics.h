#pragma once

// Usage events: at start the program reports, at most once per calendar day,
// per ISO week number and per month number, that it is in use. The stamps of
// the last events and the random user id live in the usage state file
// dock_config.json under base_path (see CONFIG_PATH).
//
// The analytics stream is identified by the installation settings file
// analytics.json under base_path (see read_analytics_settings). Without valid
// settings the run makes no request and writes nothing.

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

using ordered_json = nlohmann::ordered_json;

// The usage state file: dock_config.json in writable_data_path() (base_path,
// or the per-user data folder when the program may not write there). A
// function rather than a constant fixed at load time, because base_path can
// be pointed elsewhere after start (the tests do).
QString CONFIG_PATH();

// The installation settings file: analytics.json joined to base_path.
QString ANALYTICS_SETTINGS_PATH();

// The whole run: sends the due daily, weekly and monthly events in this order
// and stamps each one after it was handled. Any failure prints
// "Erro ao rastrear uso: <description>" and ends the run; nothing escapes.
void track_usage();

// Whether the event of `frequency` ("daily", "weekly", "monthly") is due.
// Throws AnalyticsError when the state file cannot be read or parsed or the
// stamp is not one this program writes; std::invalid_argument for another
// frequency.
bool should_send_event(const QString& frequency);

// Looks up the country and posts one event. An HTTP error status prints
// "Erro ao enviar evento '<name>': <description>" and returns normally.
// Throws HttpDeliveryError when the POST gets no answer, AnalyticsError for
// missing settings or a state file failure.
void send_usage_event(const QString& event_name);

// Writes the stamp of `frequency` with the current local time, keeping every
// other member of the state file. Throws AnalyticsError.
void update_last_event_time(const QString& frequency);

// The user id of the state file, or no value when the file has none (or a
// user_id that is not text). Without a state file, makes a new random id and
// writes a file holding only it. Throws AnalyticsError.
std::optional<QString> get_user_id();

// Replaces the state file's content by `object`, atomically, in the compact
// one-line form. Throws AnalyticsError.
void save_user_config(const ordered_json& object);

// A failure of the state file or the settings; the text names the file and
// the reason, never a setting's value.
class AnalyticsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The installation settings. analytics.json holds one object:
//   "measurement_id"  required, "G-" and ten upper-case letters or digits
//   "api_secret"      required, 22 letters, digits, "-" or "_"
//   "geo_url"         optional, the country lookup's full address
//   "collect_url"     optional, the collector's address without a query
//   "ca_file"         optional, a PEM file of trusted certificate authorities
//                     (relative to base_path) instead of the system's bundle
//   "timeout_seconds" optional, a number above 0 and at most 60: the total
//                     time-out of each exchange, also bounding the connect
// An address must be https://, or http:// to a loopback host (127.0.0.0/8,
// ::1, localhost). Unknown members are ignored; a missing file, a file that
// is not a JSON object, or any member of the wrong form makes the whole
// settings invalid.
struct AnalyticsSettings
{
    QString measurement_id;
    QString api_secret;
    QString geo_url;
    QString collect_url;
    QString ca_file;
    long connect_timeout_ms = 0;
    long timeout_ms = 0;
};

inline const QString DEFAULT_GEO_URL = QStringLiteral("https://ipapi.co/json/");
inline const QString DEFAULT_COLLECT_URL = QStringLiteral("https://www.google-analytics.com/mp/collect");
constexpr long DEFAULT_CONNECT_TIMEOUT_MS = 3000;
constexpr long DEFAULT_TIMEOUT_MS = 5000;

// The settings of analytics.json, or no value when they are absent or
// invalid. Never throws and never prints.
std::optional<AnalyticsSettings> read_analytics_settings();

// The clock of the stamps and of the payload's UTC timestamp. The tests set
// it; an empty function restores the system clock.
using AnalyticsClock = std::function<std::chrono::system_clock::time_point()>;
void set_analytics_clock(AnalyticsClock clock);
