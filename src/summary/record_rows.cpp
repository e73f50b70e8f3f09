#include "summary/record_rows.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Rows per piece: half a megabyte.
constexpr std::size_t kPieceRows = std::size_t(1) << 15;
// What the parts being merged read back at a time, all of them together, and each at least.
constexpr std::size_t kMergeBufferRows = std::size_t(1) << 16;
constexpr std::size_t kLeastReadRows = 16;
constexpr int kLevelBits = 4;
constexpr std::uint32_t kLevelMask = (1U << kLevelBits) - 1;

// A file of the temporary folder that has no name: nobody else can open it, and the system frees it
// when the process ends, whichever way. -1 where the folder's file system cannot make one.
int namelessTemporaryFile() {
#ifdef O_TMPFILE
    return ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    return -1;
#endif
}

// Reads or writes all of the bytes at a place in the file, however many calls that takes.
template <typename Bytes, typename Call>
bool wholly(Call call, int file, Bytes* data, std::size_t size, off_t at) {
    auto* bytes = reinterpret_cast<std::conditional_t<std::is_const_v<Bytes>, const char*, char*>>(data);
    while (size > 0) {
        const ssize_t done = call(file, bytes, size, at);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        bytes += done;
        size -= std::size_t(done);
        at += done;
    }
    return true;
}

}  // namespace

// Reads a part of a piece back a little at a time.
class RecordRows::PartReader {
  public:
    PartReader(const Part& part, std::size_t readRows) : part_(part), readRows_(readRows) {}

    bool done() const { return at_ == buffer_.size(); }
    const Packed& row() const { return buffer_[at_]; }
    // Moves to the next row, reading more where the buffer is through.
    bool advance(const RecordRows& rows, QString& error) {
        if (++at_ < buffer_.size() || read_ == part_.count) {
            return true;
        }
        return fill(rows, error);
    }
    bool fill(const RecordRows& rows, QString& error) {
        const std::size_t count = std::min<std::size_t>(readRows_, part_.count - read_);
        buffer_.resize(count);
        at_ = 0;
        if (!rows.readBack(part_, read_, count, buffer_.data(), error)) {
            return false;
        }
        read_ += std::uint32_t(count);
        return true;
    }

  private:
    Part part_;
    std::size_t readRows_;
    std::uint32_t read_ = 0;
    std::vector<Packed> buffer_;
    std::size_t at_ = 0;
};

RecordRows::RecordRows() {
    piece_.reserve(kPieceRows);
    piecePupils_.reserve(kPieceRows);
}

RecordRows::~RecordRows() {
    if (file_ >= 0) {
        ::close(file_);
    }
}

bool RecordRows::holds(qint64 moment) {
    return moment >= 0 && moment <= qint64(std::numeric_limits<std::uint32_t>::max());
}

void RecordRows::add(int pupil, int spelling, qint64 moment, Level level, const LevelStats& stats) {
    // A log would need hundreds of millions of surnames to fill the 28 bits a spelling has here.
    piece_.push_back({(std::uint32_t(spelling) << kLevelBits) | std::uint32_t(level), std::uint32_t(moment),
                      stats.count, stats.errors, stats.seconds, stats.speed});
    piecePupils_.push_back(pupil);
    ++size_;
    if (piece_.size() == kPieceRows) {
        putAway();
    }
}

std::vector<std::pair<quint64, std::uint32_t>> RecordRows::pieceOrder() const {
    // Each row's pupil and moment, and its place in the piece: by pupil, then moment, then as added.
    const auto keyOf = [this](std::size_t row) {
        return std::pair((quint64(std::uint32_t(piecePupils_[row])) << 32) | piece_[row].moment,
                         std::uint32_t(row));
    };
    const auto pupils = std::size_t(*std::max_element(piecePupils_.begin(), piecePupils_.end())) + 1;
    std::vector<std::pair<quint64, std::uint32_t>> order(piece_.size());
    if (pupils > piece_.size()) {
        for (std::size_t row = 0; row < piece_.size(); ++row) {
            order[row] = keyOf(row);
        }
        std::sort(order.begin(), order.end());
        return order;
    }
    // A class has few pupils beside a piece's rows, and a log's records come in the order of time: the
    // rows are counted out by pupil, which keeps the order they came in, and only a pupil's rows that
    // came from more than one log, or out of time's order, are sorted then.
    std::vector<std::size_t> starts(pupils + 1, 0);
    for (const int pupil : piecePupils_) {
        ++starts[std::size_t(pupil) + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t row = 0; row < piece_.size(); ++row) {
        order[next[std::size_t(piecePupils_[row])]++] = keyOf(row);
    }
    for (std::size_t pupil = 0; pupil < pupils; ++pupil) {
        const auto begin = order.begin() + std::ptrdiff_t(starts[pupil]);
        const auto end = order.begin() + std::ptrdiff_t(starts[pupil + 1]);
        if (!std::is_sorted(begin, end)) {
            std::sort(begin, end);
        }
    }
    return order;
}

void RecordRows::putAway() {
    if (piece_.empty()) {
        return;
    }
    const std::vector<std::pair<quint64, std::uint32_t>> order = pieceOrder();
    std::vector<Packed> sorted(piece_.size());
    const auto piece = std::uint32_t(places_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted[i] = piece_[order[i].second];
        const auto pupil = std::size_t(order[i].first >> 32);
        if (parts_.size() <= pupil) {
            parts_.resize(pupil + 1);
        }
        std::vector<Part>& parts = parts_[pupil];
        if (parts.empty() || parts.back().piece != piece) {
            parts.push_back({piece, std::uint32_t(i), 0});
        }
        ++parts.back().count;
    }
    if (!fileTried_) {
        fileTried_ = true;
        file_ = namelessTemporaryFile();
    }
    const std::size_t bytes = sorted.size() * sizeof(Packed);
    if (file_ >= 0 && wholly(::pwrite, file_, static_cast<const void*>(sorted.data()), bytes,
                             off_t(fileRows_ * sizeof(Packed)))) {
        places_.push_back({fileRows_, -1});
        fileRows_ += sorted.size();
    } else {
        // The temporary folder is full or cannot hold such a file: this piece and those after it stay.
        if (file_ >= 0) {
            ::close(file_);
            file_ = -1;
        }
        places_.push_back({0, int(kept_.size())});
        kept_.push_back(std::move(sorted));
    }
    piece_.clear();
    piecePupils_.clear();
}

bool RecordRows::readBack(const Part& part, std::uint32_t from, std::size_t count, Packed* into,
                          QString& error) const {
    const Place& place = places_[part.piece];
    if (place.kept >= 0) {
        std::memcpy(into, kept_[std::size_t(place.kept)].data() + part.first + from, count * sizeof(Packed));
        return true;
    }
    const std::uint64_t row = place.fileRow + part.first + from;
    if (!wholly(::pread, file_, static_cast<void*>(into), count * sizeof(Packed),
                off_t(row * sizeof(Packed)))) {
        error = u"строки CSV не прочитаны обратно из временного файла в %1 (ошибка диска)"_s.arg(
            QDir::tempPath());
        return false;
    }
    return true;
}

bool RecordRows::visitInOrder(const QList<int>& pupils, const std::function<void(const Row&)>& visit,
                              QString& error) {
    putAway();
    for (const int pupil : pupils) {
        if (std::size_t(pupil) >= parts_.size() || parts_[std::size_t(pupil)].empty()) {
            continue;  // a pupil whose records had no level worked
        }
        const std::vector<Part>& parts = parts_[std::size_t(pupil)];
        const std::size_t readRows = std::max(kLeastReadRows, kMergeBufferRows / parts.size());
        std::vector<PartReader> readers;
        readers.reserve(parts.size());
        for (const Part& part : parts) {
            readers.emplace_back(part, readRows);
            if (!readers.back().fill(*this, error)) {
                return false;
            }
        }
        // The moment of the next row of every part, and the part; the earliest comes out first, and of
        // two alike the one of the earlier piece, which was read first.
        std::vector<std::pair<std::uint32_t, std::size_t>> heads;
        for (std::size_t reader = 0; reader < readers.size(); ++reader) {
            heads.emplace_back(readers[reader].row().moment, reader);
        }
        const std::greater<> later;
        std::make_heap(heads.begin(), heads.end(), later);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            PartReader& reader = readers[heads.back().second];
            const Packed& row = reader.row();
            visit({int(row.spellingAndLevel >> kLevelBits), qint64(row.moment),
                   Level(row.spellingAndLevel & kLevelMask),
                   LevelStats{row.count, row.errors, row.seconds, row.speed}});
            if (!reader.advance(*this, error)) {
                return false;
            }
            if (reader.done()) {
                heads.pop_back();
            } else {
                heads.back().first = reader.row().moment;
                std::push_heap(heads.begin(), heads.end(), later);
            }
        }
    }
    return true;
}

}  // namespace vexar
