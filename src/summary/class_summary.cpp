/*
 * Folds log records one by one into figures per pupil and level. add() numbers the surname's
 * spelling, applies the filter, then updates the span of dates, the pupil's totals and the chart's
 * points. names_ gives all spellings of a pupil one number, which is the index into pupils_. The
 * list behind pupils() is empty until finish() builds it.
 */
#include "summary/class_summary.h"

#include <algorithm>

namespace vexar {
namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

// Gives the Julian day on which the period holding this day begins. Weeks begin on Monday, which
// Qt numbers 1: a Thursday, 4, goes back three days.
qint32 periodStart(ClassSummary::Period period, qint32 day) {
    if (period == ClassSummary::Period::day) {
        return day;
    }
    const QDate date = QDate::fromJulianDay(day);
    if (period == ClassSummary::Period::week) {
        return day - (date.dayOfWeek() - 1);
    }
    int year = 0;
    int month = 0;
    date.getDate(&year, &month, nullptr);
    return qint32(QDate(year, period == ClassSummary::Period::month ? month : 1, 1).toJulianDay());
}

// The best speed per period of the points, over periods of the given length.
void takeTogether(std::vector<ClassSummary::SpeedPoint>& points, ClassSummary::Period period) {
    std::vector<ClassSummary::SpeedPoint> together;
    for (const ClassSummary::SpeedPoint& point : points) {
        const qint32 start = periodStart(period, point.day);
        // The points are in date order, so those of one period are neighbours and comparing with
        // the last is enough. Taken by month, 3 March at 120 and 5 March at 140 become 1 March at
        // 140.
        if (!together.empty() && together.back().day == start) {
            together.back().best = std::max(together.back().best, point.best);
        } else {
            together.push_back({start, point.best});
        }
    }
    points = std::move(together);
}

}  // namespace

ClassSummary::ClassSummary(SummaryFilter filter, SummaryKeeping keeping)
    : filter_(std::move(filter)), speeds_(keeping.speeds) {
    for (const QString& pupil : filter_.pupils) {
        // Names are compared by key, so the filter matches a pupil under other spellings too.
        filterKeys_.append(PupilNames::key(pupil));
    }
    if (keeping.rows) {
        rows_.emplace();
    }
}

// Seconds since the start of 1970, with no time zone applied: 2 January 1970, 00:01 gives 86400 +
// 60 = 86460. date() and time() split that into day 1 and 60 seconds.
qint64 ClassSummary::moment(QDate date, QTime time) {
    return (date.toJulianDay() - kEpochDay) * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000;
}

QDate ClassSummary::date(qint64 moment) {
    return QDate::fromJulianDay(kEpochDay + moment / kSecondsPerDay);
}

QTime ClassSummary::time(qint64 moment) {
    return QTime::fromMSecsSinceStartOfDay(int(moment % kSecondsPerDay) * 1000);
}

bool ClassSummary::takes(int spelling, QDate date) {
    if ((filter_.from.isValid() && date < filter_.from) || (filter_.to.isValid() && date > filter_.to)) {
        return false;
    }
    // Spelling numbers run from 0 without gaps, and each is checked against the names once. A
    // record refused by its date returns before this, so several may be due: with 3 answers held,
    // asking for spelling 5 adds 3, 4 and 5.
    while (spellingTaken_.size() <= spelling) {
        const QString key = PupilNames::key(names_.text(int(spellingTaken_.size())));
        spellingTaken_.append(filterKeys_.isEmpty() || filterKeys_.contains(key));
    }
    return spellingTaken_[spelling];
}

ClassSummary::Pupil& ClassSummary::pupilData(int number) {
    // Grows to all pupils known so far at once. This can move the list, so a reference from an
    // earlier call must not be used after it.
    if (pupils_.size() <= number) {
        pupils_.resize(names_.pupilCount());
    }
    return pupils_[number];
}

ClassSummary::Added ClassSummary::add(LogRecord&& record) {
    const RecordHeading& heading = record.heading;
    // A spelling gets its number even if the record is then refused, so names_ can know pupils who
    // have no record here. finish() and pupilsNotFound() allow for that.
    const int spelling = names_.spelling(heading.surname);
    if (!takes(spelling, heading.date)) {
        return Added::filteredOut;
    }
    const qint64 at = moment(heading.date, heading.time);
    if (!RecordRows::holds(at)) {
        return Added::outOfRange;
    }
    names_.count(spelling);
    // Without the test for the first record, the initial 0 would win every minimum.
    firstMoment_ = records_ == 0 ? at : std::min(firstMoment_, at);
    lastMoment_ = records_ == 0 ? at : std::max(lastMoment_, at);
    ++records_;
    Pupil& pupil = pupilData(names_.pupilOf(spelling));
    const auto day = qint32(heading.date.toJulianDay());
    pupil.lastMoment = pupil.records == 0 ? at : std::max(pupil.lastMoment, at);
    ++pupil.records;
    // A pupil's figures of different levels lie apart in memory: those of this record's levels are
    // asked for all at once, rather than each only when the one before it is done.
    for (const LogLevelLine& line : record.levels) {
        __builtin_prefetch(&pupil.levels[std::size_t(line.level)]);
        if (speeds_) {
            const std::vector<SpeedPoint>& points = pupil.speeds[std::size_t(line.level)];
            // A prefetch is only a hint and reads nothing into the program, so pointing one past
            // the last point does no harm.
            __builtin_prefetch(points.data() +
                               std::min(pupil.lastPoint[std::size_t(line.level)], points.size()));
        }
    }
    for (const LogLevelLine& line : record.levels) {
        LevelResults& level = pupil.levels[std::size_t(line.level)];
        const int speed = line.stats.speed;
        // Taken before runs goes up; the first run sets the moments and speeds outright. Logs may
        // come in any order: a run at 10:00 with speed 100, then one at 9:00 with 90, leave 90 as
        // first and 100 as latest.
        const bool first = level.runs == 0;
        ++level.runs;
        level.seconds += line.stats.seconds;
        level.count += line.stats.count;
        level.errors += line.stats.errors;
        // Of two runs in the same second, the first read is the first and the last read the latest.
        if (first || at < level.firstMoment) {
            level.firstMoment = at;
            level.firstSpeed = speed;
        }
        if (first || at >= level.latestMoment) {
            level.latestMoment = at;
            level.latestSpeed = speed;
        }
        level.bestSpeed = first ? speed : std::max(level.bestSpeed, speed);
        if (speeds_) {
            addSpeed(pupil, line.level, day, speed);
        }
        if (rows_) {
            rows_->add(names_.pupilOf(spelling), spelling, at, line.level, line.stats);
        }
    }
    return Added::taken;
}

void ClassSummary::addSpeed(Pupil& pupil, Level level, qint32 day, int speed) {
    std::vector<SpeedPoint>& points = pupil.speeds[std::size_t(level)];
    std::size_t& last = pupil.lastPoint[std::size_t(level)];
    const qint32 start = periodStart(pupil.period, day);
    // Runs read in date order hit one of these two points, which spares the search. The size check
    // covers an empty line and a last point with none after it.
    for (const std::size_t near : {last, last + 1}) {
        if (near < points.size() && points[near].day == start) {
            points[near].best = std::max(points[near].best, speed);
            last = near;
            return;
        }
    }
    // A run from another log may go anywhere.
    const auto at = std::lower_bound(points.begin(), points.end(), start,
                                     [](const SpeedPoint& point, qint32 day) { return point.day < day; });
    // Kept as an index, since the insertion below makes the iterator invalid; the new point lands
    // at this same index.
    last = std::size_t(at - points.begin());
    if (at != points.end() && at->day == start) {
        at->best = std::max(at->best, speed);
        return;
    }
    points.insert(at, {start, speed});
    // Every line of one pupil's chart takes its points over the same periods.
    while (qsizetype(points.size()) > kMostPoints && pupil.period != Period::year) {
        // Moves on to the next longer period. Sixty-one days in a row become 9 or 10 weeks. At a
        // year the widening stops, and a line may then exceed kMostPoints.
        pupil.period = Period(int(pupil.period) + 1);
        for (std::vector<SpeedPoint>& line : pupil.speeds) {
            takeTogether(line, pupil.period);
        }
        // The old indexes belonged to the longer lines; from 0 the next run finds its place by the
        // search.
        pupil.lastPoint.fill(0);
    }
}

std::optional<int> ClassSummary::pupilFor(const QString& surname, QDate date) {
    const int spelling = names_.spelling(surname);
    if (!takes(spelling, date)) {
        return std::nullopt;
    }
    const int number = names_.pupilOf(spelling);
    // Makes room, so that pupil() can be called with this number even if no record of the pupil
    // was added.
    pupilData(number);
    return number;
}

void ClassSummary::finish() {
    order_.clear();
    for (const int pupil : names_.alphabetical()) {
        // Leaves out pupils known only from refused records or from key tallies; their numbers may
        // even lie past the end of pupils_.
        if (pupil < pupils_.size() && pupils_[pupil].records > 0) {
            order_.append(pupil);
        }
    }
}

QStringList ClassSummary::pupilsNotFound() const {
    QStringList missing;
    for (const QString& name : filter_.pupils) {
        const std::optional<int> pupil = names_.pupilNamed(name);
        if (!pupil || *pupil >= pupils_.size() || pupils_[*pupil].records == 0) {
            missing.append(name);
        }
    }
    return missing;
}

QDate ClassSummary::firstDate() const {
    // With no records the moment is still 0, which would read as 1 January 1970.
    return records_ > 0 ? date(firstMoment_) : QDate();
}

QDate ClassSummary::lastDate() const {
    return records_ > 0 ? date(lastMoment_) : QDate();
}

}  // namespace vexar
