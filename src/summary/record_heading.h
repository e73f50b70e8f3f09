#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace vexar {

// The first line of a log record: when the record was written and whose it is.
struct RecordHeading {
    QDate date;
    QTime time;
    QString surname;  // without the spaces around it
};

// Reads the first lines of log records. The date and time were written in the locale of the machine
// that wrote them, which need not be this one's: the time is found as hours, minutes and seconds (with
// an AM or PM after it where the locale has one), the surname is what follows it, and the date before
// it is tried in this machine's short date format, then in those of the locales a school is likeliest
// to have, then in every other locale's. A log holds few distinct dates, so each is read only once.
class HeadingReader {
  public:
    HeadingReader();

    // Null when the line is not a record's first line: no time in it, or no date before the time.
    std::optional<RecordHeading> read(QStringView line);

  private:
    struct DateFormat {
        QLocale locale;
        QString format;
    };
    void addFormats(const QList<QLocale>& locales, QList<DateFormat>& formats);
    QDate dateOf(const QString& text);
    static QDate dateIn(const QString& text, const QList<DateFormat>& formats);

    QList<DateFormat> likelyFormats_;
    QList<DateFormat> otherFormats_;  // made on the first date the likely ones do not read
    bool allLocalesAdded_ = false;
    QSet<QString> knownFormats_;
    QHash<QString, QDate> dates_;
};

}  // namespace vexar
