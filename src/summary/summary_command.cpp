/*
 * Carries one summary from the logs to its output. The logs are found and the target is checked
 * against them before anything is read; then batches of records go into the summary, and for a
 * report the key tallies are taken as each log ends. Only after the summary is finished is one
 * output written: the PDF if asked for, else the page, else the CSV, else the terminal table.
 * Messages go to `err` along the way, while `status` carries a failed read through to the exit
 * code without stopping the work.
 */
#include "summary/summary_command.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <optional>

#include "app/trainer_fonts.h"
#include "modules/class_report/class_report.h"
#include "platform/files/module_loader.h"
#include "summary/class_keys.h"
#include "summary/html_report.h"
#include "summary/keys_beside.h"
#include "summary/log_inputs.h"
#include "summary/pupil_table.h"
#include "summary/record_csv.h"
#include "summary/report_contents.h"
#include "summary/summary_output.h"

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Drawing the PDF needs the toolkit's fonts, and so an application object; without a display, the one
// of the offscreen platform is enough.
std::optional<QGuiApplication> applicationForDrawing() {
    // Qt allows one application object per process, so an existing one is used and nothing is
    // made.
    if (QCoreApplication::instance() != nullptr) {
        return std::nullopt;
    }
    // The application keeps references to argc and argv for its whole life, which is longer than
    // this call, so they are static.
    static int argc = 1;
    static char name[] = "vexar";
    static char* argv[] = {name, nullptr};
    // The platform is chosen while the application is constructed, so this has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useTrainerFonts();
    return std::make_optional<QGuiApplication>(argc, argv);
}

// The application object is a local here so that it outlives the module's call, then goes away on
// return.
bool writePdf(const ReportDocument& report, QIODevice& out, QString& error) {
    // The module is looked for from the program's folder, which the application object knows.
    std::optional<QGuiApplication> application = applicationForDrawing();
    const auto write = reinterpret_cast<WriteClassReportFunction>(
        moduleFunction("vexar_class_report", "vexarWriteClassReport"));
    if (write == nullptr) {
        error = u"модуль отчётов не найден"_s;
        return false;
    }
    // The module reports failure through `error` alone, so `error` must come in empty, or a good
    // report would count as failed.
    write(report, out, error);
    return error.isEmpty();
}

void sayAll(QIODevice& err, const QStringList& notes) {
    for (const QString& note : notes) {
        say(err, note);
    }
}

// The file the summary is written to, when it is one.
QString targetOf(const SummaryRequest& request) {
    // "-" is passed over, since the terminal is no file that could clash with a log.
    for (const QString* path : {&request.csvPath, &request.pdfPath, &request.htmlPath}) {
        if (!path->isEmpty() && *path != u"-") {
            return *path;
        }
    }
    return {};
}

}  // namespace

int runSummary(const SummaryRequest& request, QIODevice& out, QIODevice& err) {
    const LogInputs inputs = findLogs(request.logs);
    sayAll(err, inputs.notes);
    sayAll(err, inputs.errors);
    int status = inputs.errors.isEmpty() ? 0 : 1;
    // The summary never takes the place of a log it reads.
    const QString target = targetOf(request);
    // Files are compared by identity rather than by the text of their paths. A target without an
    // identity passes. The index found in `identities` is used in `logs`, so the two lists must
    // run in parallel.
    if (const std::optional<FileIdentity> written = target.isEmpty() ? std::nullopt : fileIdentity(target)) {
        const qsizetype log = inputs.identities.indexOf(written);
        if (log >= 0) {
            say(err, u"сводка не записана: %1 — это журнал, который она читает"_s.arg(inputs.logs[log]));
            return 1;
        }
    }
    const bool report = !request.pdfPath.isEmpty() || !request.htmlPath.isEmpty();
    // Held so that a PDF's writers can have the records' memory once the report's document is made.
    std::optional<ClassSummary> held(std::in_place, request.filter,
                                     SummaryKeeping{!request.csvPath.isEmpty(), report});
    ClassSummary& summary = *held;
    ClassKeys keys;
    std::optional<KeysBeside> keysBeside;
    if (report) {
        keysBeside.emplace(inputs.logs);
    }
    LogBatches batches(inputs.logs, readLogFile);
    LogBatches::Batch batch;
    QStringList outOfRange;
    while (batches.next(batch)) {
        // Counts the records of this batch already added; it only moves forward, so the ends below
        // split the batch between its files. With ends at 3 and 5 in a batch of 8, records 0–2 are
        // the first file's, 3–4 the second's and 5–7 the open file's.
        qsizetype done = 0;
        const auto addUpTo = [&](qsizetype upTo, const QString& log) {
            for (; done < upTo; ++done) {
                LogRecord& record = batch.records[done];
                // Line and date are copied first, because the record is moved into the summary and
                // cannot be read for the message afterwards.
                const qsizetype line = record.line;
                const QDate date = record.heading.date;
                if (summary.add(std::move(record)) == ClassSummary::Added::outOfRange) {
                    outOfRange.append(
                        u"%1:%2: запись от %3 — такой даты на часах тренажёра не бывает, в "
                        u"сводку она не вошла"_s.arg(log, QString::number(line), dayText(date)));
                }
            }
        };
        for (const LogBatches::FileEnd& end : batch.ends) {
            const QString& log = inputs.logs[end.file];
            addUpTo(end.records, log);
            sayAll(err, end.notes.readAsUtf8);
            sayAll(err, end.notes.skippedLines);
            sayAll(err, end.notes.unfinished);
            // Emptied as it is said, so the next log does not repeat these. The list lives outside
            // the batches because a log can run over several of them.
            sayAll(err, std::exchange(outOfRange, {}));
            if (!end.whole) {
                say(err, end.error);
                status = 1;
            }
            // Taken only after the records of this log are in the summary, which is passed along.
            if (report && !keysBeside->take(end.file, summary, keys, err)) {
                status = 1;
            }
        }
        // What is left belongs to a log that has not ended yet. value() gives an empty name where
        // `openFile` is no valid index.
        addUpTo(batch.records.size(), inputs.logs.value(batch.openFile));
    }
    // Comes after the last record and before the first look at the pupils.
    summary.finish();
    for (const QString& name : summary.pupilsNotFound()) {
        say(err, u"ученика «%1» среди прочитанных записей нет"_s.arg(name));
    }
    for (const int pupil : summary.pupils()) {
        if (const QString note = mergedSpellingsNote(summary, pupil); !note.isEmpty()) {
            say(err, note);
        }
    }
    bool written = true;
    if (!request.pdfPath.isEmpty()) {
        const ReportDocument document = classReportDocument(summary, keys);
        // From here `summary` refers to a destroyed object and must not be used; the document was
        // made before and holds all that the writer needs.
        held.reset();
        written = writeSummaryTo(request.pdfPath, out, err, [&](QIODevice& file, QString& error) {
            return writePdf(document, file, error);
        });
    } else if (!request.htmlPath.isEmpty()) {
        // Here the document is made inside the call, from `summary`, so `held` has to stay filled.
        written = writeSummaryTo(request.htmlPath, out, err, [&](QIODevice& file, QString&) {
            writeHtmlReport(classReportDocument(summary, keys), file);
            return true;
        });
    } else if (!request.csvPath.isEmpty()) {
        // One line more than the rows, for the header. The warning does not stop the writing.
        if (const qsizetype lines = summary.rows()->size() + 1; lines > kSpreadsheetRows) {
            say(err,
                u"в CSV будет %1 строк, а лист электронной таблицы вмещает %2: строки после них она не "
                u"покажет; сузьте сводку (--from, --to, --pupil)"_s.arg(QString::number(lines),
                                                                        QString::number(kSpreadsheetRows)));
        }
        written = writeSummaryTo(request.csvPath, out, err, [&](QIODevice& file, QString& error) {
            return writeCsv(summary, file, error);
        });
    } else {
        writeTerminalTable(summary, out);
    }
    // A failed write gives 1 whatever the reading gave.
    return written ? status : 1;
}

}  // namespace vexar
