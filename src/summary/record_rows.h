#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "trainee/trainee_record.h"

namespace vexar {

// The rows of a summary's CSV, one per level worked in a record, kept from the reading of the logs to
// the writing of the table, which gives them by pupil, then by date and time, then as read. A year of a
// school's logs holds millions of them, and the pupils' order is known only once every log is read: the
// rows are gathered in pieces of a fixed size, and each full piece is put in order of pupil and moment
// and moved out of memory, into a file of the temporary folder that no name leads to (it goes with the
// process, however that ends). At the end each pupil's parts of the pieces are merged as they are read
// back. So the memory stays the same for a week of logs and for years of them. Where the temporary
// folder cannot hold such a file, the pieces stay in memory, 16 bytes a row.
class RecordRows {
  public:
    struct Row {
        int spelling;   // PupilNames' number of the surname as written
        qint64 moment;  // seconds since 1970 began
        Level level;
        LevelStats stats;  // count, errors, seconds and speed
    };

    RecordRows();
    ~RecordRows();
    RecordRows(const RecordRows&) = delete;
    RecordRows& operator=(const RecordRows&) = delete;

    // Whether a moment can be kept: from 1970 to early 2106, far beyond what a trainer's clock says.
    static bool holds(qint64 moment);

    void add(int pupil, int spelling, qint64 moment, Level level, const LevelStats& stats);
    qsizetype size() const { return size_; }

    // Gives every row: the pupils' in the order listed, each pupil's by moment, then in the order added.
    // False, with a sentence in `error`, when the rows moved out of memory cannot be read back.
    bool visitInOrder(const QList<int>& pupils, const std::function<void(const Row&)>& visit, QString& error);

  private:
    struct Packed {
        std::uint32_t spellingAndLevel;  // the spelling above, the level in the lowest four bits
        std::uint32_t moment;
        Int16 count;
        Int16 errors;
        Int16 seconds;
        Int16 speed;
    };
    static_assert(sizeof(Packed) == 16);
    // Where a pupil's rows lie in a piece once it is put in order.
    struct Part {
        std::uint32_t piece;
        std::uint32_t first;
        std::uint32_t count;
    };
    // Where a piece was put: in the file from a row on, or kept in memory.
    struct Place {
        std::uint64_t fileRow;
        int kept;  // the piece's place among those kept, or -1
    };
    class PartReader;

    std::vector<std::pair<quint64, std::uint32_t>> pieceOrder() const;
    void putAway();
    bool readBack(const Part& part, std::uint32_t from, std::size_t count, Packed* into,
                  QString& error) const;

    std::vector<Packed> piece_;
    std::vector<int> piecePupils_;
    std::vector<std::vector<Part>> parts_;  // per pupil, in the order of the pieces
    std::vector<Place> places_;             // per piece
    std::vector<std::vector<Packed>> kept_;
    int file_ = -1;
    bool fileTried_ = false;
    std::uint64_t fileRows_ = 0;
    qsizetype size_ = 0;
};

}  // namespace vexar
