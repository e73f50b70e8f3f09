#include "summary/summary_command.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSet>
#include <optional>

#include "app/trainer_fonts.h"
#include "platform/module_loader.h"
#include "summary/class_summary.h"
#include "summary/summary_table.h"

namespace vexar {
namespace {

void say(QIODevice& err, const QString& text) {
    err.write(QStringLiteral("vexar: %1\n").arg(text).toUtf8());
}

// Drawing the PDF needs the toolkit's fonts, and so an application object; without a display, the one
// of the offscreen platform is enough.
std::optional<QGuiApplication> applicationForDrawing() {
    if (QCoreApplication::instance() != nullptr) {
        return std::nullopt;
    }
    static int argc = 1;
    static char name[] = "vexar";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useTrainerFonts();
    return std::make_optional<QGuiApplication>(argc, argv);
}

bool writePdf(const ClassSummary& summary, QIODevice& out, QString& error) {
    // The module is looked for from the program's folder, which the application object knows.
    std::optional<QGuiApplication> application = applicationForDrawing();
    const auto write = reinterpret_cast<WriteClassReportFunction>(
        moduleFunction("vexar_class_report", "vexarWriteClassReport"));
    if (write == nullptr) {
        error = QStringLiteral("модуль отчётов не найден");
        return false;
    }
    write(classReport(summary), out, error);
    return error.isEmpty();
}

// Writes to the named file only once the whole summary is there: a file left from before stays as it
// was when writing fails.
bool writeFile(const QString& path, QIODevice& err, const std::function<bool(QIODevice&, QString&)>& write) {
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
    } else if (write(file, error) && file.commit()) {
        return true;
    } else if (error.isEmpty()) {
        error = file.errorString();
    }
    say(err, QStringLiteral("сводку не удалось записать в %1: %2").arg(path, error));
    return false;
}

}  // namespace

int runSummary(const SummaryRequest& request, QIODevice& out, QIODevice& err) {
    // The summary never takes the place of a log it reads.
    const QString target =
        QFileInfo(request.pdfPath.isEmpty() ? request.csvPath : request.pdfPath).canonicalFilePath();
    for (const QString& log : request.logs) {
        if (!target.isEmpty() && QFileInfo(log).canonicalFilePath() == target) {
            say(err, QStringLiteral("сводка не записана: %1 — это журнал, который она читает").arg(log));
            return 1;
        }
    }
    ClassSummary summary;
    HeadingReader headings;
    int status = 0;
    // A log named twice (or by two names) would count each of its records twice.
    QSet<QString> seen;
    for (const QString& log : request.logs) {
        const QString canonical = QFileInfo(log).canonicalFilePath();
        if (!canonical.isEmpty() && seen.contains(canonical)) {
            say(err, QStringLiteral("%1: этот журнал уже прочитан, второй раз не считается").arg(log));
            continue;
        }
        seen.insert(canonical);
        LogNotes notes;
        QString error;
        const bool whole = readLogFile(
            log, headings, [&summary](LogRecord&& record) { summary.add(std::move(record)); }, notes, error);
        for (const QStringList* list : {&notes.skippedLines, &notes.unfinished}) {
            for (const QString& note : *list) {
                say(err, note);
            }
        }
        if (!whole) {
            say(err, error);
            status = 1;
        }
    }
    summary.finish();
    if (!request.pdfPath.isEmpty()) {
        const bool written = writeFile(request.pdfPath, err, [&summary](QIODevice& file, QString& error) {
            return writePdf(summary, file, error);
        });
        return written ? status : 1;
    }
    if (!request.csvPath.isEmpty() && request.csvPath != u"-") {
        const bool written = writeFile(request.csvPath, err, [&summary](QIODevice& file, QString&) {
            writeCsv(summary, file);
            return true;
        });
        return written ? status : 1;
    }
    if (request.csvPath == u"-") {
        writeCsv(summary, out);
    } else {
        writeTerminalTable(summary, out);
    }
    return status;
}

}  // namespace vexar
