// The usage state file dock_config.json as anything may have left it: the
// due test and the stamping must either work or fail with AnalyticsError
// (which ends the run cleanly), never crash, and a failed step must leave
// the file as it was. Only the state functions run: no request is made.

#include "fuzz_support.h"

#include "analytics.h"
#include "base_path.h"
#include "json_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

QString state_path;

const char* const FREQUENCIES[] = {"daily", "weekly", "monthly"};

// Every input sees the same moment, so that a stamp just written is "today".
const char* const NOW_STAMP = "2024-12-05T09:30:15.250000";

std::chrono::system_clock::time_point fixed_now()
{
    const QDateTime local(QDate(2024, 12, 5), QTime(9, 30, 15), Qt::LocalTime);
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch() + 250));
}

std::string stamp_key(const char* frequency)
{
    return std::string("last_") + frequency + "_event";
}

// The due test's answer, or no value when it failed the documented way.
std::optional<bool> due(const char* frequency)
{
    try {
        return should_send_event(QString::fromLatin1(frequency));
    } catch (const AnalyticsError&) {
        return std::nullopt;
    }
}

bool is_blank(const ordered_json& state, const std::string& key)
{
    const auto member = state.find(key);
    return member == state.end() || member->is_null() || (member->is_string() && member->get<std::string>().empty());
}

void check_due_tests(const std::optional<ordered_json>& state, const QByteArray& input)
{
    for (const char* frequency : FREQUENCIES) {
        const std::optional<bool> answer = due(frequency);
        if (!state)
            FUZZ_CHECK(!answer); // a file that is no JSON object stops the run
        else if (is_blank(*state, stamp_key(frequency)))
            FUZZ_CHECK(answer && *answer);
    }
    FUZZ_CHECK(fuzz_support::read_file(state_path) == input); // reading never writes
}

void check_user_id(const std::optional<ordered_json>& state, const QByteArray& input)
{
    std::optional<std::optional<QString>> user_id;
    try {
        user_id = get_user_id();
    } catch (const AnalyticsError&) {
    }
    FUZZ_CHECK(fuzz_support::read_file(state_path) == input); // an existing file is not changed
    if (!state) {
        FUZZ_CHECK(!user_id);
        return;
    }
    const auto member = state->find("user_id");
    if (member == state->end() || member->is_null())
        FUZZ_CHECK(user_id && !*user_id);
    else if (member->is_string())
        FUZZ_CHECK(user_id && *user_id && (*user_id)->toStdString() == member->get<std::string>());
    else
        FUZZ_CHECK(!user_id);
}

// The object the stamping must leave: every member kept in its place, the
// stamp set, a new stamp appended at the end.
ordered_json stamped(ordered_json state, const char* frequency)
{
    state[stamp_key(frequency)] = NOW_STAMP;
    return state;
}

void check_stamping(std::optional<ordered_json> state, const QByteArray& input)
{
    for (const char* frequency : FREQUENCIES) {
        bool written = true;
        try {
            update_last_event_time(QString::fromLatin1(frequency));
        } catch (const AnalyticsError&) {
            written = false;
        }
        const QByteArray after = fuzz_support::read_file(state_path);
        if (!state) {
            FUZZ_CHECK(!written && after == input); // the file is not repaired
            continue;
        }
        FUZZ_CHECK(written);
        // One line of ASCII, compact, nothing after the closing brace.
        FUZZ_CHECK(!after.isEmpty() && !after.contains('\n') && after.endsWith('}'));
        FUZZ_CHECK(std::all_of(after.cbegin(), after.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        const ordered_json reread = ordered_json::parse(after.cbegin(), after.cend(), nullptr, false);
        state = stamped(*state, frequency);
        FUZZ_CHECK(!reread.is_discarded() && reread == *state);
        FUZZ_CHECK(reread.dump() == state->dump()); // same members in the same order
        // A stamp just written is not due again.
        const std::optional<bool> answer = due(frequency);
        FUZZ_CHECK(answer && !*answer);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::silence_log();
    fuzz_support::start_qt(argc, argv);
    const QString scratch = fuzz_support::make_scratch_folder();
    fuzz_support::remove_at_exit(scratch);
    set_base_path(scratch);
    state_path = CONFIG_PATH();
    set_analytics_clock(fixed_now);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz_support::write_file(state_path, input);

    std::optional<ordered_json> state;
    ordered_json parsed = fuzz_support::expected_json(input, MAX_JSON_DEPTH);
    if (!parsed.is_discarded() && parsed.is_object())
        state = std::move(parsed);

    check_due_tests(state, input);
    check_user_id(state, input);
    check_stamping(state, input);
    return 0;
}
