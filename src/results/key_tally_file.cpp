#include "results/key_tally_file.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <optional>

#include "exercises/target_keys.h"
#include "platform/cp1251.h"
#include "summary/log_reader.h"
#include "summary/record_heading.h"

namespace vexar {

using namespace Qt::StringLiterals;

namespace {

const QString kMarker = u"vexar-keys"_s;
const QString kVersion = u"1"_s;
const QString kSuffix = u".keys"_s;

using KeyRow = std::array<KeyCounts, keyboard::kKeyCount>;

// A line of the file per group of levels, in this order.
struct Group {
    QStringView label;
    bool russian;
    KeyRow KeyTally::*keys;
    QStringView levels;  // as a note names them
};
constexpr std::array<Group, 2> kGroups = {{
    {u"Ру", true, &KeyTally::russian, u"русских уровней 1–3"},
    {u"Ан", false, &KeyTally::english, u"английских уровней 1–3"},
}};

// The surname and the date as the log writes them, in Windows-1251: a character the code page lacks
// becomes "?" there, and here too, so that the two first lines are the same.
QString asTheLogHoldsIt(const QString& text) {
    return cp1251::decode(cp1251::encode(text));
}

QString lineOf(const Group& group, const KeyTally& tally) {
    const KeyRow& keys = tally.*group.keys;
    QString line;
    for (int key = 0; key < keyboard::kKeyCount; ++key) {
        const KeyCounts& counts = keys[std::size_t(key)];
        const int target = keyboard::targetOfKey(group.russian, key);
        if (target != 0 && (counts.targets != 0 || counts.errors != 0)) {
            line += u' ' + QString(cp1251::toUnicode(target)) + u' ' + QString::number(counts.targets) +
                    u'/' + QString::number(counts.errors);
        }
    }
    return line.isEmpty() ? QString() : group.label.toString() + u':' + line + u"\r\n"_s;
}

std::optional<int> readCount(QStringView digits) {
    constexpr qsizetype kMostDigits = 10;
    if (digits.isEmpty() || digits.size() > kMostDigits ||
        !std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
        return std::nullopt;
    }
    const qlonglong value = digits.toLongLong();
    return value <= INT_MAX ? std::optional<int>(int(value)) : std::nullopt;
}

// Reads the pairs after a group's label into `keys`; gives why the line cannot be read, or nothing.
QString readGroupLine(QStringView pairs, const Group& group, KeyRow& keys) {
    const QStringList words = pairs.toString().simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() % 2 != 0) {
        return u"после «%1:» должны идти пары «клавиша показы/ошибки»"_s.arg(group.label);
    }
    KeyRow read{};
    std::array<bool, keyboard::kKeyCount> named{};
    for (qsizetype i = 0; i < words.size(); i += 2) {
        const QString& symbol = words[i];
        const int key =
            symbol.size() == 1 ? keyboard::targetKey(group.russian, cp1251::fromUnicode(symbol[0])) : -1;
        if (key < 0) {
            return u"«%1» — не клавиша %2"_s.arg(withoutControls(symbol), group.levels);
        }
        if (named[std::size_t(key)]) {
            return u"клавиша «%1» названа дважды"_s.arg(symbol);
        }
        named[std::size_t(key)] = true;
        const QString& counts = words[i + 1];
        const qsizetype slash = counts.indexOf(u'/');
        const std::optional<int> targets =
            readCount(QStringView(counts).first(std::max<qsizetype>(slash, 0)));
        const std::optional<int> errors = readCount(QStringView(counts).sliced(slash + 1));
        if (slash < 0 || !targets || !errors) {
            return u"у клавиши «%1» не счёт «показы/ошибки»: «%2»"_s.arg(symbol, withoutControls(counts));
        }
        read[std::size_t(key)] = {*targets, *errors};
    }
    keys = read;
    return {};
}

const Group* groupOf(QStringView line) {
    for (const Group& group : kGroups) {
        if (line.startsWith(group.label) && line.sliced(group.label.size()).startsWith(u':')) {
            return &group;
        }
    }
    return nullptr;
}

// One file's reading: the record open, and what the notes say of its lines.
class Reading {
  public:
    Reading(const QString& name, const std::function<void(KeyTallyRecord&&)>& take, QStringList& notes)
        : name_(name), take_(take), notes_(notes) {}

    void read(QIODevice& file);

  private:
    void heading(QStringView line);
    void groupLine(QStringView line);
    void close();
    void note(qsizetype line, const QString& what) {
        notes_.append(u"%1:%2: %3"_s.arg(name_, QString::number(line), what));
    }

    const QString& name_;
    const std::function<void(KeyTallyRecord&&)>& take_;
    QStringList& notes_;
    HeadingReader headings_;
    std::optional<KeyTallyRecord> open_;
    std::array<bool, kGroups.size()> groupsRead_{};
    qsizetype openedAt_ = 0;
    qsizetype number_ = 0;
    bool skipping_ = false;  // the lines of a record that cannot be read, noted once at its first line
};

void Reading::read(QIODevice& file) {
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        ++number_;
        const bool ended = bytes.endsWith('\n');
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        QString line = QString::fromUtf8(bytes);
        if (number_ == 1 && line.startsWith(QChar::ByteOrderMark)) {
            line.remove(0, 1);  // an editor's mark of UTF-8
        }
        // A last line without its line end is a record still being appended: the one it begins (even
        // where only part of the marker is there yet), or the one open before it.
        const bool isHeading =
            line.startsWith(kMarker + u' ') || (!ended && QString(kMarker + u' ').startsWith(line));
        if (!ended && (isHeading || open_)) {
            note(isHeading ? number_ : openedAt_, u"запись ещё не дописана до конца и в отчёт не вошла"_s);
            if (!isHeading) {
                open_.reset();
            }
            break;
        }
        if (isHeading) {
            heading(QStringView(line).sliced(kMarker.size() + 1));
        } else if (!skipping_) {
            groupLine(line);
        }
    }
    close();
}

void Reading::heading(QStringView line) {
    close();
    skipping_ = true;
    const qsizetype space = line.indexOf(u' ');
    const QStringView version = space < 0 ? line : line.first(space);
    if (version != kVersion) {
        note(number_, u"запись в формате версии «%1», которого эта программа не знает, пропущена"_s.arg(
                          withoutControls(version.toString())));
        return;
    }
    const std::optional<RecordHeading> read = headings_.read(line.sliced(version.size()));
    if (!read) {
        note(number_, u"в первой строке записи не прочитаны дата и время, запись пропущена"_s);
        return;
    }
    open_ = KeyTallyRecord{read->date, read->time, withoutControls(read->surname), {}};
    groupsRead_ = {};
    openedAt_ = number_;
    skipping_ = false;
}

void Reading::groupLine(QStringView line) {
    const Group* group = groupOf(line);
    if (!open_ || !group) {
        note(number_, u"строка не из записи счёта клавиш, пропущена"_s);
        return;
    }
    bool& read = groupsRead_[std::size_t(group - kGroups.data())];
    const QString problem =
        read ? u"вторая строка «%1:» в одной записи"_s.arg(group->label)
             : readGroupLine(line.sliced(group->label.size() + 1), *group, open_->tally.*group->keys);
    if (!problem.isEmpty()) {
        note(number_, u"строка счёта клавиш пропущена: %1"_s.arg(problem));
        return;
    }
    read = true;
}

void Reading::close() {
    if (open_) {
        take_(std::move(*open_));
        open_.reset();
    }
}

}  // namespace

QString keyTallyPathFor(const QString& logPath) {
    const qsizetype folderEnd = std::max(logPath.lastIndexOf(u'/'), logPath.lastIndexOf(u'\\'));
    const qsizetype dot = logPath.lastIndexOf(u'.');
    // A dot that begins the name makes a hidden file rather than a suffix.
    const QString beside = (dot > folderEnd + 1 ? logPath.first(dot) : logPath) + kSuffix;
    // A log named *.keys keeps its own name: its tallies go to *.keys.keys.
    return beside == logPath ? logPath + kSuffix : beside;
}

QByteArray keyTallyRecord(const KeyTally& tally, const QString& dateTime, const QString& surname) {
    QString lines;
    for (const Group& group : kGroups) {
        lines += lineOf(group, tally);
    }
    if (lines.isEmpty()) {
        return {};
    }
    return (kMarker + u' ' + kVersion + u' ' + asTheLogHoldsIt(dateTime + surname) + u"\r\n"_s + lines)
        .toUtf8();
}

bool readKeyTallyFile(const QString& path, const std::function<void(KeyTallyRecord&&)>& take,
                      QStringList& notes, QString& error) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        error = u"%1: %2"_s.arg(path, QFileInfo(path).isDir() ? u"это папка, а не файл счёта клавиш"_s
                                      : QFileInfo::exists(path) ? u"нет доступа на чтение"_s
                                                                : u"файла нет"_s);
        return false;
    }
    Reading(path, take, notes).read(file);
    if (file.error() != QFileDevice::NoError) {
        error = u"%1: ошибка чтения: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace vexar
