#include "results/key_tally_file.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

#include "exercises/target_keys.h"
#include "platform/text/cp1251.h"
#include "summary/log_reader.h"

namespace vexar {

using namespace Qt::StringLiterals;

namespace {

const QString kMarker = u"vexar-keys"_s;
constexpr std::string_view kHeadingStart = "vexar-keys ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const QString kVersion = u"1"_s;
const QString kSuffix = u".keys"_s;

using KeyRow = std::array<KeyCounts, keyboard::kKeyCount>;

// A line of the file per group of levels, in this order.
struct Group {
    QStringView label;
    std::string_view labelBytes;  // the label and its colon as the file holds them
    bool russian;
    KeyRow KeyTally::*keys;
    QStringView levels;  // as a note names them
};
constexpr std::array<Group, 2> kGroups = {{
    {u"Ру", "\xD0\xA0\xD1\x83:", true, &KeyTally::russian, u"русских уровней 1–3"},
    {u"Ан", "\xD0\x90\xD0\xBD:", false, &KeyTally::english, u"английских уровней 1–3"},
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

// The keys of a group by the character that names them in the file. A school's tallies run to millions of
// pairs, so the character is looked up in a table rather than through the code page.
class SymbolKeys {
  public:
    explicit SymbolKeys(bool russian) {
        byCharacter_.fill(-1);
        for (int key = 0; key < keyboard::kKeyCount; ++key) {
            if (const int target = keyboard::targetOfKey(russian, key); target != 0) {
                const char16_t character = cp1251::toUnicode(target).unicode();
                if (character < byCharacter_.size()) {
                    byCharacter_[character] = std::int8_t(key);
                } else {
                    others_.append({character, key});
                }
            }
        }
    }

    // -1 when no key of the group types it.
    int keyOf(char32_t character) const {
        if (character < byCharacter_.size()) {
            return byCharacter_[character];
        }
        for (const auto& [other, key] : others_) {
            if (other == character) {
                return key;
            }
        }
        return -1;
    }

  private:
    static_assert(keyboard::kKeyCount <= 127);
    std::array<std::int8_t, 0x460> byCharacter_{};  // Latin and Cyrillic
    QVarLengthArray<std::pair<char32_t, int>, 8> others_;
};

const SymbolKeys& symbolKeysOf(const Group& group) {
    static const SymbolKeys kRussian(true);
    static const SymbolKeys kEnglish(false);
    return group.russian ? kRussian : kEnglish;
}

// The one character a word of UTF-8 is, or nothing when it is more or less than one (or not UTF-8 at all:
// the careful reading then says what it is). Only the lengths of the characters a key types are read.
std::optional<char32_t> onlyCharacter(std::string_view word) {
    const auto byte = [&word](std::size_t at) { return char32_t(static_cast<unsigned char>(word[at])); };
    const auto follows = [&](std::size_t at) { return (byte(at) & 0xC0) == 0x80; };
    if (word.size() == 1 && byte(0) < 0x80) {
        return byte(0);
    }
    if (word.size() == 2 && (byte(0) & 0xE0) == 0xC0 && byte(0) >= 0xC2 && follows(1)) {
        return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    }
    if (word.size() == 3 && (byte(0) & 0xF0) == 0xE0 && follows(1) && follows(2)) {
        const char32_t character = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        return character >= 0x800 ? std::optional(character) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> readCount(std::string_view digits) {
    constexpr std::size_t kMostDigits = 10;
    if (digits.empty() || digits.size() > kMostDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
    }
    return value <= INT_MAX ? std::optional<int>(int(value)) : std::nullopt;
}

// Reads the pairs after a group's label straight from the file's bytes, as nearly every line is written:
// false, with `keys` untouched, when the line needs the careful reading below (which also says what is
// wrong with it).
bool readWrittenGroupLine(std::string_view pairs, const Group& group, KeyRow& keys) {
    const auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f'; };
    const auto nextWord = [&](std::string_view& word) {
        const auto start = std::find_if_not(pairs.begin(), pairs.end(), isSpace);
        const auto end = std::find_if(start, pairs.end(), isSpace);
        word = std::string_view(start, end);
        pairs = std::string_view(end, pairs.end());
        return !word.empty();
    };
    KeyRow read{};
    std::array<bool, keyboard::kKeyCount> named{};
    std::string_view symbol;
    std::string_view counts;
    while (nextWord(symbol)) {
        const std::optional<char32_t> character = onlyCharacter(symbol);
        const int key = character ? symbolKeysOf(group).keyOf(*character) : -1;
        if (key < 0 || named[std::size_t(key)] || !nextWord(counts)) {
            return false;
        }
        named[std::size_t(key)] = true;
        const std::size_t slash = counts.find('/');
        const std::optional<int> targets =
            slash == std::string_view::npos ? std::nullopt : readCount(counts.substr(0, slash));
        const std::optional<int> errors =
            slash == std::string_view::npos ? std::nullopt : readCount(counts.substr(slash + 1));
        if (!targets || !errors) {
            return false;
        }
        read[std::size_t(key)] = {*targets, *errors};
    }
    keys = read;
    return true;
}

// Reads the pairs after a group's label into `keys`; gives why the line cannot be read, or nothing.
QString readGroupLine(const QString& pairs, const Group& group, KeyRow& keys) {
    const QStringList words = pairs.simplified().split(u' ', Qt::SkipEmptyParts);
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
        const QByteArray digits = counts.toLatin1();  // anything beyond Latin-1 is no digit either way
        const std::optional<int> targets =
            readCount(std::string_view(digits.constData(), std::size_t(std::max<qsizetype>(slash, 0))));
        const std::optional<int> errors = readCount(
            std::string_view(digits.constData() + slash + 1, std::size_t(digits.size() - slash - 1)));
        if (slash < 0 || !targets || !errors) {
            return u"у клавиши «%1» не счёт «показы/ошибки»: «%2»"_s.arg(symbol, withoutControls(counts));
        }
        read[std::size_t(key)] = {*targets, *errors};
    }
    keys = read;
    return {};
}

const Group* groupOf(std::string_view line) {
    for (const Group& group : kGroups) {
        if (line.starts_with(group.labelBytes)) {
            return &group;
        }
    }
    return nullptr;
}

// The lines of a file, read in large pieces: a school's tallies are hundreds of thousands of lines.
class FileLines {
  public:
    explicit FileLines(QIODevice& device) : device_(device) {}

    // The next line without its LF, and whether it had one. Valid until the next call; false at the end.
    bool next(std::string_view& line, bool& ended) {
        for (;;) {
            const char* start = data_.constData() + at_;
            const qsizetype left = data_.size() - at_;
            if (const void* lf = std::memchr(start, '\n', std::size_t(left))) {
                const auto size = std::size_t(static_cast<const char*>(lf) - start);
                line = std::string_view(start, size);
                at_ += qsizetype(size) + 1;
                ended = true;
                return true;
            }
            if (!fill()) {
                line = std::string_view(data_.constData() + at_, std::size_t(data_.size() - at_));
                at_ = data_.size();
                ended = false;
                return !line.empty();
            }
        }
    }

  private:
    bool fill() {
        constexpr qint64 kPiece = 256 * 1024;
        data_.remove(0, at_);
        at_ = 0;
        const qsizetype kept = data_.size();
        data_.resize(kept + kPiece);
        const qint64 read = device_.read(data_.data() + kept, kPiece);
        data_.resize(kept + std::max<qint64>(read, 0));
        return read > 0;
    }

    QIODevice& device_;
    QByteArray data_;
    qsizetype at_ = 0;
};

// One file's reading: the record open, and what the notes say of its lines.
class Reading {
  public:
    Reading(const QString& name, HeadingReader& headings, const std::function<void(KeyTallyRecord&&)>& take,
            QStringList& notes)
        : name_(name), headings_(headings), take_(take), notes_(notes) {}

    void read(QIODevice& file);

  private:
    void heading(std::string_view line);
    void groupLine(std::string_view line);
    void close();
    void note(qsizetype line, const QString& what) {
        notes_.append(u"%1:%2: %3"_s.arg(name_, QString::number(line), what));
    }

    const QString& name_;
    HeadingReader& headings_;
    const std::function<void(KeyTallyRecord&&)>& take_;
    QStringList& notes_;
    std::optional<KeyTallyRecord> open_;
    std::array<bool, kGroups.size()> groupsRead_{};
    qsizetype openedAt_ = 0;
    qsizetype number_ = 0;
    bool skipping_ = false;  // the lines of a record that cannot be read, noted once at its first line
};

void Reading::read(QIODevice& file) {
    FileLines lines(file);
    std::string_view line;
    bool ended = false;
    while (lines.next(line, ended)) {
        ++number_;
        while (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (number_ == 1 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());  // an editor's mark of UTF-8
        }
        // A last line without its line end is a record still being appended: the one it begins (even
        // where only part of the marker is there yet), or the one open before it.
        const bool isHeading = line.starts_with(kHeadingStart) || (!ended && kHeadingStart.starts_with(line));
        if (!ended && (isHeading || open_)) {
            note(isHeading ? number_ : openedAt_, u"запись ещё не дописана до конца и в отчёт не вошла"_s);
            if (!isHeading) {
                open_.reset();
            }
            break;
        }
        if (isHeading) {
            heading(line.substr(kHeadingStart.size()));
        } else if (!skipping_) {
            groupLine(line);
        }
    }
    close();
}

void Reading::heading(std::string_view bytes) {
    close();
    skipping_ = true;
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const QStringView line = text;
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

void Reading::groupLine(std::string_view line) {
    const Group* group = groupOf(line);
    if (!open_ || !group) {
        note(number_, u"строка не из записи счёта клавиш, пропущена"_s);
        return;
    }
    bool& read = groupsRead_[std::size_t(group - kGroups.data())];
    const std::string_view pairs = line.substr(group->labelBytes.size());
    KeyRow& keys = open_->tally.*group->keys;
    const QString problem =
        read ? u"вторая строка «%1:» в одной записи"_s.arg(group->label)
        : readWrittenGroupLine(pairs, *group, keys)
            ? QString()
            : readGroupLine(QString::fromUtf8(pairs.data(), qsizetype(pairs.size())), *group, keys);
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

bool readKeyTallyFile(const QString& path, HeadingReader& headings,
                      const std::function<void(KeyTallyRecord&&)>& take, QStringList& notes, QString& error) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        error = u"%1: %2"_s.arg(path, QFileInfo(path).isDir() ? u"это папка, а не файл счёта клавиш"_s
                                      : QFileInfo::exists(path) ? u"нет доступа на чтение"_s
                                                                : u"файла нет"_s);
        return false;
    }
    Reading(path, headings, take, notes).read(file);
    if (file.error() != QFileDevice::NoError) {
        error = u"%1: ошибка чтения: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace vexar
