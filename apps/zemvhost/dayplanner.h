#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class QImage;

// The host's DC report: a day planner of its schedule, one page per day
// that has visits, drawn by the host itself into the page pictures the
// report library hands to its page callback. Each page shows the day's
// visits as blocks on a time grid from 07:00 to 18:00, one column per
// mechanic, coloured by status.
class DayPlanner
{
public:
    struct Visit {
        int itemId = 0;
        QTime start;
        double hours = 0;
        QString status;
        QString customer;
        QString mechanic;
        QString notes;
    };
    struct Day {
        QDate date;
        QList<Visit> visits; // by start time
    };

    // Reads the visits of dayCount days from first out of the host's SQLite
    // database (a connection of its own, read-only). Days without visits
    // get no page. False (errorString()) when the database cannot be read.
    bool load(const QString &databaseFile, const QDate &first, int dayCount);
    // Days given directly (tests, hosts with their own data).
    void setDays(const QList<Day> &days) { m_days = days; }

    const QList<Day> &days() const { return m_days; }
    int pageCount() const { return qMax(1, int(m_days.size())); }
    QString errorString() const { return m_error; }

    // Draws page pageNumber (from 1) on image at pixelsPerInch; a planner
    // without days draws one page saying so. True while more pages follow.
    bool drawPage(QImage &image, int pageNumber, double pixelsPerInch) const;

    // The colour of a visit's block for its status.
    static QColor statusColour(const QString &status);

private:
    QList<Day> m_days;
    QString m_error;
};
