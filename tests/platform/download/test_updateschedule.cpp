/*
 * Tests the update-check schedule. updatePeriod maps the stored setting to a period from its first
 * character, in either case. isUpdateCheckDue takes that period, the optional time of the last
 * check and the current time, and says whether a check is due. The due rows show that periods are
 * compared as calendar units, not elapsed hours.
 */
#include "platform/download/UpdateSchedule.h"

#include <QtTest>

using namespace download;

class TestUpdateSchedule final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void period_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("period");
        QTest::newRow("D") << "D" << int(UpdatePeriod::Daily);
        QTest::newRow("first-run d") << "d" << int(UpdatePeriod::Daily);
        QTest::newRow("w") << "w" << int(UpdatePeriod::Weekly);
        QTest::newRow("M") << "M" << int(UpdatePeriod::Monthly);
        // Only the first character decides, so "Monthly" reads as Monthly, while " D" fails
        // because its first character is a blank.
        QTest::newRow("only the first letter counts") << "Monthly" << int(UpdatePeriod::Monthly);
        QTest::newRow("never: one blank") << " " << int(UpdatePeriod::None);
        QTest::newRow("empty") << "" << int(UpdatePeriod::None);
        QTest::newRow("other letter") << "Y" << int(UpdatePeriod::None);
        QTest::newRow("blank before a letter") << " D" << int(UpdatePeriod::None);
    }

    void period()
    {
        QFETCH(QString, setting);
        QFETCH(int, period);
        QCOMPARE(int(updatePeriod(setting)), period);
    }

    void due_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        // Times default to 12:00, so only rows that pass an hour test the boundary at midnight.
        auto at = [](int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); };

        QTest::newRow("D same day") << "D" << at(2024, 3, 5, 0, 1) << at(2024, 3, 5, 23, 59) << false;
        // Two minutes apart but on different dates: a daily check is due because the date changed,
        // not because 24 hours passed.
        QTest::newRow("D 23:59 then 00:01") << "D" << at(2024, 3, 4, 23, 59) << at(2024, 3, 5, 0, 1) << true;
        QTest::newRow("D across a year") << "D" << at(2023, 12, 31) << at(2024, 1, 1) << true;
        // A last check later than now is not due.
        QTest::newRow("D last check in the future") << "D" << at(2024, 3, 6) << at(2024, 3, 5) << false;

        // 2024-03-09 is a Saturday, 2024-03-10 a Sunday.
        QTest::newRow("W Saturday then Sunday") << "W" << at(2024, 3, 9) << at(2024, 3, 10) << true;
        // Sunday 10 to Saturday 16 March is one week and not due, while Saturday to Sunday is due
        // after one day, so the expected weeks begin on Sunday.
        QTest::newRow("W Sunday then Saturday") << "W" << at(2024, 3, 10) << at(2024, 3, 16) << false;
        QTest::newRow("W Monday then next Monday") << "W" << at(2024, 3, 4) << at(2024, 3, 11) << true;
        QTest::newRow("W same Saturday") << "w" << at(2024, 3, 9, 1) << at(2024, 3, 9, 23) << false;

        QTest::newRow("M 31 January then 1 February") << "M" << at(2024, 1, 31) << at(2024, 2, 1) << true;
        QTest::newRow("M 1st then 31st") << "M" << at(2024, 1, 1) << at(2024, 1, 31) << false;
        QTest::newRow("M December then January") << "m" << at(2023, 12, 15) << at(2024, 1, 2) << true;
        // The same month a year later is due, so the year takes part in the comparison.
        QTest::newRow("M a year later, same month") << "M" << at(2023, 3, 15) << at(2024, 3, 1) << true;

        QTest::newRow("never, years later") << " " << at(2020, 1, 1) << at(2024, 1, 1) << false;
        QTest::newRow("unknown letter, years later") << "X" << at(2020, 1, 1) << at(2024, 1, 1) << false;
        // With no readable last check, a check is due unless the period is None.
        QTest::newRow("unreadable last check") << "M" << QDateTime() << at(2024, 1, 1) << true;
        QTest::newRow("unreadable, never") << "" << QDateTime() << at(2024, 1, 1) << false;
    }

    void due()
    {
        QFETCH(QString, setting);
        QFETCH(QDateTime, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        // An invalid QDateTime in the data stands for "never checked" and becomes nullopt, the
        // form isUpdateCheckDue takes.
        const std::optional<QDateTime> lastCheck = last.isValid() ? std::optional(last) : std::nullopt;
        QCOMPARE(isUpdateCheckDue(updatePeriod(setting), lastCheck, now), due);
    }
};

QTEST_APPLESS_MAIN(TestUpdateSchedule)
#include "test_updateschedule.moc"
