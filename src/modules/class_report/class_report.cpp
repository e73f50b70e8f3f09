#include "modules/class_report/class_report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "modules/class_report/pdf_join.h"
#include "modules/class_report/report_pages.h"

namespace {

using vexar::ReportDocument;
using vexar::SectionRun;

constexpr int kResolution = 300;  // dots per inch on the page
constexpr double kMarginMm = 15;
// A class's report has a page per pupil, and hundreds of pages take seconds to draw: the sections are
// drawn in parts on as many threads as the computer has cores, each part into a file of its own, and
// the parts joined. A part is at least this many sections, so that a small class's report is one part.
constexpr qsizetype kLeastSectionsPerPart = 8;
constexpr qsizetype kMostParts = 8;

class ReportWriter {
  public:
    ReportWriter(const ReportDocument& report, QIODevice& out) : report_(report), writer_(&out) {
        writer_.setResolution(kResolution);
        writer_.setTitle(report.title);
        writer_.setCreator(QStringLiteral("vexar"));
        writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                          QPageLayout::Millimeter));
    }

    bool begin(QString& error) {
        if (!painter_.begin(&writer_)) {
            error = QStringLiteral("PDF не удалось начать");
            return false;
        }
        return true;
    }
    int count(const SectionRun& run) { return vexar::countReportPages(report_, run, writer_, painter_); }
    void draw(const SectionRun& run) { vexar::drawReportPages(report_, run, writer_, painter_); }
    bool end(QString& error) {
        if (!painter_.end()) {
            error = QStringLiteral("PDF не удалось дописать");
            return false;
        }
        return true;
    }

  private:
    const ReportDocument& report_;
    QPdfWriter writer_;
    QPainter painter_;
};

// One part of the report: its sections, drawn into a temporary file once the parts before it have
// counted their pages, so that its pages bear the numbers that follow theirs.
struct Part {
    SectionRun run;
    QTemporaryFile file;
    std::promise<int> pages;
    QString error;
};

void writePart(const ReportDocument& report, Part& part, const std::vector<std::shared_future<int>>& before) {
    int counted = 0;
    if (!part.file.open()) {
        part.error = QStringLiteral("PDF не удалось начать: нет места для временного файла (%1)")
                         .arg(part.file.errorString());
        part.pages.set_value(0);
        return;
    }
    ReportWriter writer(report, part.file);
    if (!writer.begin(part.error)) {
        part.pages.set_value(0);
        return;
    }
    counted = writer.count(part.run);
    part.pages.set_value(counted);
    for (const std::shared_future<int>& pages : before) {
        part.run.firstPage += pages.get();
    }
    writer.draw(part.run);
    if (writer.end(part.error) && !part.file.flush()) {
        part.error = QStringLiteral("PDF не удалось записать: %1").arg(part.file.errorString());
    }
}

void writeInParts(const ReportDocument& report, qsizetype count, QIODevice& out, QString& error) {
    const qsizetype sections = report.sections.size();
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<std::shared_future<int>> pages;
    for (qsizetype i = 0; i < count; ++i) {
        auto& part = parts.emplace_back(std::make_unique<Part>());
        part->run = {sections * i / count, sections * (i + 1) / count, 1};
        pages.push_back(part->pages.get_future().share());
    }
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < count; ++i) {
        const std::vector<std::shared_future<int>> before(pages.begin(), pages.begin() + i);
        threads.emplace_back(writePart, std::cref(report), std::ref(*parts[std::size_t(i)]), before);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    QStringList files;
    for (const auto& part : parts) {
        if (!part->error.isEmpty()) {
            error = part->error;
            return;
        }
        files.append(part->file.fileName());
    }
    vexar::joinPdfFiles(files, out, error);
}

}  // namespace

Q_DECL_EXPORT void vexarWriteClassReport(const ReportDocument& report, QIODevice& out, QString& error) {
    const qsizetype parts = std::clamp<qsizetype>(
        std::min<qsizetype>(QThread::idealThreadCount(), report.sections.size() / kLeastSectionsPerPart), 1,
        kMostParts);
    if (parts > 1) {
        writeInParts(report, parts, out, error);
        return;
    }
    ReportWriter writer(report, out);
    if (writer.begin(error)) {
        writer.draw({0, report.sections.size(), 1});
        writer.end(error);
    }
}
