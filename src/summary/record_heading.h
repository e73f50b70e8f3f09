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
#include <unordered_set>

namespace vexar {

// The first line of a log record: when the record was written and whose it is.
struct RecordHeading {
    QDate date;
    QTime time;
    QString surname;  // without the spaces around it
};

// A date written in a locale's format, a two-digit year taken as one from 2000 on; null when the text
// is no date in that format.
QDate writtenDate(const QString& text, const QLocale& locale, const QString& format);

// Reads the first lines of log records. The date and time were written in the locale of the machine
// that wrote them, which need not be this one's: the time is found as hours, minutes and seconds (with
// an AM or PM after it where the locale has one), the surname is what follows it, and the date before
// it is tried in this machine's short date format, then in those of the locales a school is likeliest
// to have, then in every other locale's. A log holds few distinct dates, so each is read only once;
// and few distinct surnames, so each is made once and shared by the records that bear it.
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
    QDate dateOf(QStringView written);
    static QDate dateIn(const QString& text, const QList<DateFormat>& formats);

    // Surnames as looked up by their text, without making a string of it first.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(QStringView text) const { return qHash(text); }
    };
    struct SameText {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    QString surnameOf(QStringView text);

    QList<DateFormat> likelyFormats_;
    QList<DateFormat> otherFormats_;  // made on the first date the likely ones do not read
    bool allLocalesAdded_ = false;
    QSet<QString> knownFormats_;
    QHash<QString, QDate> dates_;
    QString lastText_;
    QDate lastDate_;
    std::unordered_set<QString, TextHash, SameText> surnames_;
};

}  // namespace vexar
