/*
 * Puts a summary in place through a caller's `write` function and tells the teacher when that
 * fails. A file is written under a temporary name and takes its real name on commit; every
 * failure, on either path, comes down to one sentence at the end.
 */
#include "summary/summary_output.h"

#include <QFileInfo>
#include <QSaveFile>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Why a file could not be written, in the teacher's language rather than the system's.
QString whyNotWritten(const QString& path, const QFileDevice& file) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    // Causes that can be seen from the path come first, from the folder's existence to its access
    // rights; the device's own error is asked only when these explain nothing.
    if (info.isDir()) {
        return u"это папка, а не файл"_s;
    }
    if (!folder.exists()) {
        return u"папки %1 нет"_s.arg(folder.filePath());
    }
    if (!folder.isDir()) {
        return u"%1 — не папка"_s.arg(folder.filePath());
    }
    if (!folder.isWritable() || (info.exists() && !info.isWritable())) {
        return u"нет доступа на запись"_s;
    }
    if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResizeError) {
        return u"ошибка записи: нет места на диске или диск недоступен"_s;
    }
    return u"файл не удалось создать или заменить"_s;
}

}  // namespace

void say(QIODevice& err, const QString& text) {
    err.write((u"vexar: "_s + text + u'\n').toUtf8());
}

bool writeSummaryTo(const QString& path, QIODevice& out, QIODevice& err,
                    const std::function<bool(QIODevice&, QString&)>& write) {
    QString error;
    if (path == u"-") {
        if (write(out, error)) {
            return true;
        }
    } else {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            error = whyNotWritten(path, file);
        } else if (!write(file, error)) {
            // Drops the temporary file and leaves the old one. The reason is already in `error`,
            // from `write`.
            file.cancelWriting();
        } else if (file.commit()) {
            return true;
        } else {
            error = whyNotWritten(path, file);
        }
    }
    say(err, u"сводку не удалось записать в %1: %2"_s.arg(path, error));
    return false;
}

}  // namespace vexar
