// A freedesktop .desktop file, as the dock reads it: an application dropped
// from the menu and the user's autostart file. Besides surviving any text,
// what the program writes must read back as it was meant: values through
// their escapes, Exec arguments through their quoting.

#include "fuzz_support.h"

#include "desktop_entry.h"

#include <cstddef>
#include <cstdint>

namespace {

QString exec_line(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << quote_exec_argument(argument);
    return quoted.join(u' ');
}

void check_file(const QByteArray& text)
{
    const DesktopEntry entry = DesktopEntry::parse(text);
    for (auto it = entry.values.cbegin(); it != entry.values.cend(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty());
        FUZZ_CHECK(!it.key().contains(u'='));
    }
    // The keys the menu's index reads, read alone, are what the whole
    // entry holds for them.
    const QByteArrayList keys = {"Type", "Hidden", "TryExec", "Exec", "Icon"};
    const DesktopEntry chosen = DesktopEntry::parse_keys(text, keys);
    for (const QByteArray& key : keys) {
        const QString name = QString::fromLatin1(key);
        FUZZ_CHECK(chosen.has(name) == entry.has(name));
        FUZZ_CHECK(chosen.value(name) == entry.value(name));
    }
    FUZZ_CHECK(chosen.values.size() <= keys.size());
    // Whatever Exec says, arguments that split once split the same again
    // once written back.
    const std::optional<QStringList> words = split_exec(entry.value(QStringLiteral("Exec")));
    if (words)
        FUZZ_CHECK(split_exec(exec_line(*words)) == words);
}

void check_written(const QString& text)
{
    // The text as a value of its own line.
    const QByteArray line = "[Desktop Entry]\nComment=" + escape_desktop_value(text).toUtf8() + "\n";
    FUZZ_CHECK(DesktopEntry::parse(line).value(QStringLiteral("Comment")) == text);

    // The text as two Exec arguments, written as the autostart file is.
    qsizetype half = text.size() / 2;
    if (half > 0 && text[half - 1].isHighSurrogate())
        --half; // never between the halves of one character
    const QStringList arguments = {text.left(half), text.mid(half)};
    const QByteArray exec = "[Desktop Entry]\nExec=" + escape_desktop_value(exec_line(arguments)).toUtf8() + "\n";
    FUZZ_CHECK(split_exec(DesktopEntry::parse(exec).value(QStringLiteral("Exec"))) == arguments);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start_qt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    check_file(input);
    // Text the program writes is valid Unicode: what UTF-8 decoding gives.
    check_written(QString::fromUtf8(input));
    return 0;
}
