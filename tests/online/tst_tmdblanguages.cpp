/*
 * Pins down the language list offered for the service and the mapping from a picked or typed entry
 * to the language code sent out. TmdbLanguageList gives a "Default (english)" row followed by one
 * "cc - Country" row per country. TmdbLanguageChoice takes the list index and the text, where -1
 * means the text was typed, and returns validity, code and error text. TmdbLanguageOfCountry maps
 * a country code straight to the code its listed entry gives.
 */
#include "TmdbLanguages.h"

#include <QLocale>
#include <QtTest>

using namespace velmora;

class TestTmdbLanguages : public QObject {
    Q_OBJECT

private slots:
    void ListHasEveryCountryInNameOrder();
    void EveryEntryMapsToALanguage();
    void Choice_data();
    void Choice();
};

void TestTmdbLanguages::ListHasEveryCountryInNameOrder()
{
    const QStringList &List = TmdbLanguageList();
    // One default row plus 249 country rows.
    QCOMPARE(List.size(), 250);
    QCOMPARE(List.first(), QStringLiteral("Default (english)"));
    QCOMPARE(List.mid(1, 3), QStringList({"af - Afghanistan", "ax - Aland Islands", "al - Albania"}));
    QCOMPARE(List.mid(248), QStringList({"zm - Zambia", "zw - Zimbabwe"}));

    // The expected codes in list order; comparing the joined codes catches an entry added, dropped
    // or moved.
    const QString Codes = QStringLiteral(
        "af ax al dz as ad ao ai aq ag ar am aw au at az bs bh bd bb by be bz bj bm bt bo bq ba bw bv br io bn bg bf "
        "bi kh cm ca cv ky cf td cl cn cx cc co km cg cd ck cr ci hr cu cw cy cz dk dj dm do ec eg sv gq er ee et fk "
        "fo fj fi fr gf pf tf ga gm ge de gh gi gr gl gd gp gu gt gg gn gw gy ht hm va hn hk hu is in id ir iq ie im "
        "il it jm jp je jo kz ke ki kp kr kw kg la lv lb ls lr ly li lt lu mo mk mg mw my mv ml mt mh mq mr mu yt mx "
        "fm md mc mn me ms ma mz mm na nr np nl nc nz ni ne ng nu nf mp no om pk pw ps pa pg py pe ph pn pl pt pr qa "
        "re ro ru rw bl sh kn lc mf pm vc ws sm st sa sn rs sc sl sg sx sk si sb so za gs ss es lk sd sr sj sz se ch "
        "sy tw tj tz th tl tg tk to tt tn tr tm tc tv ug ua ae gb us um uy uz vu ve vn vg vi wf eh ye zm zw");
    QStringList ListCodes;
    QString PreviousName;
    for (const QString &Entry : List.mid(1)) {
        // Every country row has a two-letter code at 0–1, " - " at 2–4 and the name from 5 on.
        QCOMPARE(Entry.mid(2, 3), QStringLiteral(" - "));
        ListCodes << Entry.left(2);
        const QString Name = Entry.mid(5);
        // Strictly less, compared without case, so names are sorted and none repeats; the empty
        // start value sorts below any first name.
        QVERIFY2(QString::compare(PreviousName, Name, Qt::CaseInsensitive) < 0, qPrintable(Entry));
        PreviousName = Name;
        // Each code, upper-cased, must also be a territory QLocale knows.
        QVERIFY2(QLocale::codeToTerritory(Entry.left(2).toUpper()) != QLocale::AnyTerritory, qPrintable(Entry));
    }
    QCOMPARE(ListCodes.join(QLatin1Char(' ')), Codes);
}

void TestTmdbLanguages::EveryEntryMapsToALanguage()
{
    // Whatever entry is picked, what goes out is a language the service knows, optionally with
    // the region in upper case.
    const QStringList &List = TmdbLanguageList();
    // Index 0, the default row, sends no code and is skipped here.
    for (int Index = 1; Index < List.size(); ++Index) {
        const TTmdbLanguageChoice Choice = TmdbLanguageChoice(Index, List[Index]);
        QVERIFY2(Choice.Valid, qPrintable(List[Index]));
        // The part before the first hyphen is the language; typing it alone must be accepted and
        // come back unchanged, so pt-BR must yield a typed pt.
        const QString Language = Choice.Code.section(QLatin1Char('-'), 0, 0);
        const TTmdbLanguageChoice Typed = TmdbLanguageChoice(-1, Language);
        QVERIFY2(Typed.Valid && Typed.Code == Language, qPrintable(List[Index] + QStringLiteral(" -> ") + Choice.Code));
        // Any region after the hyphen must be the entry's own country code in upper case, so br
        // gives BR.
        const QString Region = Choice.Code.section(QLatin1Char('-'), 1);
        QVERIFY2(Region.isEmpty() || Region == List[Index].left(2).toUpper(), qPrintable(Choice.Code));
        QCOMPARE(TmdbLanguageOfCountry(List[Index].left(2)), Choice.Code);
    }
    // A code not in the list maps to an empty string.
    QCOMPARE(TmdbLanguageOfCountry(QStringLiteral("xx")), QString());
}

void TestTmdbLanguages::Choice_data()
{
    QTest::addColumn<int>("Index");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Valid");
    QTest::addColumn<QString>("Code");
    QTest::addColumn<QString>("Error");

    const QStringList &List = TmdbLanguageList();
    // indexOf gives -1 for text not in the list, which would silently turn a row into a typed
    // choice, so entry texts here must match the list exactly.
    const auto Row = [&](const char *Entry) { return static_cast<int>(List.indexOf(QString::fromUtf8(Entry))); };
    QTest::newRow("default sends nothing") << 0 << "Default (english)" << true << "" << "";
    QTest::newRow("Japan is Japanese") << Row("jp - Japan") << "jp - Japan" << true << "ja" << "";
    QTest::newRow("Sweden is Swedish, not Sami") << Row("se - Sweden") << "se - Sweden" << true << "sv" << "";
    QTest::newRow("United States") << Row("us - United States") << "us - United States" << true << "en" << "";
    QTest::newRow("United Kingdom") << Row("gb - United Kingdom") << "gb - United Kingdom" << true << "en" << "";
    QTest::newRow("Germany") << Row("de - Germany") << "de - Germany" << true << "de" << "";
    QTest::newRow("Brazil has its own Portuguese") << Row("br - Brazil") << "br - Brazil" << true << "pt-BR" << "";
    QTest::newRow("China") << Row("cn - China") << "cn - China" << true << "zh-CN" << "";
    // With a list index the text is not looked at: "whatever" still yields fr.
    QTest::newRow("the index wins over the text") << Row("fr - France") << "whatever" << true << "fr" << "";
    QTest::newRow("typed language") << -1 << "fr" << true << "fr" << "";
    // Only the leading letters of typed text count, lower-cased: "IT - Italian" gives it.
    QTest::newRow("typed upper case") << -1 << "IT - Italian" << true << "it" << "";
    QTest::newRow("typed Norwegian, unknown to Qt") << -1 << "no" << true << "no" << "";
    QTest::newRow("typed Tagalog, unknown to Qt") << -1 << "tl" << true << "tl" << "";
    // A whole word and a country code are accepted as typed, coming out as de and ja.
    QTest::newRow("typed word") << -1 << "Deutsch" << true << "de" << "";
    QTest::newRow("typed country code") << -1 << "jp" << true << "ja" << "";
    // Rejected typed text yields no code and an error quoting the text, though "zz top" below is
    // quoted only as 'zz'.
    QTest::newRow("typed single letter") << -1 << "x" << false << "" << "Specified language 'x' is not valid.";
    QTest::newRow("typed nothing") << -1 << "" << false << "" << "Specified language '' is not valid.";
    // A leading blank is not trimmed, so " d" fails.
    QTest::newRow("typed blank first") << -1 << " d" << false << "" << "Specified language ' d' is not valid.";
    QTest::newRow("typed digits") << -1 << "12" << false << "" << "Specified language '12' is not valid.";
    QTest::newRow("typed unknown code") << -1 << "zz top" << false << "" << "Specified language 'zz' is not valid.";
}

void TestTmdbLanguages::Choice()
{
    QFETCH(int, Index);
    QFETCH(QString, Text);
    QFETCH(bool, Valid);
    QFETCH(QString, Code);
    QFETCH(QString, Error);
    const TTmdbLanguageChoice Choice = TmdbLanguageChoice(Index, Text);
    QCOMPARE(Choice.Valid, Valid);
    QCOMPARE(Choice.Code, Code);
    QCOMPARE(Choice.ErrorText, Error);
}

QTEST_GUILESS_MAIN(TestTmdbLanguages)
#include "tst_tmdblanguages.moc"
