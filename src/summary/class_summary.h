#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <array>

#include "summary/log_reader.h"

namespace vexar {

// A class's results gathered from its logs: a row per pupil and level worked in a record, sorted by
// surname (in Russian alphabetical order, capitals aside), then by date and time, then in the order
// the records were read; and each pupil's best speed on each level.
class ClassSummary {
  public:
    struct Row {
        int pupil;
        int record;  // in the order read, over every log
        qint64 moment;
        Level level;
        LevelStats stats;
    };
    // The class's speeds on a level: the mean and the highest of its pupils' best speeds.
    struct LevelSpeeds {
        Level level;
        int pupils;
        double meanBest;
        int highestBest;
    };

    void add(LogRecord&& record);
    // Sorts the rows; call once, after the last record is added.
    void finish();

    qsizetype recordCount() const { return records_; }
    qsizetype pupilCount() const { return surnames_.size(); }
    const QList<Row>& rows() const { return rows_; }
    const QString& surname(const Row& row) const { return surnames_[row.pupil]; }
    static QDate date(const Row& row);
    static QTime time(const Row& row);
    int bestSpeed(const Row& row) const { return best_[row.pupil][std::size_t(row.level)]; }
    QList<LevelSpeeds> levelSpeeds() const;  // the levels anyone worked, in log order

  private:
    static constexpr int kNotWorked = kInt16Min - 1;

    QList<QString> surnames_;
    QHash<QString, int> pupils_;
    QList<std::array<int, kLevelCount>> best_;
    QList<Row> rows_;
    int records_ = 0;
};

}  // namespace vexar
