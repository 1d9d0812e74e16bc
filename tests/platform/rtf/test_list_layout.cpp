#include "platform/rtf/ListLayout.h"
#include "platform/rtf/ListStart.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

const QSize PageSize(360, 240);

struct Sample
{
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    QString suffix; // none when null
    int start = 1;
    bool inTable = false;
    bool selected = false; // from the middle of the paragraph before the list to the end
};

// A paragraph, then a list of `hidden` items that take no room and the items "alpha" and "beta", then a
// paragraph. The hidden items count: Qt numbers the items after them from hidden + 1.
void build(QTextDocument& document, const Sample& sample, int hidden)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    if (sample.inTable) {
        QTextTable* table = cursor.insertTable(1, 2);
        cursor = table->cellAt(0, 1).firstCursorPosition();
    }
    cursor.insertText(QStringLiteral("before"));
    QTextListFormat format;
    format.setStyle(sample.style);
    format.setIndent(2);
    if (!sample.suffix.isNull())
        format.setNumberSuffix(sample.suffix);
    if (hidden == 0)
        rtf::setListStart(format, sample.start);
    QTextList* list = nullptr;
    QStringList items;
    for (int i = 0; i < hidden; ++i)
        items << QStringLiteral("hidden %1").arg(i);
    items << QStringLiteral("alpha") << QStringLiteral("beta");
    for (const QString& item : items) {
        cursor.insertBlock();
        cursor.insertText(item);
        if (list)
            list->add(cursor.block());
        else
            list = cursor.createList(format);
        if (item.startsWith(QLatin1String("hidden")))
            cursor.block().setVisible(false);
    }
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("after"));
}

QImage rendered(QTextDocument& document, const Sample& sample)
{
    document.setTextWidth(PageSize.width());
    QImage image(PageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(QPointF(0, 0), PageSize);
    if (sample.selected) {
        QTextCursor selection(&document);
        selection.setPosition(document.find(QStringLiteral("before")).selectionStart() + 3);
        selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        QTextCharFormat highlight;
        highlight.setBackground(Qt::darkBlue);
        highlight.setForeground(Qt::white);
        context.selections.append({selection, highlight});
    }
    document.documentLayout()->draw(&painter, context);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Sample)

class TestListLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheNumbersOfTheListsStart_data();
    void drawsTheNumbersOfTheListsStart();
};

// A list that counts from `start` is drawn exactly as Qt draws the same items where start - 1 items come
// before them; lists that count from 1, and bullets, exactly as Qt draws them. So is a copy for paper.
void TestListLayout::drawsTheNumbersOfTheListsStart_data()
{
    QTest::addColumn<Sample>("sample");
    QTest::newRow("from 3") << Sample{QTextListFormat::ListDecimal, {}, 3};
    QTest::newRow("from 9 to 10") << Sample{QTextListFormat::ListDecimal, {}, 9};
    QTest::newRow("roman from 4, with its own suffix") << Sample{QTextListFormat::ListLowerRoman, ")", 4};
    QTest::newRow("letters from 26") << Sample{QTextListFormat::ListUpperAlpha, {}, 26};
    QTest::newRow("selected") << Sample{QTextListFormat::ListDecimal, {}, 5, false, true};
    QTest::newRow("in a table") << Sample{QTextListFormat::ListDecimal, {}, 3, true};
    QTest::newRow("from 1") << Sample{QTextListFormat::ListDecimal, {}, 1};
    QTest::newRow("bullets, selected") << Sample{QTextListFormat::ListSquare, {}, 1, false, true};
}

void TestListLayout::drawsTheNumbersOfTheListsStart()
{
    QFETCH(Sample, sample);
    QTextDocument drawn;
    QVERIFY(rtf::drawListStarts(drawn));
    build(drawn, sample, 0);
    QTextDocument qt;
    build(qt, sample, sample.start - 1);
    QCOMPARE(drawn.toPlainText().count(QLatin1Char('\n')) + sample.start - 1,
             qt.toPlainText().count(QLatin1Char('\n')));
    const QImage expected = rendered(qt, sample);
    const QImage image = rendered(drawn, sample);
    if (image != expected) {
        image.save(QDir::temp().filePath(QStringLiteral("list_layout_drawn.png")));
        expected.save(QDir::temp().filePath(QStringLiteral("list_layout_expected.png")));
    }
    QVERIFY(image == expected);

    // A copy drawn once, for paper, where Qt draws no numbers of its own for the list.
    QTextDocument once;
    build(once, sample, 0);
    QVERIFY(rtf::drawListStartsOnce(once));
    QVERIFY(rendered(once, sample) == expected);
}

QTEST_MAIN(TestListLayout)
#include "test_list_layout.moc"
