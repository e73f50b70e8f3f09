#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace vexar {

// The pupils of a class as the logs spell them. A pupil types their surname afresh at every start, so
// one child's records may read "Ёлкин", "ёлкин" and "ЕЛКИН": spellings that differ only in capitals, in
// "ё" written as "е", or in the spaces around and between the words are one pupil, who is shown in the
// spelling used most often (the earliest of those used as often).
class PupilNames {
  public:
    // What the spellings of one pupil have in common.
    static QString key(QStringView spelling);

    // The number of a spelling, given on its first appearance, and the pupil it belongs to.
    int spelling(const QString& text);
    int pupilOf(int spelling) const { return spellingPupil_[spelling]; }
    // The pupil of a name in any of its spellings; null when no spelling of it was met.
    std::optional<int> pupilNamed(QStringView name) const;

    // One more record written with the spelling; the counts choose how the pupil is shown.
    void count(int spelling) { ++spellingCount_[spelling]; }

    qsizetype spellingCount() const { return spellings_.size(); }
    qsizetype pupilCount() const { return pupilSpellings_.size(); }
    const QString& text(int spelling) const { return spellings_[spelling]; }
    // How the pupil is shown: the most used of its counted spellings.
    const QString& name(int pupil) const;
    // The pupil's counted spellings, the most used first, when there is more than one.
    QStringList mergedSpellings(int pupil) const;

    // The pupils in Russian alphabetical order of how they are shown, capitals aside.
    QList<int> alphabetical() const;

  private:
    QHash<QString, int> spellingNumbers_;
    QList<QString> spellings_;
    QList<int> spellingPupil_;
    QList<qint64> spellingCount_;
    QHash<QString, int> pupilNumbers_;
    QList<QList<int>> pupilSpellings_;  // in the order met
};

}  // namespace vexar
