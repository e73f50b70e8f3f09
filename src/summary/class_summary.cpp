#include "summary/class_summary.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace vexar {
namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

}  // namespace

void ClassSummary::add(LogRecord&& record) {
    const int number = records_++;
    auto known = pupils_.constFind(record.heading.surname);
    if (known == pupils_.constEnd()) {
        known = pupils_.insert(record.heading.surname, int(surnames_.size()));
        surnames_.append(record.heading.surname);
        std::array<int, kLevelCount> notWorked;
        notWorked.fill(kNotWorked);
        best_.append(notWorked);
    }
    const int pupil = *known;
    const qint64 moment = record.heading.date.toJulianDay() * kSecondsPerDay +
                          record.heading.time.msecsSinceStartOfDay() / 1000;
    for (const LogLevelLine& line : record.levels) {
        rows_.append({pupil, number, moment, line.level, line.stats});
        int& best = best_[pupil][std::size_t(line.level)];
        best = std::max(best, int(line.stats.speed));
    }
}

void ClassSummary::finish() {
    // The surnames are put in order once; the rows are then ordered by their surname's place, which
    // keeps the collator out of the comparisons of a long log's rows.
    QList<int> order(surnames_.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = collator.compare(surnames_[a], surnames_[b]);
        return compared != 0 ? compared < 0 : surnames_[a] < surnames_[b];
    });
    QList<int> place(surnames_.size());
    for (int i = 0; i < order.size(); ++i) {
        place[order[i]] = i;
    }
    std::sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        return std::tuple(place[a.pupil], a.moment, a.record, a.level) <
               std::tuple(place[b.pupil], b.moment, b.record, b.level);
    });
}

QDate ClassSummary::date(const Row& row) {
    return QDate::fromJulianDay(row.moment / kSecondsPerDay);
}

QTime ClassSummary::time(const Row& row) {
    return QTime::fromMSecsSinceStartOfDay(int(row.moment % kSecondsPerDay) * 1000);
}

QList<ClassSummary::LevelSpeeds> ClassSummary::levelSpeeds() const {
    QList<LevelSpeeds> speeds;
    for (Level level : kAllLevels) {
        LevelSpeeds of{level, 0, 0, kNotWorked};
        long long sum = 0;
        for (const auto& pupil : best_) {
            const int best = pupil[std::size_t(level)];
            if (best != kNotWorked) {
                ++of.pupils;
                sum += best;
                of.highestBest = std::max(of.highestBest, best);
            }
        }
        if (of.pupils > 0) {
            of.meanBest = double(sum) / of.pupils;
            speeds.append(of);
        }
    }
    return speeds;
}

}  // namespace vexar
