#include "summary/log_reader.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "platform/cp1251.h"

namespace vexar {
namespace {

// How a skipped line is shown: enough of it to find it, on one terminal line.
QString quoted(const QString& line) {
    constexpr qsizetype kShown = 60;
    return u'«' + withoutControls(line.size() > kShown ? line.first(kShown) + u'…' : line) + u'»';
}

}  // namespace

QString withoutControls(QString text) {
    for (QChar& ch : text) {
        if (ch.category() == QChar::Other_Control) {
            ch = QChar::ReplacementCharacter;
        }
    }
    return text;
}

void readLog(QIODevice& log, const QString& name, HeadingReader& headings,
             const std::function<void(LogRecord&&)>& take, LogNotes& notes) {
    std::optional<LogRecord> open;
    qsizetype openedAt = 0;
    qsizetype number = 0;
    while (!log.atEnd()) {
        QByteArray bytes = log.readLine();
        ++number;
        const bool ended = bytes.endsWith('\n');
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        const QString line = cp1251::decode(bytes);
        if (!ended) {
            // Every level line begins with a space and a first line never does: a last line that is not
            // finished belongs to the record open before it when it begins with a space, and begins a
            // record of its own otherwise. Either way, that record is not whole yet.
            const bool continuesOpen = open && line.startsWith(u' ');
            notes.unfinished.append(
                QStringLiteral("%1:%2: запись ещё не дописана до конца и в сводку не вошла")
                    .arg(name, QString::number(continuesOpen ? openedAt : number)));
            if (continuesOpen) {
                open.reset();
            }
            break;
        }
        if (std::optional<LogLevelLine> level = readLogLevelLine(line)) {
            if (open) {
                open->levels.append(*level);
                continue;
            }
        } else if (std::optional<RecordHeading> heading = headings.read(line)) {
            if (open) {
                take(std::move(*open));
            }
            heading->surname = withoutControls(std::move(heading->surname));
            open = LogRecord{std::move(*heading), {}};
            openedAt = number;
            continue;
        }
        notes.skippedLines.append(QStringLiteral("%1:%2: строка не из записи результатов, пропущена: %3")
                                      .arg(name, QString::number(number), quoted(line)));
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
        error = QStringLiteral("%1: ошибка чтения: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace vexar
