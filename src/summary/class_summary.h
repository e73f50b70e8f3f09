#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>
#include <vector>

#include "summary/log_reader.h"
#include "summary/pupil_names.h"
#include "summary/record_rows.h"

namespace vexar {

// What the teacher narrowed the summary to: the records from one day to another, both included (either
// may be open), and some pupils, named in any of their spellings. Nothing set takes everything.
struct SummaryFilter {
    QDate from;
    QDate to;
    QStringList pupils;
};

// What a summary keeps beside the figures of each pupil and level: the CSV's rows, the speeds per day
// of the report's charts.
struct SummaryKeeping {
    bool rows = false;
    bool speeds = true;
};

// A class's results gathered from its logs, record by record, without keeping the records: per pupil
// and level the runs, the time, the signs and errors, the first, latest and best speeds, and, for the
// report's charts, the best speed per day (per week, month or year once there are too many days for a
// chart). The rows of the CSV are kept only when asked for (RecordRows).
class ClassSummary {
  public:
    struct LevelResults {
        int runs = 0;
        qint64 seconds = 0;
        qint64 count = 0;  // signs, words or phrases
        qint64 errors = 0;
        qint64 firstMoment = 0;
        qint64 latestMoment = 0;
        int firstSpeed = 0;
        int latestSpeed = 0;
        int bestSpeed = 0;
    };
    // How long a point of a pupil's speed chart stands for.
    enum class Period { day, week, month, year };
    struct SpeedPoint {
        qint32 day;  // the Julian day the period begins on
        qint32 best;
    };
    struct Pupil {
        int records = 0;
        qint64 lastMoment = 0;
        std::array<LevelResults, kLevelCount> levels{};
        Period period = Period::day;
        std::array<std::vector<SpeedPoint>, kLevelCount> speeds{};  // per level, in date order
        // Per level, the point the last run went to: the next run of the same log goes to it or the
        // one after it.
        std::array<std::size_t, kLevelCount> lastPoint{};
    };
    enum class Added { taken, filteredOut, outOfRange };

    // The most points a line of a pupil's speed chart has: more days than that are taken together.
    static constexpr qsizetype kMostPoints = 60;

    explicit ClassSummary(SummaryFilter filter = {}, SummaryKeeping keeping = {});

    // Adds a whole record unless the filter leaves it out, or its date is one no trainer's clock shows
    // (before 1970, after 2105).
    Added add(LogRecord&& record);
    // The pupil a key tally written under that surname on that day belongs to, when the filter takes it.
    std::optional<int> pupilFor(const QString& surname, QDate date);
    // Puts the pupils in order; call once, after the last record is added.
    void finish();

    const PupilNames& names() const { return names_; }
    const QString& name(int pupil) const { return names_.name(pupil); }
    const Pupil& pupil(int number) const { return pupils_[number]; }
    // The pupils with a record, in Russian alphabetical order, capitals aside.
    const QList<int>& pupils() const { return order_; }
    qsizetype recordCount() const { return records_; }
    const SummaryFilter& filter() const { return filter_; }
    // The pupils the filter names whose records are not among those read.
    QStringList pupilsNotFound() const;
    // The span of the records summed up; null dates when there is none.
    QDate firstDate() const;
    QDate lastDate() const;
    // The CSV's rows, when kept.
    RecordRows* rows() { return rows_ ? &*rows_ : nullptr; }

    // A record's moment as the summary keeps it, and back.
    static qint64 moment(QDate date, QTime time);
    static QDate date(qint64 moment);
    static QTime time(qint64 moment);

  private:
    bool takes(int spelling, QDate date);
    Pupil& pupilData(int number);
    static void addSpeed(Pupil& pupil, Level level, qint32 day, int speed);

    SummaryFilter filter_;
    QStringList filterKeys_;
    PupilNames names_;
    QList<bool> spellingTaken_;  // per spelling: whether the filter's pupils include it
    QList<Pupil> pupils_;
    QList<int> order_;
    std::optional<RecordRows> rows_;
    bool speeds_ = true;
    qint64 records_ = 0;
    qint64 firstMoment_ = 0;
    qint64 lastMoment_ = 0;
};

}  // namespace vexar
