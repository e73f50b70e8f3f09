#include "summary/log_reader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "summary/log_text.h"

namespace vexar {
namespace {

// How a skipped line is shown: enough of it to find it, on one terminal line.
QString quoted(const QString& line) {
    constexpr qsizetype kShown = 60;
    return u'«' + withoutControls(line.size() > kShown ? line.first(kShown) + u'…' : line) + u'»';
}

}  // namespace

QString withoutControls(QString text) {
    // The controls are C0, DEL and C1: U+0000 to U+001F and U+007F to U+009F.
    const auto isControl = [](QChar ch) {
        return ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() <= 0x9F);
    };
    if (std::any_of(text.cbegin(), text.cend(), isControl)) {
        std::replace_if(text.begin(), text.end(), isControl, QChar(QChar::ReplacementCharacter));
    }
    return text;
}

void readLog(QIODevice& log, const QString& name, HeadingReader& headings,
             const std::function<void(LogRecord&&)>& take, LogNotes& notes) {
    LogText text(log);
    if (text.encoding() == LogText::Encoding::utf8) {
        notes.readAsUtf8.append(
            QStringLiteral("%1: журнал записан не в Windows-1251, а в UTF-8 (видимо, его сохранили в "
                           "текстовом редакторе) и прочитан как UTF-8")
                .arg(name));
    }
    std::optional<LogRecord> open;
    qsizetype number = 0;
    QStringView line;
    bool ended = false;
    while (text.next(line, ended)) {
        ++number;
        if (!ended) {
            // Every level line begins with a space and a first line never does: a last line that is not
            // finished belongs to the record open before it when it begins with a space, and begins a
            // record of its own otherwise. Either way, that record is not whole yet.
            const bool continuesOpen = open && line.startsWith(u' ');
            notes.unfinished.append(
                QStringLiteral("%1:%2: запись ещё не дописана до конца и в сводку не вошла")
                    .arg(name, QString::number(continuesOpen ? open->line : number)));
            if (continuesOpen) {
                open.reset();
            }
            break;
        }
        // Only a level line begins with a space.
        if (std::optional<LogLevelLine> level =
                line.startsWith(u' ') ? readLogLevelLine(line) : std::optional<LogLevelLine>()) {
            if (open) {
                open->levels.append(*level);
                continue;
            }
        } else if (std::optional<RecordHeading> heading = headings.read(line)) {
            if (open) {
                take(std::move(*open));
            }
            heading->surname = withoutControls(std::move(heading->surname));
            open = LogRecord{std::move(*heading), {}, number};
            continue;
        }
        notes.skippedLines.append(QStringLiteral("%1:%2: строка не из записи результатов, пропущена: %3")
                                      .arg(name, QString::number(number), quoted(line.toString())));
    }
    if (open) {
        take(std::move(*open));
    }
}

bool readLogFile(const QString& path, HeadingReader& headings, const std::function<void(LogRecord&&)>& take,
                 LogNotes& notes, QString& error) {
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        error = QStringLiteral("%1: это папка, а не журнал результатов").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, QFileInfo::exists(path)
                                                       ? QStringLiteral("нет доступа на чтение")
                                                       : QStringLiteral("файла нет"));
        return false;
    }
    readLog(file, path, headings, take, notes);
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1: ошибка чтения, журнал прочитан не до конца (диск или сеть недоступны?)")
                    .arg(path);
        return false;
    }
    return true;
}

}  // namespace vexar
