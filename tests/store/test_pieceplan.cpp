#include "store/Categories.h"
#include "store/DocumentList.h"
#include "store/Library.h"
#include "store/sqlfunctions/CaseFold.h"
#include "support/library/PlannedSearch.h"
#include "support/library/StoreFixture.h"

#include <QSqlQuery>
#include <QtTest>
#include <random>

using namespace store;

// Long body terms in which a rare piece leads, searched through the index and by a plain scan of the same
// search texts, folded as the search folds them: both find the same documents. Beside each term lie texts that
// hold it with its first, its last or a middle character changed, which only the pieces at those places tell
// apart.
class TestPiecePlan final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rareLeadFindsWhatAScanFinds_data();
    void rareLeadFindsWhatAScanFinds();

private:
    std::unique_ptr<StoreFixture> m_fixture;
    QStringList m_terms;
    int m_texts = 0;
};

namespace {

constexpr int kDocuments = 600;
constexpr int kTerms = 48;

// Words most texts hold, in several scripts and cases.
const QStringList& commonWordList()
{
    static const QStringList words{QStringLiteral("lantern"),  QStringLiteral("ravelin"),   QStringLiteral("journal"),
                                   QStringLiteral("station"),  QStringLiteral("harbour"),   QStringLiteral("meadow"),
                                   QStringLiteral("river"),    QStringLiteral("stone"),     QString::fromUtf8("Ärger"),
                                   QString::fromUtf8("σοφία"), QString::fromUtf8("数据库"), QString::fromUtf8("检索")};
    return words;
}

// A fixed sequence: the same library and terms on every run and every machine.
class Dice
{
public:
    int roll(int sides) { return int(m_engine() % quint32(sides)); }
    bool chance(int inSides) { return roll(inSides) == 0; }

private:
    std::mt19937 m_engine{46};
};

QString commonWord(Dice& dice)
{
    QString word = commonWordList().at(dice.roll(int(commonWordList().size())));
    if (dice.chance(4))
        word[0] = word[0].toUpper();
    else if (dice.chance(8))
        word = word.toUpper();
    return word;
}

QString commonWords(Dice& dice, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << commonWord(dice);
    return words.join(QLatin1Char(' '));
}

// Letters of which only these words are made: each of their three characters in a row holds one of q, x, z,
// which no common word has, so every piece of theirs is rare.
QString rareWord(Dice& dice)
{
    static const QString rare = QStringLiteral("qxz");
    static const QString vowels = QStringLiteral("aeiou");
    QString word;
    for (int i = 0; i < 7; ++i)
        word += i % 2 == 0 ? rare.at(dice.roll(3)) : vowels.at(dice.roll(5));
    return dice.chance(3) ? word.toUpper() : word;
}

// The sentence that half the texts hold; a term cut from it with a rare word in place of one of its words of
// seven letters is asked for by its pieces, led by a rare one, only where many texts hold three pieces spread
// over it in place.
QString sentence()
{
    return QStringLiteral("lantern ravelin journal station harbour meadow river stone");
}

// Whether a word at `word` of `letters` in a term of `length` characters shares no piece with the three spread
// over the term: the first, the middle and the last.
bool awayFromTheSpreadPieces(int word, int letters, int length)
{
    const int pieces = length - 2;
    if (word < 0 || word + letters > length)
        return false;
    for (const int spread : {0, pieces / 2, pieces - 1}) {
        if (spread + 2 >= word && spread < word + letters)
            return false;
    }
    return true;
}

QString rtfOf(const QString& text)
{
    QString rtf = QStringLiteral("{\\rtf1 ");
    for (const QChar c : text) {
        if (c.unicode() < 128)
            rtf += c;
        else
            rtf += QStringLiteral("\\u%1?").arg(c.unicode());
    }
    return rtf + QLatin1Char('}');
}

// A character that folds unlike `c`.
QChar otherThan(QChar c, Dice& dice)
{
    static const QString candidates = QString::fromUtf8("abcdefghijklmnoprstuvwy数σ");
    for (;;) {
        const QChar other = candidates.at(dice.roll(int(candidates.size())));
        if (foldCase(QString(other)) != foldCase(QString(c)))
            return other;
    }
}

// The same characters, some in the other case.
QString otherCase(const QString& text, Dice& dice)
{
    QString out = text;
    for (QChar& c : out) {
        if (dice.chance(3))
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return out;
}

// The documents whose search text, folded, holds the folded term: read and compared one by one.
QStringList scanned(const QString& term)
{
    const QString folded = foldCase(term);
    QStringList ids;
    QSqlQuery q(StoreFixture::database());
    if (q.exec(QStringLiteral("SELECT Code_ID, Plain_Text FROM Code_Text"))) {
        while (q.next()) {
            if (foldCase(q.value(1).toString()).contains(folded))
                ids << q.value(0).toString();
        }
    }
    ids.sort();
    return ids;
}

} // namespace

void TestPiecePlan::initTestCase()
{
    m_fixture = std::make_unique<StoreFixture>();
    QVERIFY(m_fixture->ok());
    QVERIFY(caseFoldingLearnt());
    const ClassId work = AddClass(QStringLiteral("Work"), QString())->Class_ID;
    const SmallClassId notes = AddSmallClass(work, QStringLiteral("Notes"), QString())->SmallClass_ID;
    Dice dice;
    QStringList rare;
    while (rare.size() < kTerms) {
        const QString word = rareWord(dice);
        if (!rare.contains(word, Qt::CaseInsensitive))
            rare << word;
    }
    // Texts of common words, half of them holding the sentence too.
    QStringList bodies;
    for (int i = 0; i < kDocuments; ++i) {
        QString body = commonWords(dice, 14 + dice.roll(10));
        if (dice.chance(2))
            body += QLatin1Char(' ') + otherCase(sentence(), dice) + QLatin1Char(' ') + commonWords(dice, 3);
        bodies << body;
    }
    for (int r = 0; r < kTerms; ++r) {
        // A term of 10 to 18 characters cut from a text holding the rare word, which starts it, ends it or lies
        // in its middle; or a longer one cut from the sentence with the rare word in place of one of its words,
        // which few texts hold.
        const bool fromSentence = r % 2 == 1;
        QString holder;
        if (fromSentence) {
            holder = sentence();
            holder.replace(8 * (1 + dice.roll(4)), int(rare[r].size()), rare[r]);
        } else {
            QStringList words = commonWords(dice, 8).split(QLatin1Char(' '));
            words.insert(1 + dice.roll(int(words.size()) - 1), rare[r]);
            holder = words.join(QLatin1Char(' '));
        }
        for (int copies = 1 + dice.roll(4); copies > 0; --copies) {
            QString& body = bodies[dice.roll(kDocuments)];
            body += QLatin1Char(' ') + otherCase(holder, dice);
        }
        const int word = int(holder.indexOf(rare[r]));
        QList<std::pair<int, int>> cuts; // start, length
        if (fromSentence) {
            for (int length = 22; length <= 40; ++length) {
                for (int start = 0; start + length <= holder.size(); ++start) {
                    if (awayFromTheSpreadPieces(word - start, int(rare[r].size()), length))
                        cuts.append({start, length});
                }
            }
        } else {
            const int length = 10 + dice.roll(9);
            const int at[] = {word, word + int(rare[r].size()) / 2 - length / 2, word + int(rare[r].size()) - length};
            cuts.append({std::clamp(at[(r / 2) % 3], 0, int(holder.size()) - length), length});
        }
        QVERIFY(!cuts.isEmpty());
        const auto [start, length] = cuts.at(dice.roll(int(cuts.size())));
        m_terms << otherCase(holder.mid(start, length), dice);
    }
    // Beside each term, texts that hold it all but one character, and one that holds it in another case.
    for (const QString& term : std::as_const(m_terms)) {
        const int middle = 1 + dice.roll(int(term.size()) - 2);
        for (const int changed : {0, int(term.size()) - 1, middle, -1}) {
            QString near = otherCase(term, dice);
            if (changed >= 0)
                near[changed] = otherThan(near[changed], dice);
            bodies << commonWords(dice, dice.roll(5)) + QLatin1Char(' ') + near + QLatin1Char(' ') +
                          commonWords(dice, dice.roll(5));
        }
    }
    m_texts = int(bodies.size());
    for (int i = 0; i < bodies.size(); ++i)
        QVERIFY(!StoreFixture::saveDocument(work, notes, QStringLiteral("text %1").arg(i), rtfOf(bodies[i])).isNew());
}

void TestPiecePlan::cleanupTestCase()
{
    m_fixture.reset();
}

void TestPiecePlan::rareLeadFindsWhatAScanFinds_data()
{
    QTest::addColumn<QString>("term");
    for (int i = 0; i < m_terms.size(); ++i)
        QTest::addRow("%d: %s", i, qPrintable(m_terms[i])) << m_terms[i];
}

void TestPiecePlan::rareLeadFindsWhatAScanFinds()
{
    QFETCH(QString, term);
    // The table holds what it says: the term is asked for by pieces led by a rare one, with no text read.
    const BodyIndexQuery query = plannedBodyQuery(term);
    QVERIFY(!query.table.isEmpty());
    QVERIFY2(query.verify.isEmpty() && query.mostMatches >= 0 && query.mostMatches * 32 <= m_texts,
             qPrintable(QStringLiteral("%1 pieces, verify '%2', most matches %3")
                            .arg(query.pieces.size())
                            .arg(query.verify)
                            .arg(query.mostMatches)));

    auto hits = StoreFixture::library().findHits(bodySearch(term));
    QVERIFY2(hits, qPrintable(hits.errorText()));
    QStringList found;
    for (const DocumentId& id : hits.value())
        found << id.text();
    found.sort();
    const QStringList expected = scanned(term);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(found, expected);
}

QTEST_APPLESS_MAIN(TestPiecePlan)
#include "test_pieceplan.moc"
