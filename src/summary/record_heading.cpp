#include "summary/record_heading.h"

#include <QSet>

namespace vexar {
namespace {

bool isDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

int twoDigits(QStringView text, qsizetype at) {
    return (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0');
}

struct FoundTime {
    qsizetype begin;
    qsizetype end;
    QTime time;
};

// The first "h:mm:ss" or "hh:mm:ss" in the line that no digit stands before, with the AM or PM written
// after it. The seconds always have two digits, so a surname may begin with a digit.
std::optional<FoundTime> findTime(QStringView line) {
    for (qsizetype colon = line.indexOf(u':'); colon >= 0; colon = line.indexOf(u':', colon + 1)) {
        qsizetype begin = colon;
        while (begin > 0 && colon - begin < 2 && isDigit(line[begin - 1])) {
            --begin;
        }
        const qsizetype end = colon + 6;
        if (begin == colon || (begin > 0 && isDigit(line[begin - 1])) || end > line.size() ||
            !isDigit(line[colon + 1]) || !isDigit(line[colon + 2]) || line[colon + 3] != u':' ||
            !isDigit(line[colon + 4]) || !isDigit(line[colon + 5])) {
            continue;
        }
        int hour = colon - begin == 2 ? twoDigits(line, begin) : line[begin].unicode() - u'0';
        qsizetype after = end;
        const QStringView marker = line.sliced(end).left(3);
        const bool am = marker.compare(u" AM", Qt::CaseInsensitive) == 0;
        const bool pm = marker.compare(u" PM", Qt::CaseInsensitive) == 0;
        if (am || pm) {
            if (hour < 1 || hour > 12) {
                continue;
            }
            hour = hour % 12 + (pm ? 12 : 0);
            after += 3;
        }
        const QTime time(hour, twoDigits(line, colon + 1), twoDigits(line, colon + 4));
        if (time.isValid()) {
            return FoundTime{begin, after, time};
        }
    }
    return std::nullopt;
}

QList<QLocale> likelyLocales() {
    QList<QLocale> locales{QLocale::system()};
    for (const char* name : {"ru_RU", "C", "en_US", "en_GB", "uk_UA", "be_BY", "kk_KZ", "de_DE"}) {
        locales.append(QLocale(QString::fromLatin1(name)));
    }
    return locales;
}

// Month names differ between locales, so a format that spells the month is told apart per locale.
QString formatKey(const QLocale& locale, const QString& format) {
    return format.contains(u"MMM") ? locale.name() + u' ' + format : format;
}

}  // namespace

// The short date formats of the locales, each once.
void HeadingReader::addFormats(const QList<QLocale>& locales, QList<DateFormat>& formats) {
    for (const QLocale& locale : locales) {
        const QString format = locale.dateFormat(QLocale::ShortFormat);
        if (!knownFormats_.contains(formatKey(locale, format))) {
            knownFormats_.insert(formatKey(locale, format));
            formats.append({locale, format});
        }
    }
}

HeadingReader::HeadingReader() {
    addFormats(likelyLocales(), likelyFormats_);
}

std::optional<RecordHeading> HeadingReader::read(QStringView line) {
    const std::optional<FoundTime> time = findTime(line);
    if (!time) {
        return std::nullopt;
    }
    const QDate date = dateOf(line.first(time->begin).trimmed());
    if (!date.isValid()) {
        return std::nullopt;
    }
    return RecordHeading{date, time->time, surnameOf(line.sliced(time->end).trimmed())};
}

QString HeadingReader::surnameOf(QStringView text) {
    // A log of garbage could have a different "surname" on every line: those past the first many are
    // not kept.
    constexpr std::size_t kMostKept = 1 << 16;
    const auto known = surnames_.find(text);
    if (known != surnames_.end()) {
        return *known;
    }
    QString surname = text.toString();
    if (surnames_.size() < kMostKept) {
        surnames_.insert(surname);
    }
    return surname;
}

QDate HeadingReader::dateOf(QStringView written) {
    if (written.isEmpty()) {
        return {};
    }
    // A log's records come day after day: most have the date of the record before them.
    if (written == lastText_) {
        return lastDate_;
    }
    lastText_ = written.toString();
    const QString& text = lastText_;
    const auto known = dates_.constFind(text);
    if (known != dates_.constEnd()) {
        lastDate_ = *known;
        return lastDate_;
    }
    QDate date = dateIn(text, likelyFormats_);
    if (!date.isValid()) {
        if (!allLocalesAdded_) {
            addFormats(
                QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory),
                otherFormats_);
            allLocalesAdded_ = true;
        }
        date = dateIn(text, otherFormats_);
    }
    dates_.insert(text, date);
    lastDate_ = date;
    return date;
}

QDate HeadingReader::dateIn(const QString& text, const QList<DateFormat>& formats) {
    for (const DateFormat& format : formats) {
        if (const QDate date = writtenDate(text, format.locale, format.format); date.isValid()) {
            return date;
        }
    }
    return {};
}

QDate writtenDate(const QString& text, const QLocale& locale, const QString& format) {
    QDate date = locale.toDate(text, format);
    // A two-digit year is read as 19yy; the trainer has only written logs since 2000.
    if (date.isValid() && !format.contains(u"yyyy") && date.year() < 2000) {
        date = date.addYears(100);
    }
    return date;
}

}  // namespace vexar
