#include "desktop_entry.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString MAIN_GROUP = QStringLiteral("[Desktop Entry]");

// Characters that make an Exec argument need quotes.
const QString RESERVED = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters that need a backslash inside quotes.
const QString ESCAPED_IN_QUOTES = QStringLiteral("\"`$\\");

// The locale names to try, most specific first (lang_COUNTRY.ENCODING@MODIFIER
// loses its encoding, then the country and the modifier in turn).
QStringList locale_candidates(const QString& locale)
{
    QString name = locale;
    QString modifier;
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = name.mid(at + 1);
        name.truncate(at);
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    QString language = name;
    QString country;
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        language = name.left(underscore);
        country = name.mid(underscore + 1);
    }
    QStringList candidates;
    if (language.isEmpty())
        return candidates;
    if (!country.isEmpty() && !modifier.isEmpty())
        candidates << language + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    if (!country.isEmpty())
        candidates << language + QLatin1Char('_') + country;
    if (!modifier.isEmpty())
        candidates << language + QLatin1Char('@') + modifier;
    candidates << language;
    return candidates;
}

// Without the blanks, tabs and carriage returns around it; other white space
// (a no-break space, say) is part of the value.
QString trimmed_ascii(const QString& text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The same for the bytes of a line.
QByteArrayView trimmed_ascii(QByteArrayView text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

namespace {

// A value decoded as a part of the whole file: a byte-order mark at its
// start is a character there, not a mark to drop as at the file's start,
// and a sequence cut short at its end is a replacement character.
QString decoded_inside_text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

DesktopEntry DesktopEntry::parse_keys(const QByteArray& text, const QByteArrayList& keys)
{
    // Lines, "=" and the blanks trimmed are ASCII, which UTF-8 never uses
    // inside a character: the bytes split as the decoded text would.
    DesktopEntry entry;
    bool in_main_group = false;
    // A byte-order mark is no part of the first line, as decoding drops it.
    qsizetype start = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = trimmed_ascii(QByteArrayView(text).sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            in_main_group = line == QByteArrayView("[Desktop Entry]");
            continue;
        }
        if (!in_main_group)
            continue;
        const auto equals = std::find(line.begin(), line.end(), '=');
        if (equals == line.begin() || equals == line.end())
            continue;
        const QByteArrayView key = trimmed_ascii(QByteArrayView(line.begin(), equals));
        const auto is_key = [key](const QByteArray& wanted) { return key == wanted; };
        if (key.isEmpty() || std::none_of(keys.cbegin(), keys.cend(), is_key))
            continue;
        const QString name = QString::fromUtf8(key);
        if (!entry.values.contains(name))
            entry.values.insert(name, unescape_desktop_value(decoded_inside_text(
                                          trimmed_ascii(QByteArrayView(equals + 1, line.end())))));
    }
    return entry;
}

DesktopEntry DesktopEntry::parse(const QByteArray& text)
{
    DesktopEntry entry;
    bool in_main_group = false;
    for (const QString& raw_line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = trimmed_ascii(raw_line);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            in_main_group = line == MAIN_GROUP;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!in_main_group || equals <= 0)
            continue;
        const QString key = trimmed_ascii(line.left(equals));
        // The first of a repeated key counts.
        if (!key.isEmpty() && !entry.values.contains(key))
            entry.values.insert(key, unescape_desktop_value(trimmed_ascii(line.mid(equals + 1))));
    }
    return entry;
}

bool DesktopEntry::has(const QString& key) const
{
    return values.contains(key);
}

QString DesktopEntry::value(const QString& key) const
{
    return values.value(key);
}

QString DesktopEntry::localized_value(const QString& key, const QString& locale) const
{
    for (const QString& candidate : locale_candidates(locale)) {
        const QString localized = key + QLatin1Char('[') + candidate + QLatin1Char(']');
        if (values.contains(localized))
            return values.value(localized);
    }
    return values.value(key);
}

bool DesktopEntry::is_true(const QString& key) const
{
    return values.value(key) == QLatin1String("true");
}

QString unescape_desktop_value(const QString& raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's': value += QLatin1Char(' '); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case '\\': value += QLatin1Char('\\'); break;
        default:
            // Not a string escape: left for the Exec quoting to read.
            value += c;
            value += next;
        }
    }
    return value;
}

QString escape_desktop_value(const QString& value)
{
    QString raw;
    raw.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': raw += QStringLiteral("\\\\"); break;
        case '\n': raw += QStringLiteral("\\n"); break;
        case '\t': raw += QStringLiteral("\\t"); break;
        case '\r': raw += QStringLiteral("\\r"); break;
        default: raw += c;
        }
    }
    // Blanks at either end would be trimmed away by a reader.
    if (raw.endsWith(QLatin1Char(' ')))
        raw.replace(raw.size() - 1, 1, QStringLiteral("\\s"));
    if (raw.startsWith(QLatin1Char(' ')))
        raw.replace(0, 1, QStringLiteral("\\s"));
    return raw;
}

std::optional<QStringList> split_exec(const QString& exec, const QString& name, const QString& icon,
                                      const QString& file)
{
    QStringList arguments;
    QString current;
    bool quoted_word = false; // an explicit "" is an argument, a vanished %U is not
    bool in_quotes = false;
    const auto end_word = [&] {
        if (!current.isEmpty() || quoted_word)
            arguments << current;
        current.clear();
        quoted_word = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Field codes count inside quotes too, as GLib's launcher reads them.
        if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            switch (code.unicode()) {
            case '%': current += QLatin1Char('%'); break;
            case 'c': current += name; break;
            case 'k': current += file; break;
            case 'i':
                // "--icon" and the icon are two arguments of their own.
                if (!icon.isEmpty() && !in_quotes) {
                    end_word();
                    arguments << QStringLiteral("--icon") << icon;
                }
                break;
            default:
                break; // files, URLs and the deprecated codes: nothing is passed
            }
        } else if (in_quotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && ESCAPED_IN_QUOTES.contains(exec[i + 1]))
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                in_quotes = false;
            else
                current += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            end_word();
        } else if (c == QLatin1Char('"')) {
            in_quotes = true;
            quoted_word = true;
        } else {
            current += c;
        }
    }
    if (in_quotes)
        return std::nullopt;
    end_word();
    return arguments;
}

QString quote_exec_argument(const QString& argument)
{
    QString doubled = argument;
    doubled.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needs_quotes = argument.isEmpty()
        || std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return RESERVED.contains(c); });
    if (!needs_quotes)
        return doubled;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : doubled) {
        if (ESCAPED_IN_QUOTES.contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

bool exec_points_at(const QString& exec, const QString& own_executable,
                    const std::function<QString(const QString&)>& find_in_path)
{
    const std::optional<QStringList> words = split_exec(exec);
    if (!words || words->isEmpty() || words->first().isEmpty())
        return false;
    QString program = words->first();
    if (!program.contains(QLatin1Char('/')))
        program = find_in_path(program);
    if (program.isEmpty())
        return false;
    const QString canonical = QFileInfo(program).canonicalFilePath();
    return !canonical.isEmpty() && canonical == own_executable;
}
