/*
 * Gives each distinct text a spelling number and each folded key a pupil number, both counted from
 * 0, so that the lists can be indexed by them directly. spelling() registers a text and count()
 * raises its tally; name(), mergedSpellings() and alphabetical() go by the tallies of the moment,
 * so their answers may change while records are still being counted.
 */
#include "summary/pupil_names.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace vexar {

QString PupilNames::key(QStringView spelling) {
    QString key = spelling.toString().simplified().toCaseFolded();
    // Case folding has already made "Ё" into "ё", so one replacement covers both.
    key.replace(u'ё', u'е');
    return key;
}

int PupilNames::spelling(const QString& text) {
    const auto known = spellingNumbers_.constFind(text);
    if (known != spellingNumbers_.constEnd()) {
        return *known;
    }
    // Taken before the appends below, so it is the index at which the three spelling lists grow
    // together. If "Ёлкин" was spelling 0 of pupil 0, "ЕЛКИН" becomes spelling 1 and joins pupil 0
    // through the key "елкин".
    const int number = int(spellings_.size());
    const QString pupilKey = key(text);
    auto pupil = pupilNumbers_.constFind(pupilKey);
    if (pupil == pupilNumbers_.constEnd()) {
        pupil = pupilNumbers_.insert(pupilKey, int(pupilSpellings_.size()));
        pupilSpellings_.append(QList<int>());
    }
    spellingNumbers_.insert(text, number);
    spellings_.append(text);
    spellingPupil_.append(*pupil);
    spellingCount_.append(0);
    pupilSpellings_[*pupil].append(number);
    return number;
}

std::optional<int> PupilNames::pupilNamed(QStringView name) const {
    const auto pupil = pupilNumbers_.constFind(key(name));
    return pupil == pupilNumbers_.constEnd() ? std::nullopt : std::optional(*pupil);
}

const QString& PupilNames::name(int pupil) const {
    const QList<int>& spellings = pupilSpellings_[pupil];
    int shown = spellings.first();
    for (const int spelling : spellings) {
        // Strictly greater, so a tie keeps the earlier: counts 2, 3, 3 show the second.
        if (spellingCount_[spelling] > spellingCount_[shown]) {
            shown = spelling;
        }
    }
    return spellings_[shown];
}

QStringList PupilNames::mergedSpellings(int pupil) const {
    QList<int> counted;
    for (const int spelling : pupilSpellings_[pupil]) {
        if (spellingCount_[spelling] > 0) {
            counted.append(spelling);
        }
    }
    if (counted.size() < 2) {
        return {};
    }
    // Stable, so that equal counts keep the order met and the first text agrees with name().
    std::stable_sort(counted.begin(), counted.end(),
                     [this](int a, int b) { return spellingCount_[a] > spellingCount_[b]; });
    QStringList texts;
    for (const int spelling : counted) {
        texts.append(spellings_[spelling]);
    }
    return texts;
}

QList<int> PupilNames::alphabetical() const {
    QList<int> order(pupilSpellings_.size());
    std::iota(order.begin(), order.end(), 0);
    QList<QString> names;
    for (const int pupil : order) {
        names.append(name(pupil));
    }
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = collator.compare(names[a], names[b]);
        // Names the collator holds equal still get a fixed order.
        return compared != 0 ? compared < 0 : names[a] < names[b];
    });
    return order;
}

}  // namespace vexar
