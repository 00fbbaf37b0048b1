// The lock file's content as a crashed run, another program or a hand edit
// may have left it: the guard must read an ID only from a whole decimal
// number and decide from it without asking about IDs it must not ask about.
// No real process is ever queried or signalled here: the process test is a
// stand-in, and the real query only sees IDs it refuses before the system.

#include "fuzz_support.h"

#include "singleton_checker.h"

#include <QString>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr long long OWN_PID = 4242;

// The text a correct reading must have found: trimmed, an optional sign and
// ASCII digits only, and no decoding error (checked by the round trip).
bool looks_like_number(const QString& trimmed)
{
    qsizetype start = (trimmed.startsWith(u'+') || trimmed.startsWith(u'-')) ? 1 : 0;
    if (trimmed.size() <= start)
        return false;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return false;
    }
    return true;
}

// The decimal form of the number the text spells, without sign noise.
QString canonical_number(const QString& trimmed)
{
    const bool negative = trimmed.startsWith(u'-');
    QString digits = trimmed.mid((negative || trimmed.startsWith(u'+')) ? 1 : 0);
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits == QStringLiteral("0"))
        return digits;
    return negative ? QStringLiteral("-") + digits : digits;
}

void check_parse(const QByteArray& input)
{
    const std::optional<long long> pid = parse_lock_pid(input);
    // A byte-order mark before the text is no part of it.
    const QByteArray text = input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input;
    const QString decoded = QString::fromUtf8(text);
    const bool valid_utf8 = decoded.toUtf8() == text;
    const QString trimmed = decoded.trimmed();

    if (pid) {
        // Only a whole number in valid text gives an ID, and it is that number.
        FUZZ_CHECK(valid_utf8);
        FUZZ_CHECK(looks_like_number(trimmed));
        FUZZ_CHECK(QString::number(*pid) == canonical_number(trimmed));
    } else if (valid_utf8 && looks_like_number(trimmed)) {
        // A number is refused only when it does not fit a 64-bit ID.
        const QString number = canonical_number(trimmed);
        const bool negative = number.startsWith(u'-');
        const QString digits = negative ? number.mid(1) : number;
        const QString limit = negative ? QStringLiteral("9223372036854775808") : QStringLiteral("9223372036854775807");
        FUZZ_CHECK(digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit));
    }

    // What this program writes it reads back.
    if (pid)
        FUZZ_CHECK(parse_lock_pid(QByteArray::number(*pid)) == pid);
}

void check_judgement(const QByteArray& input)
{
    const std::optional<long long> pid = parse_lock_pid(input);
    int questions = 0;
    const bool answer = !input.isEmpty() && (static_cast<unsigned char>(input.back()) & 1);
    const auto stand_in = [&](long long asked) {
        ++questions;
        FUZZ_CHECK(pid && asked == *pid && asked != OWN_PID);
        return answer;
    };
    const LockVerdict verdict = judge_lock(pid, OWN_PID, stand_in);
    if (!pid) {
        FUZZ_CHECK(verdict == LockVerdict::unreadable && questions == 0);
    } else if (*pid == OWN_PID) {
        FUZZ_CHECK(verdict == LockVerdict::own && questions == 0);
    } else {
        FUZZ_CHECK(questions == 1);
        FUZZ_CHECK(verdict == (answer ? LockVerdict::other_running : LockVerdict::other_ended));
    }

    // IDs that are no process's ID never reach the system (kill() would read
    // 0 and negative ones as process groups): the query refuses them itself.
    if (pid && (*pid <= 0 || *pid > INT_MAX)) {
        QString error;
        FUZZ_CHECK(query_process(*pid, error) == ProcessState::unknown);
        FUZZ_CHECK(!error.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::silence_log();
    fuzz_support::start_qt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    check_parse(input);
    check_judgement(input);
    return 0;
}
