// The program's settings and a version of config.json changed outside,
// merged key by key against the version both came from.

#include "config_merge.h"
#include "json_text.h"

#include <QtTest>

using ordered_json = nlohmann::ordered_json;

namespace {

// Parses into ordered_json, so each object keeps its keys in text order and the expected order in
// the merged column can be checked.
ordered_json json(const char* text)
{
    return parse_json_text(QByteArray(text));
}

} // namespace

class TestConfigMerge : public QObject
{
    Q_OBJECT

private slots:
    void merge_key_by_key_data();
    void merge_key_by_key();
};

void TestConfigMerge::merge_key_by_key_data()
{
    // Each row gives the common base, the program's settings and the outside file; the merged
    // column and conflict flag are what merge_config must return for them.
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("outside");
    QTest::addColumn<QByteArray>("merged"); // key order matters
    QTest::addColumn<bool>("conflict");

    const QByteArray base = R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}], "transparency": 180})";
    QTest::newRow("changed outside only") << base << base
        << QByteArray(R"({"spacing": 20, "programs": [{"name": "A", "path": "/a"}, {"name": "D", "path": "/d"}], "transparency": 180})")
        << QByteArray(R"({"spacing": 20, "programs": [{"name": "A", "path": "/a"}, {"name": "D", "path": "/d"}], "transparency": 180})")
        << false;
    // The program emptied programs and the outside changed spacing: each key takes the side that
    // changed it, so neither is a conflict.
    QTest::newRow("changed on each side, other keys") << base
        << QByteArray(R"({"spacing": 10, "programs": [], "transparency": 180})")
        << QByteArray(R"({"spacing": 20, "programs": [{"name": "A", "path": "/a"}], "transparency": 180})")
        << QByteArray(R"({"spacing": 20, "programs": [], "transparency": 180})") << false;
    // Equal values on both sides are one change, not a conflict, even though both differ from the
    // base.
    QTest::newRow("the same change on both sides") << base
        << QByteArray(R"({"spacing": 14, "programs": [{"name": "A", "path": "/a"}], "transparency": 180})")
        << QByteArray(R"({"spacing": 14, "programs": [{"name": "A", "path": "/a"}], "transparency": 180})")
        << QByteArray(R"({"spacing": 14, "programs": [{"name": "A", "path": "/a"}], "transparency": 180})") << false;
    // Both sides changed programs: the program's empty list wins and conflict is set, while
    // transparency, changed only outside, still comes from outside (99).
    QTest::newRow("both changed the list: the program's stays") << base
        << QByteArray(R"({"spacing": 10, "programs": [], "transparency": 180})")
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}, {"name": "D", "path": "/d"}], "transparency": 99})")
        << QByteArray(R"({"spacing": 10, "programs": [], "transparency": 99})") << true;
    // The merged keys follow the outside file's order, including its own new key "mine"; keys only
    // the program added ("screen", "background_type") go at the end in the program's order.
    QTest::newRow("outside order kept, program's new keys appended") << base
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}], "transparency": 180, "screen": "DP-1", "background_type": "image"})")
        << QByteArray(R"({"transparency": 180, "mine": true, "spacing": 10, "programs": [{"name": "A", "path": "/a"}]})")
        << QByteArray(R"({"transparency": 180, "mine": true, "spacing": 10, "programs": [{"name": "A", "path": "/a"}], "screen": "DP-1", "background_type": "image"})")
        << false;
    QTest::newRow("removed outside, untouched in the program: stays removed") << base << base
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}]})")
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}]})") << false;
    // A key deleted outside but changed in the program keeps the program's value (50) and counts
    // as a conflict.
    QTest::newRow("removed outside, changed in the program") << base
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}], "transparency": 50})")
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}]})")
        << QByteArray(R"({"spacing": 10, "programs": [{"name": "A", "path": "/a"}], "transparency": 50})") << true;
    // Starting from an empty base, both sides adding "screen" with different values is a conflict,
    // and the program's "DP-1" is kept.
    QTest::newRow("added on both sides with different values") << QByteArray("{}")
        << QByteArray(R"({"screen": "DP-1"})") << QByteArray(R"({"screen": "HDMI-1"})")
        << QByteArray(R"({"screen": "DP-1"})") << true;
    // The same entry with its keys in another order compares unequal as ordered_json, so it is
    // taken as an outside change.
    QTest::newRow("an entry's keys reordered outside is a change") << base << base
        << QByteArray(R"({"spacing": 10, "programs": [{"path": "/a", "name": "A"}], "transparency": 180})")
        << QByteArray(R"({"spacing": 10, "programs": [{"path": "/a", "name": "A"}], "transparency": 180})") << false;
}

void TestConfigMerge::merge_key_by_key()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, outside);
    QFETCH(QByteArray, merged);
    QFETCH(bool, conflict);
    const ConfigMerge result = merge_config(json(base), json(program), json(outside));
    // Comparing dumps rather than values makes key order count, and reparsing the expected text
    // removes differences in whitespace.
    QCOMPARE(QByteArray::fromStdString(result.merged.dump()), QByteArray::fromStdString(json(merged).dump()));
    QCOMPARE(result.conflict, conflict);
}

// No application object is built, since merge_config works on JSON values alone.
QTEST_APPLESS_MAIN(TestConfigMerge)
#include "test_config_merge.moc"
