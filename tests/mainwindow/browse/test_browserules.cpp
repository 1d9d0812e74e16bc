/*
 * Data-driven Qt tests that check the browse panel's pure rules: when search history grows, how
 * panel input becomes a find request, how sort marks move between headers, how a stored row colour
 * is parsed, contrast ratios, readable list palettes, and when a tree drop offers a move. Each
 * slot ending in _data builds a table, and QTest runs the matching slot once per row, with QFETCH
 * reading each column by name and type. No QApplication is created, so every rule is called
 * directly as a plain function or value type.
 */
#include "mainwindow/browse/core/DropRule.h"
#include "mainwindow/browse/core/FindRequest.h"
#include "mainwindow/browse/core/ListColours.h"
#include "mainwindow/browse/core/ListSort.h"
#include "mainwindow/browse/core/SearchHistory.h"

#include <QtTest>

using namespace mainwindow;

// Registers HistoryStep with the meta-type system; without it, addColumn<HistoryStep> and QFETCH
// cannot store or read the enum.
Q_DECLARE_METATYPE(mainwindow::HistoryStep)

class TestBrowseRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The second argument passed to historyStep is 10, so 3 counts as room left and 10 as full. A
    // marked value of -1 stands for nothing picked. Below the limit, the step is Append whether or
    // not an item is marked. When full, a new text replaces the oldest entry, and a text picked
    // from the list keeps the history as it is. Twelve entries are treated like ten.
    void history_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("marked");
        QTest::addColumn<HistoryStep>("step");
        QTest::newRow("room left") << 3 << -1 << HistoryStep::Append;
        QTest::newRow("room left, an item marked") << 3 << 1 << HistoryStep::Append;
        QTest::newRow("full, new text") << 10 << -1 << HistoryStep::ReplaceOldest;
        QTest::newRow("full, picked from the list") << 10 << 4 << HistoryStep::Keep;
        QTest::newRow("over full, new text") << 12 << -1 << HistoryStep::ReplaceOldest;
    }
    void history()
    {
        QFETCH(int, count);
        QFETCH(int, marked);
        QFETCH(HistoryStep, step);
        QCOMPARE(historyStep(count, 10, marked), step);
    }

    // Each letter in fields is a ticked box, and searchedFields uses the same letters for the
    // criteria. The rows show four rules. With no box ticked, the search falls back to titles and
    // sets tickTitle. Apostrophes are removed, so "it's" becomes "its", and "''" leaves nothing to
    // search. Empty text is rejected before stripping. The characters % and _ pass through as
    // plain text.
    void findRequest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fields"); // t, k, c
        // The outcome is carried as an int because FindRequest::Outcome has no meta-type
        // registered here, and it is compared the same way below.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QString>("searchedFields");
        QTest::addColumn<bool>("tickTitle");
        QTest::newRow("title") << "abc"
                               << "t" << int(FindRequest::Outcome::Search) << "abc"
                               << "t" << false;
        QTest::newRow("all three") << "abc"
                                   << "tkc" << int(FindRequest::Outcome::Search) << "abc"
                                   << "tkc" << false;
        QTest::newRow("none ticked searches titles") << "abc"
                                                     << "" << int(FindRequest::Outcome::Search) << "abc"
                                                     << "t" << true;
        QTest::newRow("apostrophe leaves") << "it's"
                                           << "k" << int(FindRequest::Outcome::Search) << "its"
                                           << "k" << false;
        QTest::newRow("apostrophes only") << "''"
                                          << "t" << int(FindRequest::Outcome::NothingLeft) << ""
                                          << "" << false;
        QTest::newRow("empty") << ""
                               << "t" << int(FindRequest::Outcome::EmptyText) << ""
                               << "" << false;
        QTest::newRow("wildcards are text") << "50%_x"
                                            << "t" << int(FindRequest::Outcome::Search) << "50%_x"
                                            << "t" << false;
    }
    void findRequest()
    {
        QFETCH(QString, text);
        QFETCH(QString, fields);
        QFETCH(int, outcome);
        QFETCH(QString, searched);
        QFETCH(QString, searchedFields);
        QFETCH(bool, tickTitle);
        FindPanelInput input;
        input.text = text;
        input.title = fields.contains(QLatin1Char('t'));
        input.keys = fields.contains(QLatin1Char('k'));
        input.content = fields.contains(QLatin1Char('c'));
        input.like = false;
        input.classId = store::ClassId(7);
        const FindRequest request = buildFindRequest(input);
        QCOMPARE(int(request.outcome), outcome);
        // Only a Search outcome carries text and criteria worth checking; the other rows stop
        // after the outcome.
        if (request.outcome != FindRequest::Outcome::Search)
            return;
        QCOMPARE(request.text, searched);
        QCOMPARE(request.criteria.text, searched);
        QCOMPARE(request.tickTitle, tickTitle);
        // The letters are rebuilt in the fixed order t, k, c so the string can be compared
        // directly with searchedFields.
        QString got;
        got += request.criteria.inTitle ? QStringLiteral("t") : QString();
        got += request.criteria.inKeys ? QStringLiteral("k") : QString();
        got += request.criteria.inContent ? QStringLiteral("c") : QString();
        QCOMPARE(got, searchedFields);
        QVERIFY(!request.criteria.like);
        // The class id given in the input reaches the criteria as a filled optional, while
        // smallClassId stays empty.
        QCOMPARE(request.criteria.classId, std::optional(store::ClassId(7)));
        QVERIFY(!request.criteria.smallClassId);
    }

    // Before any click, a header shows no mark. The first click on column 2 sorts ascending with
    // △, and a second click on the same column flips it to ▽.
    void sortMarks()
    {
        ListSort sort;
        QCOMPARE(sort.headerText(2, QStringLiteral("Title")), QStringLiteral("Title"));
        sort.click(2);
        QCOMPARE(sort.order(), Qt::AscendingOrder);
        QCOMPARE(sort.headerText(2, QStringLiteral("Title")), QStringLiteral("Title △"));
        sort.click(2);
        QCOMPARE(sort.headerText(2, QStringLiteral("Title")), QStringLiteral("Title ▽"));
        // Another column keeps the order; the previous one loses its mark.
        sort.click(4);
        QCOMPARE(sort.order(), Qt::DescendingOrder);
        QCOMPARE(sort.headerText(4, QStringLiteral("KeyWord")), QStringLiteral("KeyWord ▽"));
        QCOMPARE(sort.headerText(2, QStringLiteral("Title")), QStringLiteral("Title"));
    }

    // The setting holds a decimal colour with red in the low byte, so 255 is red and 16711680
    // (0xFF0000) is blue. An empty setting or a lone digit falls back to 10019561, which is
    // 0x98E2E9 and reads as E9,E2,98. Surrounding spaces are trimmed, and text that is not a
    // number gives no colour.
    void rowColour_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("empty") << ""
                               << "10019561" << true << QColor(0xE9, 0xE2, 0x98);
        QTest::newRow("one digit") << " 5 "
                                   << "10019561" << true << QColor(0xE9, 0xE2, 0x98);
        QTest::newRow("red") << " 255"
                             << "255" << true << QColor(255, 0, 0);
        QTest::newRow("blue") << "16711680"
                              << "16711680" << true << QColor(0, 0, 255);
        QTest::newRow("not a number") << "red"
                                      << "red" << false << QColor();
    }
    void rowColour()
    {
        QFETCH(QString, setting);
        QFETCH(QString, kept);
        QFETCH(bool, valid);
        QFETCH(QColor, colour);
        // listRowColour may rewrite setting in place, which the next check reads back, for example
        // " 5 " becomes the default "10019561".
        const std::optional<QColor> got = listRowColour(setting);
        QCOMPARE(setting, kept);
        QCOMPARE(got.has_value(), valid);
        if (got)
            QCOMPARE(*got, colour);
        // The search title colour is fixed and does not depend on the setting.
        QCOMPARE(searchTitleColour(), QColor(255, 255, 128));
    }

    // The ratio is the same whichever colour comes first. It spans 21 for black on white down to 1
    // for identical colours, and both default row colours score low against white.
    void contrast_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same colour") << QColor(0x80, 0x40, 0x20) << QColor(0x80, 0x40, 0x20) << 1.0;
        QTest::newRow("the row colour on white") << QColor(0xE9, 0xE2, 0x98) << QColor(Qt::white) << 1.33;
        QTest::newRow("the search titles on white") << QColor(255, 255, 128) << QColor(Qt::white) << 1.06;
        QTest::newRow("mid grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    }
    void contrast()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected values are given to two decimals, hence the 0.01 tolerance. The failure
        // message prints the actual ratio.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    // The list's background and plain text for the colours the rows are drawn in: each of them and the plain
    // text read on it; the defaults share one background, so a search does not turn the list over. The chosen
    // row reads on each.
    void listPalette_data()
    {
        // darkAsTheDefaults means the palette chosen for these rows equals the one chosen for the
        // default row colour. Light rows, white rows and an empty list share it. Dark or saturated
        // user colours, and both greys, get a different one.
        QTest::addColumn<QList<QColor>>("rows");
        QTest::addColumn<bool>("darkAsTheDefaults");
        const QColor rowDefault(0xE9, 0xE2, 0x98);
        QTest::newRow("category page, default colour") << QList<QColor>{rowDefault} << true;
        QTest::newRow("search page") << QList<QColor>{searchTitleColour()} << true;
        QTest::newRow("no colour of its own") << QList<QColor>{} << true;
        QTest::newRow("white rows") << QList<QColor>{QColor(Qt::white)} << true;
        QTest::newRow("a user's dark blue") << QList<QColor>{QColor(0, 0, 128)} << false;
        QTest::newRow("a user's black") << QList<QColor>{QColor(Qt::black)} << false;
        QTest::newRow("a user's pure blue") << QList<QColor>{QColor(0, 0, 255)} << false;
        QTest::newRow("a user's red") << QList<QColor>{QColor(255, 0, 0)} << false;
        // Grey between the two: too light for white, dark enough on black.
        QTest::newRow("a user's mid grey") << QList<QColor>{QColor(0x77, 0x77, 0x77)} << false;
        QTest::newRow("a user's grey a shade lighter") << QList<QColor>{QColor(0x7A, 0x7A, 0x7A)} << false;
    }
    void listPalette()
    {
        QFETCH(QList<QColor>, rows);
        QFETCH(bool, darkAsTheDefaults);
        // The palette must satisfy two checks below: its text reads on its background, and every
        // row colour reads on that background.
        const ListPalette palette = readableListPalette(rows);
        QVERIFY2(contrastRatio(palette.text, palette.background) >= ReadableContrast,
                 qPrintable(palette.text.name() + QStringLiteral(" on ") + palette.background.name()));
        for (const QColor& row : rows)
            QVERIFY2(contrastRatio(row, palette.background) >= ReadableContrast,
                     qPrintable(row.name() + QStringLiteral(" on ") + palette.background.name()));
        // The reference palette is rebuilt from the default row colour on every row, so equality
        // checks the whole chosen palette and not one field.
        const ListPalette defaults = readableListPalette({QColor(0xE9, 0xE2, 0x98)});
        QCOMPARE(palette == defaults, darkAsTheDefaults);

        // The chosen row reads, and its band shows on the background as a control's edge must (3 : 1).
        const RowHighlight chosen = chosenRowColours();
        QVERIFY2(contrastRatio(chosen.text, chosen.background) >= ReadableContrast,
                 qPrintable(chosen.text.name() + QStringLiteral(" on ") + chosen.background.name()));
        QVERIFY2(contrastRatio(chosen.background, palette.background) >= 3.0,
                 qPrintable(chosen.background.name() + QStringLiteral(" on ") + palette.background.name()));
    }

    // Only a small class key, dragged from this tree with its node still present, onto a big class
    // offers a move. A small class dropped on another small class, on the root, or on empty space
    // does not. Nothing else dragged offers a move either.
    void drop_data()
    {
        QTest::addColumn<QString>("dragged"); // "-": no text
        QTest::addColumn<bool>("fromTree");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("target"); // "-": no node under the drop point
        QTest::addColumn<bool>("offers");
        QTest::newRow("small class on big class") << "SmallClass_3" << true << true << "Class_2" << true;
        QTest::newRow("small class on small class") << "SmallClass_3" << true << true << "SmallClass_4" << false;
        QTest::newRow("small class on the root") << "SmallClass_3" << true << true << "vezidoro_" << false;
        QTest::newRow("small class on nothing") << "SmallClass_3" << true << true << "-" << false;
        QTest::newRow("big class") << "Class_1" << true << true << "Class_2" << false;
        QTest::newRow("the root") << "vezidoro_" << true << true << "Class_2" << false;
        QTest::newRow("no text") << "-" << true << false << "Class_2" << false;
        QTest::newRow("unknown key") << "SmallClass_99" << true << false << "Class_2" << false;
        QTest::newRow("text from elsewhere") << "SmallClass_3" << false << true << "Class_2" << false;
    }
    void drop()
    {
        QFETCH(QString, dragged);
        QFETCH(bool, fromTree);
        QFETCH(bool, exists);
        QFETCH(QString, target);
        QFETCH(bool, offers);
        DropInput input;
        // "-" leaves draggedKey unset, modelling a drag that carries no text; targetKey below is
        // treated the same way for a drop over no node.
        if (dragged != QLatin1String("-"))
            input.draggedKey = dragged;
        input.fromThisTree = fromTree;
        input.draggedNodeExists = exists;
        if (target != QLatin1String("-"))
            input.targetKey = target;
        QCOMPARE(dropOffersMove(input), offers);
    }
};

// Generates main without a QApplication. The moc include supplies the meta-object for this
// Q_OBJECT class, which is declared only in this .cpp.
QTEST_APPLESS_MAIN(TestBrowseRules)
#include "test_browserules.moc"
