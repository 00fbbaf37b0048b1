/*
 * Checks that parse_json_text accepts text nested exactly MAX_JSON_DEPTH deep and refuses anything
 * deeper, including text deep enough to break a parser that recurses. It also checks the error
 * text reported for a refusal. Two further checks cover QDataStream: ordered_json values travel
 * through it inside a QVariant with their key order kept, and refused text read from a stream
 * marks the stream corrupt and leaves a null value.
 */
#include "json_text.h"
#include "support.h"

#include <QVariant>
#include <QtTest>

#include <string>

using ordered_json = nlohmann::ordered_json;

namespace {

// `levels` objects nested in one another: {"a": {"a": ... {} ...}}.
QByteArray nested_objects(int levels)
{
    // For 3 levels the loop adds `{"a": ` twice, then `{}` and two closing braces: `{"a": {"a":
    // {}}}`; 1 level gives just `{}`.
    QByteArray text;
    for (int level = 1; level < levels; ++level)
        text += "{\"a\": ";
    return text + "{}" + QByteArray(levels - 1, '}');
}

} // namespace

class TestJsonText : public QObject
{
    Q_OBJECT

private slots:
    void depth_limit_data();
    void depth_limit();
    void deep_text_names_the_limit();
    void variant_round_trip_through_a_stream();
    void refused_text_in_a_stream_is_corrupt_data();
};

void TestJsonText::depth_limit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("arrays at the limit") << nested_arrays(MAX_JSON_DEPTH) << true;
    QTest::newRow("arrays one past it") << nested_arrays(MAX_JSON_DEPTH + 1) << false;
    QTest::newRow("objects at the limit") << nested_objects(MAX_JSON_DEPTH) << true;
    QTest::newRow("objects one past it") << nested_objects(MAX_JSON_DEPTH + 1) << false;
    QTest::newRow("arrays 100 000 deep") << nested_arrays(100000) << false;
    QTest::newRow("objects 100 000 deep") << nested_objects(100000) << false;
    QTest::newRow("deep inside a real file")
        << QByteArray(R"({"icon_size": 32, "programs": [{"name": "x", "path": )") + nested_arrays(100000) + "}]}"
        << false;
    // Only opening brackets: refused whether the depth or the missing ends is met first.
    QTest::newRow("never closed") << QByteArray(100000, '[') << false;
    // Brackets inside a text are characters, not nesting.
    QTest::newRow("brackets in a text") << "{\"name\": \"" + nested_arrays(100000) + "\"}" << true;
    // Twenty thousand siblings of `[[1]]` inside one array nest only three deep, so length alone
    // must not count as depth.
    QTest::newRow("many shallow siblings") << "[" + QByteArray("[[1]],").repeated(20000) + "[]]" << true;
    QTest::newRow("not JSON") << QByteArray("{\"icon_size\": ") << false;
}

void TestJsonText::depth_limit()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    const ordered_json value = parse_json_text(text);
    // A refused text comes back as a discarded value, not as an exception.
    QCOMPARE(!value.is_discarded(), accepted);
    if (accepted) // an accepted text survives what recursed on the deep one
        QCOMPARE(parse_json_text(QByteArray::fromStdString(ordered_json(value).dump())), value);
}

void TestJsonText::deep_text_names_the_limit()
{
    // The optional second argument receives the reason for a refusal.
    std::string error;
    QVERIFY(parse_json_text(nested_arrays(100000), &error).is_discarded());
    QCOMPARE(QString::fromStdString(error), QStringLiteral("aninhamento com mais de 64 níveis"));
    // 1e999 lies beyond the range of a double, so this refusal comes from the parser itself,
    // reported with the library's out_of_range error text.
    QVERIFY(parse_json_text("[1e999]", &error).is_discarded());
    QVERIFY2(error.find("out_of_range") != std::string::npos, error.c_str());
}

void TestJsonText::variant_round_trip_through_a_stream()
{
    // What a list view does with the rows it drags: QVariant::save.
    const ordered_json entry{{"name", "Separador"}, {"path", nullptr}, {"type", "separator"},
                             {"icon", "/opt/zorvane/assets/seps/sep_1.png"}, {"Zähler", {3, 1, 2}}};
    // QVariant can write a value to a stream only if the type's stream operators are registered.
    QVERIFY(QMetaType::fromType<ordered_json>().hasRegisteredDataStreamOperators());
    QByteArray bytes;
    {
        // The inner scope closes the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(entry);
        QCOMPARE(out.status(), QDataStream::Ok);
    }
    QDataStream in(bytes);
    QVariant read;
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    const ordered_json back = read.value<ordered_json>();
    QCOMPARE(back, entry);
    QCOMPARE(back.dump(), entry.dump()); // the keys in their order
}

void TestJsonText::refused_text_in_a_stream_is_corrupt_data()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The text is written as a plain byte array; reading an ordered_json from the stream
        // parses it.
        out << nested_arrays(MAX_JSON_DEPTH + 1);
    }
    QDataStream in(bytes);
    // The value starts out non-null, so the null checked below can only come from the refused
    // read.
    ordered_json value = "before";
    in >> value;
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    QVERIFY(value.is_null());
}

QTEST_GUILESS_MAIN(TestJsonText)
#include "test_json_text.moc"
